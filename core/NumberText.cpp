#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

qsizetype SkipWhiteSpace(QStringView text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) ++at;
    return at;
}

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsNumberCharacter(QChar c) {
    return IsAsciiDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
           c == QLatin1Char('e') || c == QLatin1Char('E');
}

}  // namespace

int LeadingInteger(QStringView text) {
    qsizetype at = SkipWhiteSpace(text);
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
        negative = text[at++] == QLatin1Char('-');
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long value = 0;
    for (; at < text.size() && IsAsciiDigit(text[at]); ++at)
        value = std::min(value * 10 + (text[at].unicode() - '0'), kLimit);
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min(value, kLimit - 1));
}

double LeadingDecimal(QStringView text) {
    qsizetype at = SkipWhiteSpace(text);
    if (at < text.size() && text[at] == QLatin1Char('+')) ++at;  // from_chars takes only "-"
    // Only the characters a decimal number can hold matter; anything else ends it.
    std::string ascii;
    for (; at < text.size() && IsNumberCharacter(text[at]); ++at) ascii += static_cast<char>(text[at].unicode());
    if (ascii.empty() || !(IsAsciiDigit(QLatin1Char(ascii[0])) || ascii[0] == '-' || ascii[0] == '.')) return 0.0;
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (read.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}
