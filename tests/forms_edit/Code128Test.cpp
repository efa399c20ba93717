#include "BarcodeReader.h"

#include <CCode128.h>
#include <CDC.h>

#include <QImage>

#include <memory>
#include <string>

namespace {

// The modules from `from` as "1" for a bar and "0" for a space.
std::string Modules(const CCode128& code, int from, int count) {
    std::string modules;
    for (int i = from; i < from + count; ++i) modules += (code.m_byModules[i] & CCode128::kBar) ? '1' : '0';
    return modules;
}

// The lengths of the alternating runs of a sequence of bars and spaces.
std::vector<int> Runs(const std::vector<bool>& bars) {
    std::vector<int> runs;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i == 0 || bars[i] != bars[i - 1])
            runs.push_back(1);
        else
            ++runs.back();
    }
    return runs;
}

// The symbol drawn black on white, `width` pixels a module, from x = 10.
QImage Drawn(const CCode128& code, int width) {
    QImage picture(code.GetWidthInModules() * width + 20, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    CDC dc(&picture);
    code.Draw(&dc, 10, 0, 30, 30, RGB(0, 0, 0), RGB(255, 255, 255), width);
    return picture;
}

// The bars along one row of a drawing, from its first dark pixel to its last.
std::vector<bool> DarkRow(const QImage& picture, int y) {
    std::vector<bool> dark;
    for (int x = 0; x < picture.width(); ++x) dark.push_back(qGray(picture.pixel(x, y)) < 128);
    while (!dark.empty() && !dark.back()) dark.pop_back();
    size_t first = 0;
    while (first < dark.size() && !dark[first]) ++first;
    return {dark.begin() + static_cast<std::ptrdiff_t>(first), dark.end()};
}

std::vector<bool> ModuleBars(const CCode128& code) {
    std::vector<bool> bars;
    for (int i = 0; i < code.m_nModuleCount; ++i) bars.push_back(code.m_byModules[i] & CCode128::kBar);
    return bars;
}

// From ISO/IEC 15417: START B, the value 1 and STOP with its terminating bar.
const std::string kStartB = "11010010000";
const std::string kValue1 = "11001101100";
const std::string kStop = "1100011101011";

}  // namespace

// Heap objects, so that AddressSanitizer sees a write past the module buffer.
class Code128 : public ::testing::Test {
protected:
    std::unique_ptr<CCode128> code = std::make_unique<CCode128>();
};

TEST_F(Code128, TheSampleNumberIsAStartBSymbolOf156ModulesThatAReaderReads) {
    ASSERT_EQ(code->Encode("SNxxxxxxxxx"), 1);
    EXPECT_EQ(code->m_nModuleCount, 156);
    EXPECT_EQ(code->GetWidthInModules(), 156);
    EXPECT_EQ(code->ComputeCheckValue(CCode128::kSetB, "SNxxxxxxxxx"), 23);
    EXPECT_EQ(Modules(*code, 0, 11), kStartB);
    EXPECT_EQ(Modules(*code, 143, 13), kStop);
    for (int symbol = 0; symbol < 14; ++symbol) EXPECT_EQ(Modules(*code, 11 * symbol, 1), "1") << symbol;
    // the reader checks the check value itself
    EXPECT_EQ(ReadBarcode(WithQuietZone(Drawn(*code, 1), 3)), "SNxxxxxxxxx");

    ASSERT_EQ(code->Encode(""), 1);
    EXPECT_EQ(code->m_nModuleCount, 35);
    EXPECT_EQ(Modules(*code, 0, 35), kStartB + kValue1 + kStop);  // the check 104 mod 103

    code->m_byModules[0] |= CCode128::kWide;
    EXPECT_EQ(code->GetWidthInModules(), 37);
}

