// The spreadsheet import's reading of a 10,000-row .xlsx in the import
// layout: ReadExcelFile (load, cell texts and the row checks) against the
// workbook layer alone loading the same file and reading every cell of the
// used range.
#include "BenchmarkMain.h"

#include <CAppUtility.h>
#include <CDlgBillInput_ExcelInput.h>
#include <CWorkbook.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;

// Half the rows valid, the others refused at one check or another; amounts
// as numbers, dates as texts.
QString WriteImportWorkbook(const QString& folder) {
    const std::unique_ptr<CWorkbook> book = CWorkbook::CreateXlsxBook();
    CWorksheet* sheet = book->addSheet(QStringLiteral("发票"));
    sheet->writeStr(0, 0, QStringLiteral("说明"));
    const char* headers[] = {"发票代码", "发票号码", "开票日期", "金额", "校验码后六位"};
    for (int col = 0; col < 5; ++col) sheet->writeStr(1, col, QString::fromUtf8(headers[col]));
    for (int i = 0; i < kRows; ++i) {
        const int row = i + 2;
        sheet->writeStr(row, 0, i % 4 == 3 ? QStringLiteral("04403190011") : QStringLiteral("044031900111"));
        sheet->writeStr(row, 1, QStringLiteral("%1").arg(10000000 + i));
        sheet->writeStr(row, 2, i % 7 == 6 ? QStringLiteral("2021-02-29") : QStringLiteral("2020-05-06"));
        sheet->writeNum(row, 3, 100.0 + i / 100.0);
        sheet->writeStr(row, 4, i % 5 == 4 ? QStringLiteral("12345") : QStringLiteral("123456"));
    }
    const QString path = folder + QStringLiteral("/import.xlsx");
    book->save(path);
    return path;
}

QTemporaryDir g_folder;
QString g_path;

void BM_ReadExcelFile(benchmark::State& state) {
    CDlgBillInput_ExcelInput reader;
    for (auto _ : state) {
        reader.m_vecValidRows.clear();
        reader.m_vecErrorRows.clear();
        reader.ReadExcelFile(g_path);
        benchmark::DoNotOptimize(reader.m_vecValidRows.size() + reader.m_vecErrorRows.size());
    }
}
BENCHMARK(BM_ReadExcelFile)->Unit(benchmark::kMillisecond);

void BM_LoadAndReadEveryCell(benchmark::State& state) {
    for (auto _ : state) {
        const std::unique_ptr<CWorkbook> book = CWorkbook::CreateXlsxBook();
        book->load(g_path);
        const CWorksheet* sheet = book->getSheet(0);
        qsizetype characters = 0;
        for (int row = sheet->firstRow(); row < sheet->lastRow(); ++row)
            for (int col = sheet->firstCol(); col < sheet->lastCol(); ++col)
                characters += sheet->cellType(row, col) == CellType::Number ? sheet->readNum(row, col) > 0
                                                                              : sheet->readStr(row, col).size();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_LoadAndReadEveryCell)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   // The service clock without a service: the year limit of the codes.
                                   CAppUtility::SetServiceTimeQuery([](QString& timeText, int64_t& midClock) {
                                       timeText = QString::number(QDateTime::currentMSecsSinceEpoch());
                                       midClock = CAppUtility::GetProcessClock();
                                       return 0;
                                   });
                                   g_path = WriteImportWorkbook(g_folder.path());
                                   return true;
                               }});
}
