/*
 * Checks the edges of what workbooks can hold and load. The first test fills sheets up to or past
 * the .xls limits, saves them, and reads successful files back both with CWorkbook and with an
 * independent script. The second damages or swaps small valid files and expects loading to fail
 * and to empty the book. A BookFactory selects the format, so the same steps serve .xls and .xlsx.
 */
#include "WorkbookTestSupport.h"

#include <CWorkbook.h>
#include <QtPrinters.h>

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace WorkbookTestSupport;

namespace {

using BookFactory = std::unique_ptr<CWorkbook> (*)();

// Asks a throwaway book for its format, so the extension cannot disagree with the factory.
QString Extension(BookFactory create) {
    return create()->fileFormat() == WorkbookFormat::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
}

QString SaveSmallBook(BookFactory create, const QString& name) {
    auto book = create();
    book->addSheet(QStringLiteral("发票明细"))->writeStr(0, 0, QStringLiteral("发票代码"));
    const QString path = ScratchFile(name + Extension(create));
    EXPECT_TRUE(book->save(path));
    return path;
}

QString WriteFile(const QString& name, const QByteArray& content) {
    const QString path = ScratchFile(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Our own .xls file turned into a password-protected one: the workbook
// window record gives way to a FILEPASS record (XOR obfuscation) and a filler
// record of the same total size, so that no offset moves.
QString ProtectedXls() {
    QByteArray bytes = ReadFile(SaveSmallBook(&CWorkbook::CreateXlsBook, QStringLiteral("plain")));
    // The search starts behind the 512-byte header of the compound file. The bytes are the
    // record's type 0x003D and its length 0x0012, both little-endian.
    const qsizetype window = bytes.indexOf(QByteArray::fromHex("3D001200"), 512);
    EXPECT_GT(window, 0);
    // The old record takes 22 bytes: 4 of header and 0x12 = 18 of body. The replacement has 16
    // bytes from the hex text and 6 zeros, again 22.
    bytes.replace(window, 22, QByteArray::fromHex("2F0006000000341278560000E1000800") + QByteArray(6, '\0'));
    return WriteFile(QStringLiteral("protected.xls"), bytes);
}

// One sheet size to try: saved tells whether save must succeed, and what labels the case in
// failure messages.
struct LimitCase {
    const char* what;
    BookFactory create;
    int rows, cols;
    bool saved;
};

}  // namespace

TEST(WorkbookLimits, XlsRefusesWhatItCannotHoldAndWritesNoFile) {
    const LimitCase cases[] = {
        {"70,000 rows to .xls", &CWorkbook::CreateXlsBook, 70000, 1, false},
        {"70,000 rows to .xlsx", &CWorkbook::CreateXlsxBook, 70000, 1, true},
        {"257 columns to .xls", &CWorkbook::CreateXlsBook, 1, 257, false},
        // Over 7 MB: the compound file needs FAT sectors beyond the 109 its header lists.
        {"65,536 rows of 8 columns to .xls", &CWorkbook::CreateXlsBook, 65536, 8, true},
    };
    for (const LimitCase& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        auto book = testCase.create();
        CWorksheet* sheet = book->addSheet(QStringLiteral("发票明细"));
        for (int row = 0; row < testCase.rows; ++row)
            for (int col = 0; col < testCase.cols; ++col) ASSERT_TRUE(sheet->writeNum(row, col, row * 1000.0 + col));
        const QString path = ScratchFile(QStringLiteral("limit") + Extension(testCase.create));
        // Several cases share the name limit.xls, so a leftover file would spoil the check that a
        // refused save writes none.
        QFile::remove(path);
        EXPECT_EQ(book->save(path), testCase.saved);
        EXPECT_EQ(QFile::exists(path), testCase.saved);
        if (!testCase.saved) {
            // The message must name the limit that was exceeded: 65536 for the case with too many
            // rows, 256 for the one with a single row and 257 columns.
            EXPECT_TRUE(book->errorMessage().contains(testCase.rows > 1 ? u"65536" : u"256")) << book->errorMessage().toStdString();
            continue;
        }
        // The bottom right cell, for 65,536 rows of 8 columns 65535 * 1000 + 7 = 65535007. Finding
        // it shows that the data arrived complete up to its end.
        const double lastValue = (testCase.rows - 1) * 1000.0 + testCase.cols - 1;
        auto read = testCase.create();
        ASSERT_TRUE(read->load(path)) << read->errorMessage().toStdString();
        const CWorksheet& back = *read->getSheet(0);
        // lastRow and lastCol are one past the last used index, so they equal the counts.
        EXPECT_EQ(back.lastRow(), testCase.rows);
        EXPECT_EQ(back.lastCol(), testCase.cols);
        EXPECT_EQ(back.readNum(testCase.rows - 1, testCase.cols - 1), lastValue);
        const QJsonValue seen = ReadShapeIndependently(path)["sheets"][0];
        EXPECT_EQ(seen["rows"].toInt(), testCase.rows);
        EXPECT_EQ(seen["cols"].toInt(), testCase.cols);
        EXPECT_EQ(seen["last"].toDouble(), lastValue);
    }
}

TEST(WorkbookLimits, FilesThatAreNoReadableWorkbookFailToLoadAndLeaveTheBookEmpty) {
    for (BookFactory create : {&CWorkbook::CreateXlsBook, &CWorkbook::CreateXlsxBook}) {
        const bool xls = create()->fileFormat() == WorkbookFormat::Xls;
        SCOPED_TRACE(xls ? "xls" : "xlsx");
        const QString valid = SaveSmallBook(create, QStringLiteral("valid"));
        const QByteArray content = ReadFile(valid);
        // The damaged files are written without an extension. Cutting the last 100 bytes of an
        // .xlsx removes the end of its ZIP directory, while the start of the file stays intact.
        const std::pair<const char*, QString> cases[] = {
            {"missing", ScratchFile(QStringLiteral("missing") + Extension(create))},
            {"text", WriteFile(QStringLiteral("text"), "发票代码,发票号码\n1234567890,12345678\n")},
            {"empty", WriteFile(QStringLiteral("empty"), {})},
            {"first half", WriteFile(QStringLiteral("half"), content.left(content.size() / 2))},
            {"all but the last bytes", WriteFile(QStringLiteral("cut"), content.chopped(100))},
            {"the other format",
             SaveSmallBook(xls ? &CWorkbook::CreateXlsxBook : &CWorkbook::CreateXlsBook, QStringLiteral("other"))},
            {"protected", xls ? ProtectedXls() : QString()},
        };
        auto book = create();
        for (const auto& [what, path] : cases) {
            // The protected file exists for .xls only; the empty path marks the case as not
            // applicable.
            if (path.isEmpty()) continue;
            SCOPED_TRACE(what);
            // The book is reused and filled with a valid file before each bad one. Otherwise a
            // sheet count of 0 after the failed load would not show that the old content was
            // dropped.
            ASSERT_TRUE(book->load(valid)) << book->errorMessage().toStdString();
            ASSERT_EQ(book->sheetCount(), 1);
            EXPECT_FALSE(book->load(path));
            EXPECT_EQ(book->sheetCount(), 0);
            EXPECT_FALSE(book->errorMessage().isEmpty());
        }
    }
}
