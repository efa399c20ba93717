/*
 * Checks conversion between QString and the byte encodings GBK and UTF-8 against fixed pairs, Qt's
 * own UTF-8 conversion and round trips, including input that has no counterpart on the other side.
 */
#include <CodePage.h>
#include <QtPrinters.h>

#include <gtest/gtest.h>

TEST(CodePage, Gbk936ConvertsLikeTheWindowsConverter) {
    // The literal "a\xff" "b" is in two pieces because b is a hex digit and would otherwise be
    // read into the escape.
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("\xb3\xc9\xb9\xa6"), QString::fromUtf8("成功")},
        {QByteArray("\x80"), QString::fromUtf8("€")},               // 0x80 is the euro sign in 936
        {QByteArray("abc"), QStringLiteral("abc")},
        {QByteArray(), QString()},
        {QByteArray("a\xff" "b"), QString::fromUtf8("a\uFFFDb")},  // invalid byte
        {QByteArray("x\xb3"), QString::fromUtf8("x\uFFFD")},       // cut-off lead byte
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(CodePage::FromGbk(bytes), text) << bytes.toHex().toStdString();
}

TEST(CodePage, CharactersOutsideGbkBecomeQuestionMarks) {
    EXPECT_EQ(CodePage::ToGbk(QString::fromUtf8("成功")), QByteArray("\xb3\xc9\xb9\xa6"));
    EXPECT_EQ(CodePage::ToGbk(QString::fromUtf8("a😀b")), QByteArray("a?b"));  // a surrogate pair is one character
    EXPECT_EQ(CodePage::ToGbk(QString::fromUtf8("한")), QByteArray("?"));
}

TEST(CodePage, Utf8RoundTripsAndReplacesInvalidSequences) {
    const QString text = QString::fromUtf8("发票 invoice 😀 €");
    EXPECT_EQ(CodePage::ToUtf8(text), text.toUtf8());
    EXPECT_EQ(CodePage::FromUtf8(text.toUtf8()), text);
    // \xc3 opens a two-byte sequence but "(" cannot continue it, so one byte is replaced and "("
    // survives.
    EXPECT_EQ(CodePage::FromUtf8(QByteArray("a\xc3(b")), QString::fromUtf8("a\uFFFD(b"));
}

TEST(CodePage, LongTextsConvertWhole) {
    QString text;
    for (int i = 0; i < 5000; ++i) text += QString::fromUtf8("发票");
    const QByteArray gbk = CodePage::ToGbk(text);
    // 5000 rounds of two characters at two bytes each.
    EXPECT_EQ(gbk.size(), 20000);
    EXPECT_EQ(CodePage::FromGbk(gbk), text);
}
