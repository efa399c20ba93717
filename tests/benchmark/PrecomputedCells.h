#pragma once

// The cells a sheet writer left, taken out as plain values so that a
// benchmark can write the same sheet again through the workbook layer alone:
// the floor that a writer's own work is measured against.
#include <CWorkbook.h>

#include <QString>

#include <vector>

class PrecomputedCells {
public:
    explicit PrecomputedCells(const CWorksheet& sheet) {
        for (size_t row = 0; row < sheet.rows().size(); ++row)
            for (const CWorksheet::Cell& cell : sheet.rows()[row])
                m_values.push_back({int(row), cell.col, cell.type == CellType::Number, cell.format != nullptr,
                                    cell.format ? cell.format->numFormat() : 0, cell.number,
                                    QString::fromStdString(cell.text)});
    }

    size_t size() const { return m_values.size(); }

    // A new book with one sheet of the name holding the cells, saved at the
    // path; the built-in number formats are made once each, as a writer does.
    bool WriteAndSave(const QString& sheetName, const QString& path) const {
        auto book = CWorkbook::CreateXlsxBook();
        CWorksheet* sheet = book->addSheet(sheetName);
        std::vector<CCellFormat*> formats;
        for (const Value& value : m_values) {
            const CCellFormat* format = value.formatted ? FormatOf(*book, formats, value.numFormat) : nullptr;
            if (value.number) sheet->writeNum(value.row, value.col, value.value, format);
            else sheet->writeStr(value.row, value.col, value.text, format);
        }
        return book->save(path);
    }

private:
    struct Value {
        int row, col;
        bool number;
        bool formatted;
        int numFormat;
        double value;
        QString text;
    };

    static const CCellFormat* FormatOf(CWorkbook& book, std::vector<CCellFormat*>& formats, int numFormat) {
        for (CCellFormat* format : formats)
            if (format->numFormat() == numFormat) return format;
        CCellFormat* format = book.addFormat();
        format->setNumFormat(numFormat);
        formats.push_back(format);
        return format;
    }

    std::vector<Value> m_values;
};
