/*
 * Turns text into Code 128 symbol values and these into a row of one-byte modules that can be
 * measured and drawn. One walk over the text serves two passes: the first sums the check value and
 * proves that the text can be encoded, the second appends the patterns. The module buffer and its
 * count are the shared state; encoding clears them first and again on failure, so measuring or
 * drawing after a failed call finds no modules.
 */
#include "CCode128.h"

#include <CDC.h>
#include <CPen.h>

#include <cctype>
#include <cstring>

namespace {

// Bar and space widths of the values 0 to 106, bars first, after
// ISO/IEC 15417; the stop's last 2 is the terminating bar.
const char* const kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

constexpr int kNotInSet = -1;

// The value of a byte in set A or B; kNotInSet when the set has none.
int SetValue(unsigned char byte, int set) {
    // Sets A and B share these values: 'A' (65) gives 33 in both. They part from value 64 on,
    // which is reached by control characters in A and by bytes 96 to 126 in B.
    if (byte >= 32 && byte <= 95) return byte - 32;
    if (set == CCode128::kSetA && byte < 32) return byte + 64;
    if (set == CCode128::kSetB && byte >= 96 && byte <= 126) return byte - 32;
    if (byte == 195) return 95;
    if (byte >= 196 && byte <= 206) return byte - 100;
    return kNotInSet;
}

// Set C's pair of bytes (or a last single byte) read as a signed decimal:
// leading blanks, a sign, the digits up to the first other byte; 0 without
// a digit.
int PairValue(const unsigned char* bytes, int count) {
    // "42" gives 42, a last single "7" gives 7, and "-5" gives -5, which the caller refuses.
    int at = 0;
    while (at < count && std::isspace(bytes[at])) ++at;
    bool negative = false;
    if (at < count && (bytes[at] == '+' || bytes[at] == '-')) negative = bytes[at++] == '-';
    int value = 0;
    while (at < count && std::isdigit(bytes[at])) value = value * 10 + (bytes[at++] - '0');
    return negative ? -value : value;
}

bool IsValue(int value) { return value >= 0 && value <= CCode128::kStop; }

}  // namespace

CCode128::CCode128() {
    Clear();
    m_nWideFactor = 3;
}

void CCode128::Clear() {
    // AppendPattern adds to the bytes instead of setting them, so a new symbol needs a zeroed
    // buffer.
    std::memset(m_byModules, 0, sizeof m_byModules);
    m_nModuleCount = 0;
}

int CCode128::Encode(const char* text) { return EncodeInSet(text, kSetB); }

template <typename Visit>
bool CCode128::WalkValues(const char* text, int set, Visit&& visit) {
    if (set != kSetA && set != kSetB && set != kSetC) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const int length = static_cast<int>(std::strlen(text));
    int at = 0;
    while (at < length) {
        if (set == kSetC) {
            // The switch bytes and FNC1 stand alone in set C and are looked for before pairing.
            // Set A's values can be used for this because digits give only 16 to 25 there.
            const int code = SetValue(bytes[at], kSetA);
            if (code == kCodeA || code == kCodeB || code == kFnc1) {
                visit(code);
                if (code != kFnc1) set = code == kCodeA ? kSetA : kSetB;
                ++at;
                continue;
            }
            const int count = length - at >= 2 ? 2 : 1;
            const int value = PairValue(bytes + at, count);
            if (!IsValue(value)) return false;
            visit(value);
            at += count;
            continue;
        }
        const int value = SetValue(bytes[at++], set);
        if (value == kNotInSet) return false;
        visit(value);
        // SHIFT borrows one value from the other set and leaves the current set as it was.
        if (value == kShift) {
            if (at >= length) return false;
            const int shifted = SetValue(bytes[at++], set == kSetA ? kSetB : kSetA);
            if (shifted == kNotInSet) return false;
            visit(shifted);
        } else if (value == kCodeC) {
            set = kSetC;
        } else if (set == kSetA && value == kCodeB) {
            set = kSetB;
        } else if (set == kSetB && value == kCodeA) {
            set = kSetA;
        }
    }
    return true;
}

int CCode128::EncodeInSet(const char* text, int set) {
    Clear();
    // Computed first because it walks the whole text: a result below 0 means that nothing is
    // appended, and the second walk can then fail only for lack of room.
    const int check = ComputeCheckValue(set, text);
    bool built = check >= 0 && Append(kStartA + set);
    if (built) WalkValues(text, set, [&](int value) { built = built && Append(value); });
    built = built && Append(check) && Append(kStop);
    if (!built) Clear();
    return built ? 1 : 0;
}

int CCode128::ComputeCheckValue(int set, const char* text) const {
    long sum = kStartA + set;
    int position = 0;
    // The position is raised before it multiplies, so the first value counts once. "A" in set B:
    // 104 + 33 * 1 = 137, modulo 103 gives 34; the symbol then has 3 * 11 + 13 = 46 modules.
    if (!WalkValues(text, set, [&](int value) { sum += static_cast<long>(value) * ++position; })) return -1;
    return static_cast<int>(sum % 103);
}

// Writes nothing that would pass the end of the buffer.
bool CCode128::Append(int value) {
    if (!IsValue(value)) return false;
    const int modules = value == kStop ? 13 : 11;
    // With 4096 modules, 369 values fit between the start and the check value.
    if (m_nModuleCount + modules > kMaxModules) return false;
    m_nModuleCount = static_cast<int>(AppendPattern(m_byModules + m_nModuleCount, value) - m_byModules);
    return true;
}

unsigned char* CCode128::AppendPattern(unsigned char* p, int value) {
    if (!IsValue(value)) return nullptr;
    bool bar = true;
    // The digits alternate bar and space: "212222" gives two bar modules, one space module, two
    // bar modules and so on.
    for (const char* width = kPatterns[value]; *width != '\0'; ++width, bar = !bar)
        for (int i = 0; i < *width - '0'; ++i) *p++ += bar ? kBar : 0;
    return p;
}

int CCode128::GetWidthInModules() const {
    int width = m_nModuleCount;
    // A wide module is already counted once, hence the factor less one: 46 modules with 2 wide
    // ones at factor 3 give 50.
    for (int i = 0; i < m_nModuleCount; ++i)
        if (m_byModules[i] & kWide) width += m_nWideFactor - 1;
    return width;
}

void CCode128::Draw(CDC* dc, int x, int y, int yEnd, int yLongEnd, COLORREF barColour, COLORREF spaceColour,
                    int moduleWidth) const {
    CPen barPen(PS_SOLID, moduleWidth, barColour);
    CPen spacePen(PS_SOLID, moduleWidth, spaceColour);
    CPen* previous = dc->GetCurrentPen();
    for (int i = 0; i < m_nModuleCount; ++i) {
        const unsigned char module = m_byModules[i];
        const int repeats = module & kWide ? m_nWideFactor : 1;
        for (int k = 0; k < repeats; ++k) {
            dc->SelectObject(module & kBar ? &barPen : &spacePen);
            dc->MoveTo(x, y);
            dc->LineTo(x, module & kLong ? yLongEnd : yEnd);
            x += moduleWidth;
        }
    }
    // The two pens end with this method, so neither may still be selected in dc.
    dc->SelectObject(previous);
}
