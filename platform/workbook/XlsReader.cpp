#include "XlsReader.h"

#include "CWorkbook.h"
#include "ExcelDate.h"

#include <QFile>

#include <freexl.h>

#include <map>

namespace {

// The built-in format that stands for each of libfreexl's kinds of date cell.
int BuiltInFormatOf(unsigned char dateKind) {
    switch (dateKind) {
    case FREEXL_CELL_DATE: return 14;  // date
    case FREEXL_CELL_TIME: return 21;  // time
    default: return 22;  // date and time
    }
}

class FreeXlFile {
public:
    explicit FreeXlFile(const QString& path) : m_status(freexl_open(QFile::encodeName(path).constData(), &m_handle)) {}
    ~FreeXlFile() { freexl_close(m_handle); }
    FreeXlFile(const FreeXlFile&) = delete;
    FreeXlFile& operator=(const FreeXlFile&) = delete;

    // libfreexl may report success yet give no handle for a file it judges damaged.
    bool isOpen() const { return m_status == FREEXL_OK && m_handle; }
    const void* handle() const { return m_handle; }

    unsigned info(unsigned short what) const {
        unsigned value = FREEXL_UNKNOWN;
        freexl_get_info(m_handle, what, &value);
        return value;
    }

private:
    const void* m_handle = nullptr;
    int m_status;
};

class SheetReader {
public:
    SheetReader(CWorkbook& book, const void* handle) : m_book(book), m_handle(handle) {}

    bool read(unsigned short index, QString& error) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(m_handle, index) != FREEXL_OK) {
            error = QStringLiteral("sheet %1 cannot be read").arg(index);
            return false;
        }
        CWorksheet* sheet = m_book.addSheet(QString::fromUtf8(name));
        if (!sheet) {
            error = QStringLiteral("sheet %1 has an unusable name").arg(index);
            return false;
        }
        unsigned rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(m_handle, &rows, &cols);
        for (unsigned row = 0; row < rows; ++row)
            for (unsigned short col = 0; col < cols; ++col)
                if (!readCell(*sheet, row, col, error)) return false;
        return true;
    }

private:
    bool readCell(CWorksheet& sheet, unsigned row, unsigned short col, QString& error) {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(m_handle, row, col, &value) != FREEXL_OK) {
            error = QStringLiteral("cell %1,%2 of sheet \"%3\" cannot be read").arg(row).arg(col).arg(sheet.name());
            return false;
        }
        CWorksheet::Cell cell;
        cell.col = col;
        switch (value.type) {
        case FREEXL_CELL_INT:
            cell.type = CellType::Number;
            cell.number = value.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            cell.type = CellType::Number;
            cell.number = value.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            cell.type = CellType::String;
            cell.text = value.value.text_value ? value.value.text_value : "";
            break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            const auto serial = ExcelDate::SerialFromText(value.value.text_value ? value.value.text_value : "");
            if (!serial) return true;  // a date outside the 1900 system has no serial number
            cell.type = CellType::Number;
            cell.number = *serial;
            cell.format = dateFormat(value.type);
            break;
        }
        default:
            return true;
        }
        sheet.putCell(static_cast<int>(row), std::move(cell));
        return true;
    }

    const CCellFormat* dateFormat(unsigned char kind) {
        const int id = BuiltInFormatOf(kind);
        CCellFormat*& format = m_dateFormats[id];
        if (!format) {
            format = m_book.addFormat();
            format->setNumFormat(id);
        }
        return format;
    }

    CWorkbook& m_book;
    const void* m_handle;
    std::map<int, CCellFormat*> m_dateFormats;
};

}  // namespace

namespace XlsReader {

bool Read(const QString& path, CWorkbook& book, QString& error) {
    if (!QFile::exists(path)) {
        error = QStringLiteral("%1 does not exist").arg(path);
        return false;
    }
    FreeXlFile file(path);
    if (!file.isOpen()) {
        error = QStringLiteral("%1 is no .xls workbook or is damaged").arg(path);
        return false;
    }
    if (file.info(FREEXL_BIFF_PASSWORD) == FREEXL_BIFF_OBFUSCATED) {
        error = QStringLiteral("%1 is protected by a password").arg(path);
        return false;
    }
    SheetReader sheets(book, file.handle());
    const unsigned count = file.info(FREEXL_BIFF_SHEET_COUNT);
    for (unsigned index = 0; index < count; ++index)
        if (!sheets.read(static_cast<unsigned short>(index), error)) return false;
    return true;
}

}  // namespace XlsReader
