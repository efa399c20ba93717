#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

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

constexpr qsizetype kShortNumberLength = 64;
constexpr int kExactDigits = 15;  // any integer of this many digits is an exact double
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common form, an optional "-", digits and at most one point, without an
// exponent, of at most 15 digits: its digits and its power of ten are exact
// doubles, so their quotient is the correctly rounded value that from_chars
// gives too. Nothing for any other form.
std::optional<double> PlainDecimal(std::string_view text) {
    size_t i = text[0] == '-' ? 1 : 0;
    uint64_t digitsValue = 0;
    int digits = 0;
    int fractionDigits = -1;  // none before the point is seen
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > kExactDigits) return std::nullopt;
            digitsValue = digitsValue * 10 + uint64_t(c - '0');
            if (fractionDigits >= 0) ++fractionDigits;
        } else if (c == '.' && fractionDigits < 0) {
            fractionDigits = 0;
        } else if (c == 'e' || c == 'E') {
            return std::nullopt;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    const double value = double(digitsValue) / kPowersOfTen[std::max(fractionDigits, 0)];
    return text[0] == '-' ? -value : value;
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
    const qsizetype start = at;
    while (at < text.size() && IsNumberCharacter(text[at])) ++at;
    char shortText[kShortNumberLength];
    std::string longText;
    char* ascii = shortText;
    if (at - start > kShortNumberLength) {
        longText.resize(size_t(at - start));
        ascii = longText.data();
    }
    const auto length = size_t(at - start);
    for (size_t i = 0; i < length; ++i) ascii[i] = static_cast<char>(text[start + qsizetype(i)].unicode());
    if (length == 0 || !(IsAsciiDigit(QLatin1Char(ascii[0])) || ascii[0] == '-' || ascii[0] == '.')) return 0.0;
    if (const std::optional<double> plain = PlainDecimal(std::string_view(ascii, length))) return *plain;
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(ascii, ascii + length, value);
    if (read.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}
