#include "AmountToCapitals.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr std::array<const char*, 10> kDigits{"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
// By position from the right: 分 at 0, 圆 at 2, 万 at 6 and 14, 亿 at 10.
constexpr std::array<const char*, 18> kUnits{"分", "角", "圆", "拾", "佰", "仟", "万", "拾", "佰",
                                             "仟", "亿", "拾", "佰", "仟", "万", "拾", "佰", "仟"};
constexpr int kMaxDigits = 15;

bool TakesUnit(int digit, int position, int zeros) {
    if (digit != 0 || position == 2 || position == 10) return true;
    return (position == 6 || position == 14) && zeros < 4;
}

}  // namespace

QString AmountToCapitals(double amount) {
    const double fenValue = amount * 100 + 0.0;  // + 0.0 makes -0 a plain 0
    if (!std::isfinite(fenValue) || amount < 0) return {};
    // Whole fen as "%18.0f" writes them, but never with the locale's digits or signs.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, fenValue, std::chars_format::fixed, 0);
    const std::string_view fen(buffer, written.ptr - buffer);
    const int n = static_cast<int>(fen.size());
    if (n > kMaxDigits || n == 0) return {};
    QString text;
    int zeros = 0;
    for (int i = 0; i < n; ++i) {
        const int position = n - 1 - i;
        const int digit = fen[i] - '0';
        if (digit != 0) {
            if (zeros > 0) text += QString::fromUtf8(kDigits[0]);
            text += QString::fromUtf8(kDigits[digit]);
            zeros = 0;
        } else {
            ++zeros;
        }
        if (TakesUnit(digit, position, zeros)) text += QString::fromUtf8(kUnits[position]);
    }
    if (fen.ends_with("00")) text += QStringLiteral("整");
    return text;
}
