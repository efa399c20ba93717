#pragma once

#include <GdiDefs.h>

class CDC;

// A Code 128 symbol: the text's bytes turned into symbol values, each value
// into its 11 modules (the stop into 13), and the modules drawn as lines of
// two pens. The text chooses the sets itself through the switch bytes:
// 199 CODE C, 200 CODE B, 201 CODE A, 198 SHIFT; 195 stands for value 95
// and 196 to 206 for the values 96 to 106.
class CCode128 {
public:
    enum ModuleFlags : unsigned char { kBar = 1, kWide = 2, kLong = 4 };
    static constexpr int kMaxModules = 4096;
    enum : int { kSetA = 0, kSetB = 1, kSetC = 2 };
    enum : int { kShift = 98, kCodeC = 99, kCodeB = 100, kCodeA = 101, kFnc1 = 102, kStartA = 103, kStop = 106 };

    CCode128();

    void Clear();
    // The symbol of the text starting in set B; 1 when built, 0 when not.
    int Encode(const char* text);
    // The symbol starting in set A (0), B (1) or C (2). A byte outside the
    // current set, a value outside 0 to 106, a SHIFT without a byte after it,
    // another start set or a symbol longer than the module buffer fail:
    // 0, with no modules in use.
    int EncodeInSet(const char* text, int set);
    // Writes the modules of one value at p (bars as 1, spaces left 0; p must
    // have room for 13) and returns the position behind them; null for a
    // value outside 0 to 106.
    static unsigned char* AppendPattern(unsigned char* p, int value);
    // The start value plus every value behind the start times its position,
    // modulo 103, for the symbol EncodeInSet builds; -1 when it builds none.
    int ComputeCheckValue(int set, const char* text) const;
    // Modules in use, a wide one counting m_nWideFactor.
    int GetWidthInModules() const;
    // One vertical line of moduleWidth pixels per module (m_nWideFactor for a
    // wide one) from y to yEnd, or yLongEnd for a long bar; spaces are painted
    // in their colour. No quiet zone. The pen selected before is selected back.
    void Draw(CDC* dc, int x, int y, int yEnd, int yLongEnd, COLORREF barColour, COLORREF spaceColour,
              int moduleWidth) const;

    unsigned char m_byModules[kMaxModules];
    int m_nModuleCount = 0;
    int m_nWideFactor = 3;

private:
    // Each value the text gives in order after the start value; false when
    // the text cannot be encoded from that set.
    template <typename Visit>
    static bool WalkValues(const char* text, int set, Visit&& visit);
    bool Append(int value);
};
