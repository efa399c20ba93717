// Widths measured together, partly on worker threads, must be exactly what
// the font's metrics give each text alone on the user-interface thread.
#include <GdiFont.h>
#include <TextWidths.h>

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

QStringList MixOfTexts() {
    QStringList texts{
        "", " ", "  leading", "trailing  ", "AV", "To", "Ta", "WAVE Yo. Tj", "fi ffl",
        "1234567890", "13800000001", "user17@example.com", "A & B", "&&", "员工权限",
        "示例公司3", "上海市示例路12号", "部门3-14", "Tester With Long Name", "ABC中文123def",
        "مرحبا بالعالم", "abc שלום 123", "e\u0301", "Привет Ωμέγα", "สวัสดี", "😀👍🏽",
        "a\tb", "co\u00ADop", "long\u009Cshort", "(括号)「引号」，。"};
    texts.append(QString("AVTo员工 ").repeated(900));  // longer than one shaping run
    return texts;
}

struct FontCase {
    const char* name;
    QFont font;
};

std::vector<FontCase> Fonts() {
    QFont spaced("DejaVu Sans");
    spaced.setPixelSize(15);
    spaced.setKerning(false);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    spaced.setWordSpacing(3);
    return {{"list cell font", MakeGdiFont("宋体", 12, 0)},
            {"kerned Latin face", MakeGdiFont("DejaVu Sans", 17, 0)},
            {"bold italic stretched underlined", MakeGdiFont("Noto Serif CJK SC", 16, 6, 700, true, true)},
            {"no kerning, spaced", spaced},
            {"application default", QFont()}};
}

TEST(TextWidths, EachWidthIsWhatTheFontMetricsGiveTheTextAlone) {
    // Many copies, so that every text is measured by the worker threads
    // too, whichever blocks they take.
    QStringList texts;
    for (int copy = 0; copy < 12; ++copy) texts += MixOfTexts();
    for (const FontCase& c : Fonts()) {
        SCOPED_TRACE(c.name);
        const QFontMetrics metrics(c.font);
        const QList<int> widths = MeasureTextWidths(c.font, texts);
        ASSERT_EQ(widths.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            ASSERT_EQ(widths[i], metrics.horizontalAdvance(texts[i])) << "text " << i % MixOfTexts().size();
        EXPECT_GT(widths.back(), metrics.horizontalAdvance("AVTo员工 ") * 800) << "a long text measured whole";

        const QFont unshared = UnsharedFont(c.font);
        EXPECT_FALSE(unshared.isCopyOf(c.font));
        EXPECT_EQ(unshared, c.font);
        EXPECT_EQ(unshared.resolveMask(), c.font.resolveMask());
    }
    EXPECT_TRUE(MeasureTextWidths(QFont(), {}).isEmpty());
}

}  // namespace
