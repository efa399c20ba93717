// 100,000 rows of 10 columns (invoice codes and numbers, company names,
// amounts, percent rates, dates, notes), in two sheets of 50,000 rows so
// that the .xls format can hold them: saved through the workbook layer as
// .xlsx and .xls, against libxlsxwriter writing the same cells directly, and
// the .xlsx read back through the layer. workbook_openpyxl_read.py times
// openpyxl reading the same file, which this program leaves in the
// temporary folder.
#include <CWorkbook.h>

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <string>
#include <variant>
#include <vector>

namespace {

// FillBook and the direct benchmark both split the rows by kRowsPerSheet: 100,000 / 50,000 gives
// two sheets, and table row 50,000 becomes row 0 of the second one.
constexpr int kRows = 100000;
constexpr int kCols = 10;
constexpr int kRowsPerSheet = 50000;
// kPercentCol and kDateCol are positions in the rows Table builds, where 0.13 is item 5 and the
// day serial 44109 + i % 365 is item 6. Inserting or moving a column there means changing these
// too, since the writers pick the number format by position alone.
constexpr int kPercentCol = 5;
constexpr int kDateCol = 6;

using Value = std::variant<double, QString>;

// Built on the first call and kept for the whole run, so the benchmarks share the same cells. A
// caller that times something must call it once before its loop, or the first iteration also pays
// for building a million values.
const std::vector<std::vector<Value>>& Table() {
    static const std::vector<std::vector<Value>> table = [] {
        const QString companies[] = {QStringLiteral("上海示例商贸有限公司"), QStringLiteral("北京示例科技有限公司"),
                                     QStringLiteral("深圳示例电子有限公司"), QStringLiteral("Example Trading Ltd.")};
        std::vector<std::vector<Value>> rows(kRows);
        for (int i = 0; i < kRows; ++i) {
            // Row 7, for example, gets a code ending in "07", the number "10000007" as text,
            // company 7 % 4 = 3, the amount 1241.56, the day 44116, 7 % 7 = 0 in column 8, and the
            // checked status because 7 % 3 is not 0. Codes and numbers are strings so that leading
            // zeros survive.
            rows[i] = {QStringLiteral("0440319001%1").arg(i % 100, 2, 10, QChar(u'0')),
                       QStringLiteral("%1").arg(10000000 + i),
                       companies[i % 4],
                       1234.56 + i,
                       160.49 + i % 100,
                       0.13,
                       44109.0 + i % 365,
                       QStringLiteral("第%1行 备注 note").arg(i),
                       static_cast<double>(i % 7),
                       i % 3 ? QStringLiteral("查验成功") : QStringLiteral("未查验")};
        }
        return rows;
    }();
    return table;
}

// The same cells with the text already in UTF-8, because libxlsxwriter takes char strings.
// Converting ahead keeps the cost of QString to UTF-8 out of the direct measurement.
std::vector<std::vector<std::variant<double, std::string>>> Utf8Table() {
    std::vector<std::vector<std::variant<double, std::string>>> rows;
    for (const auto& row : Table()) {
        auto& converted = rows.emplace_back();
        for (const Value& value : row) {
            if (const auto* text = std::get_if<QString>(&value))
                converted.emplace_back(text->toStdString());
            else
                converted.emplace_back(std::get<double>(value));
        }
    }
    return rows;
}

std::string Path(const char* name) {
    return QDir::temp().filePath(QString::fromLatin1(name)).toStdString();
}

// Writes the whole table into an empty book, adding each sheet when its first row comes up. Row 0
// satisfies that test, so the sheet pointer is set before the first cell is written.
void FillBook(CWorkbook& book) {
    CCellFormat* date = book.addFormat();
    date->setNumFormat(14);
    CWorksheet* sheet = nullptr;
    const auto& table = Table();
    for (int row = 0; row < kRows; ++row) {
        if (row % kRowsPerSheet == 0) sheet = book.addSheet(QStringLiteral("发票明细%1").arg(row / kRowsPerSheet + 1));
        for (int col = 0; col < kCols; ++col) {
            const Value& value = table[row][col];
            if (const auto* text = std::get_if<QString>(&value)) {
                sheet->writeStr(row % kRowsPerSheet, col, *text);
                continue;
            }
            const CCellFormat* format = nullptr;
            if (col == kPercentCol) {
                // That makes 100,000 addFormat calls per book, one for each row's rate, while the
                // date column shares one format. The direct benchmark uses a single percent
                // format, so the two differ in this work as well as in the library layer.
                CCellFormat* percent = book.addFormat();  // a format per cell, as the export adds them
                percent->setNumFormat(CCellFormat::kPercentFormat);
                format = percent;
            } else if (col == kDateCol) {
                format = date;
            }
            sheet->writeNum(row % kRowsPerSheet, col, std::get<double>(value), format);
        }
    }
}

// Each iteration creates, fills, saves and destroys a book, so all four are in the measured time.
// The create function decides the file format; the name only decides where the file goes.
void SaveThroughLayer(benchmark::State& state, std::unique_ptr<CWorkbook> (*create)(), const char* name) {
    const QString path = QString::fromStdString(Path(name));
    // Called for its side effect: the static table is built here, before timing starts.
    Table();
    for (auto _ : state) {
        auto book = create();
        FillBook(*book);
        if (!book->save(path)) state.SkipWithError(book->errorMessage().toStdString().c_str());
    }
    // Read after the loop, so the file access is not timed; it reports the size of the file left
    // at the path.
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
}

void BM_XlsxThroughLayer(benchmark::State& state) {
    SaveThroughLayer(state, &CWorkbook::CreateXlsxBook, "bw_workbook_benchmark.xlsx");
}

void BM_XlsThroughLayer(benchmark::State& state) {
    SaveThroughLayer(state, &CWorkbook::CreateXlsBook, "bw_workbook_benchmark.xls");
}

void BM_XlsxLibxlsxwriterDirect(benchmark::State& state) {
    const auto table = Utf8Table();
    const std::string path = Path("bw_workbook_benchmark_direct.xlsx");
    const std::string tempFolder = QDir::tempPath().toStdString();
    for (auto _ : state) {
        lxw_workbook_options options{};
        // The library's field is a plain char pointer, hence the cast. The string behind it is
        // declared outside the loop and so outlives each workbook. The other options stay zero,
        // which leaves constant-memory mode off and keeps the cells in memory until closing.
        options.tmpdir = const_cast<char*>(tempFolder.c_str());
        lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
        lxw_format* percent = workbook_add_format(workbook);
        // Indexes 9 and 14 are Excel's built-in whole percent and short date formats, so 0.13
        // shows as 13%.
        format_set_num_format_index(percent, 9);
        lxw_format* date = workbook_add_format(workbook);
        format_set_num_format_index(date, 14);
        lxw_worksheet* sheet = nullptr;
        for (int row = 0; row < kRows; ++row) {
            if (row % kRowsPerSheet == 0)
                sheet = workbook_add_worksheet(workbook, ("发票明细" + std::to_string(row / kRowsPerSheet + 1)).c_str());
            const auto sheetRow = static_cast<lxw_row_t>(row % kRowsPerSheet);
            for (int col = 0; col < kCols; ++col) {
                const auto& value = table[row][col];
                if (const auto* text = std::get_if<std::string>(&value)) {
                    worksheet_write_string(sheet, sheetRow, static_cast<lxw_col_t>(col), text->c_str(), nullptr);
                    continue;
                }
                lxw_format* format = col == kPercentCol ? percent : col == kDateCol ? date : nullptr;
                worksheet_write_number(sheet, sheetRow, static_cast<lxw_col_t>(col), std::get<double>(value), format);
            }
        }
        // Closing is what assembles and writes the file, so it belongs inside the timed loop. It
        // also frees the workbook with its sheets and formats; none of those pointers may be used
        // afterwards.
        if (workbook_close(workbook) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
}

void BM_XlsxReadThroughLayer(benchmark::State& state) {
    const QString path = QString::fromStdString(Path("bw_workbook_benchmark.xlsx"));
    // When this benchmark is run alone, the file is made here, outside the timing. An existing
    // file is read as it stands, so after a change to Table run the .xlsx save first.
    if (!QFile::exists(path)) {
        auto book = CWorkbook::CreateXlsxBook();
        FillBook(*book);
        book->save(path);
    }
    for (auto _ : state) {
        auto book = CWorkbook::CreateXlsxBook();
        if (!book->load(path)) state.SkipWithError(book->errorMessage().toStdString().c_str());
        // Every value taken out, as a reader of the sheet would.
        double sum = 0;
        qsizetype characters = 0;
        for (int index = 0; index < book->sheetCount(); ++index) {
            const CWorksheet& sheet = *book->getSheet(index);
            // The loops take lastRow and lastCol as one past the end.
            for (int row = sheet.firstRow(); row < sheet.lastRow(); ++row)
                for (int col = sheet.firstCol(); col < sheet.lastCol(); ++col) {
                    if (sheet.cellType(row, col) == CellType::Number) sum += sheet.readNum(row, col);
                    else characters += sheet.readStr(row, col).size();
                }
        }
        // Without these uses the compiler could drop the sums, and with them part of the reading
        // being measured.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(characters);
    }
}

}  // namespace

// Three fixed iterations replace the library's own search for a count. Benchmarks run in the order
// registered here, so the .xlsx save has left its file before the read needs it.
BENCHMARK(BM_XlsxLibxlsxwriterDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsxThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsxReadThroughLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
