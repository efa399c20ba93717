/*
 * Tests invoice codes and numbers either by anchored expressions, built on first use and then
 * shared, or by length and characters alone.
 */
#include "KeyFieldPatterns.h"

#include <algorithm>

QRegularExpression WholeTextPattern(const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

bool MatchesWhole(const QRegularExpression& pattern, const QString& text) { return pattern.match(text).hasMatch(); }

const QRegularExpression& InvoiceCodePattern() {
    // Anchoring groups both alternatives, so 11 digits fail: the first stops short of the end, the
    // second lacks a digit.
    static const QRegularExpression pattern = WholeTextPattern("^[0-9]{10}|[0-9]{12}$");
    return pattern;
}

const QRegularExpression& InvoiceNumberPattern() {
    static const QRegularExpression pattern = WholeTextPattern("^[0-9]{8}$");
    return pattern;
}

// True for an empty text, so callers check the length too.
bool IsAsciiDigits(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool IsInvoiceCodeForm(QStringView text) { return (text.size() == 10 || text.size() == 12) && IsAsciiDigits(text); }

bool IsInvoiceNumberForm(QStringView text) { return text.size() == 8 && IsAsciiDigits(text); }