TEST_F(Code128, SetsSwitchOnlyOnTheirBytesAndSetCReadsPairs) {
    const struct {
        std::string text;
        int set;
        int modules;
        const char* read;  // what the reader makes of it
    } cases[] = {
        {"1234", CCode128::kSetC, 4 * 11 + 13, "1234"},
        {"123", CCode128::kSetC, 4 * 11 + 13, "1203"},        // 12, then 3 alone
        {"AB\xC7" "1234", CCode128::kSetB, 7 * 11 + 13, "AB1234"},  // CODE C, then pairs
        {"12\xC8" "ab", CCode128::kSetC, 6 * 11 + 13, "12ab"},      // CODE B back
        {"1234", CCode128::kSetB, 6 * 11 + 13, "1234"},             // digits stay in set B
        {"AB", CCode128::kSetA, 4 * 11 + 13, "AB"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(code->EncodeInSet(c.text.c_str(), c.set), 1) << c.text;
        EXPECT_EQ(code->m_nModuleCount, c.modules) << c.text;
        EXPECT_EQ(ReadBarcode(WithQuietZone(Drawn(*code, 1), 3)), c.read) << c.text;
    }
    // SHIFT takes one byte from the other set and stays: a, then B from set A again.
    ASSERT_EQ(code->EncodeInSet("\xC6" "aB", CCode128::kSetA), 1);
    EXPECT_EQ(code->m_nModuleCount, 5 * 11 + 13);
    EXPECT_EQ(code->EncodeInSet("\xC6" "ab", CCode128::kSetA), 0) << "b is in set B only";
}

TEST_F(Code128, WhatCannotBeEncodedLeavesNoModulesAndNothingWrittenPastTheBuffer) {
    std::vector<std::pair<std::string, int>> failing = {
        {"A\x01", CCode128::kSetB},             // a control character
        {"A\xC6", CCode128::kSetB},             // SHIFT as the last byte
        {"SNx", 3},                             // no such start set
        {"SNx", -1},
        {"-5", CCode128::kSetC},                // a pair outside 0 to 106
        {std::string(370, 'A'), CCode128::kSetB},  // 35 + 370 × 11 modules
        {std::string(400, 'A'), CCode128::kSetB},
    };
    for (int byte = 128; byte <= 194; ++byte) failing.push_back({std::string("A") + char(byte), CCode128::kSetB});
    for (const auto& [text, set] : failing) {
        ASSERT_EQ(code->Encode("SNxxxxxxxxx"), 1);
        EXPECT_EQ(code->EncodeInSet(text.c_str(), set), 0) << text.size() << " bytes, set " << set;
        EXPECT_EQ(code->m_nModuleCount, 0);
        EXPECT_EQ(code->GetWidthInModules(), 0);
        EXPECT_EQ(Modules(*code, 0, 11), "00000000000");
    }
    // The longest text that fits: 35 + 369 × 11 = 4094 modules.
    EXPECT_EQ(code->Encode(std::string(369, 'A').c_str()), 1);
    EXPECT_EQ(code->m_nModuleCount, 4094);
}

TEST_F(Code128, DrawingPaintsARunOfPixelsPerRunOfModules) {
    ASSERT_EQ(code->Encode("SNxxxxxxxxx"), 1);
    const std::vector<int> moduleRuns = Runs(ModuleBars(*code));
    for (int width : {1, 2}) {
        const QImage picture = Drawn(*code, width);
        std::vector<int> expected = moduleRuns;
        for (int& run : expected) run *= width;
        EXPECT_EQ(Runs(DarkRow(picture, 15)), expected) << "module width " << width;
        EXPECT_EQ(static_cast<int>(DarkRow(picture, 15).size()), 156 * width);
    }

    // A long bar reaches the second end line; a wide one is drawn three times.
    code->m_byModules[0] |= CCode128::kLong;
    code->m_byModules[155] |= CCode128::kWide;
    QImage picture(200, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        CDC dc(&picture);
        CPen previous(PS_DASH, 1, RGB(1, 2, 3));
        dc.SelectObject(&previous);
        code->Draw(&dc, 10, 0, 20, 35, RGB(0, 0, 0), RGB(255, 255, 255), 1);
        EXPECT_EQ(dc.GetCurrentPen(), &previous);
    }
    EXPECT_EQ(Runs(DarkRow(picture, 30)), std::vector<int>{1});
    EXPECT_EQ(static_cast<int>(DarkRow(picture, 10).size()), 158);
}
