// One input for both readers: written to a scratch file and loaded as an .xls
// and as an .xlsx book. Whatever loads is read cell by cell and saved again,
// so that the writers see the content a file can bring.
#include <CWorkbook.h>

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace {

QString ScratchPath(const char* name) {
    return QDir::temp().filePath(QStringLiteral("bw_fuzz_%1_%2").arg(getpid()).arg(QLatin1String(name)));
}

void ReadEveryCell(const CWorkbook& book) {
    for (int index = 0; index < book.sheetCount(); ++index) {
        const CWorksheet& sheet = *book.getSheet(index);
        const auto& rows = sheet.rows();
        for (size_t row = 0; row < rows.size(); ++row)
            for (const auto& cell : rows[row]) {
                const int r = static_cast<int>(row);
                sheet.cellType(r, cell.col);
                sheet.readStr(r, cell.col);
                int year, month, day;
                if (sheet.isDate(r, cell.col)) sheet.dateUnpack(sheet.readNum(r, cell.col), year, month, day);
            }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString input = ScratchPath("input");
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    for (auto create : {&CWorkbook::CreateXlsBook, &CWorkbook::CreateXlsxBook}) {
        auto book = create();
        if (!book->load(input)) continue;
        ReadEveryCell(*book);
        book->save(ScratchPath("copy"));
    }
    return 0;
}
