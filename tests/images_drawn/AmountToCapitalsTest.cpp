/*
 * Checks the writing of amounts in Chinese capital numerals against one table, through the free
 * function and the static methods of both page classes, which must agree. The table is run as the
 * process stands and again under a German locale, whose decimal comma must not change a result.
 */
#include <AmountToCapitals.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CPageBillManageShowVirtualImage.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

namespace {

// Zeros in a row give a single 零, and 整 closes amounts without 角 and 分. The largest case has 15
// digits of fen; one more digit, zero and negatives give an empty text.
const struct {
    double amount;
    const char* capitals;
} kCases[] = {
    {0, ""},
    {0.05, "伍分"},
    {0.5, "伍角"},
    {1, "壹圆整"},
    {1.05, "壹圆零伍分"},
    {10.5, "壹拾圆零伍角"},
    {1001, "壹仟零壹圆整"},
    {10100, "壹万零壹佰圆整"},
    {20000.07, "贰万圆零柒分"},
    {100000, "壹拾万圆整"},
    {100010000, "壹亿零壹万圆整"},
    {1000000000, "壹拾亿圆整"},
    {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖圆壹角贰分"},
    {9999999999999.99, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
    {10000000000000, ""},  // 16 digits of fen
    {-1, ""},
    {-0.0, ""},
};

// The locale is only a label for failure messages; the caller sets it.
void ExpectEveryCase(const char* locale) {
    for (const auto& c : kCases) {
        const QString expected = QString::fromUtf8(c.capitals);
        EXPECT_EQ(AmountToCapitals(c.amount), expected) << locale << " " << c.amount;
        EXPECT_EQ(CPageBillManageShowVirtualImage::AmountToCapitals(c.amount), expected) << c.amount;
        EXPECT_EQ(CPageBillInputShowVirtualImage::AmountToCapitals(c.amount), expected) << c.amount;
    }
}

}  // namespace

TEST(AmountToCapitals, WritesTheAmountInCapitalNumerals) { ExpectEveryCase("C"); }

TEST(AmountToCapitals, IsTheSameUnderAGermanLocale) {
    // Copied at once, since a later setlocale may overwrite the returned text.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const QLocale savedQt;
    // scripts/install-deps generates the locale; without it this test fails rather than passing unchecked.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the locale de_DE.UTF-8 is not installed";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExpectEveryCase("de_DE.UTF-8");
    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(savedQt);
}

TEST(AmountToCapitals, NotANumberOrInfinityGivesAnEmptyText) {
    EXPECT_EQ(AmountToCapitals(std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_EQ(AmountToCapitals(std::numeric_limits<double>::infinity()), QString());
    // Finite, but its fen fit no 64-bit integer.
    EXPECT_EQ(AmountToCapitals(1e300), QString());
}
