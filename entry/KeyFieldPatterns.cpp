#include "KeyFieldPatterns.h"

#include <algorithm>

namespace {

// The number written by the digits of text[from, from + count); text holds only digits there.
int NumberAt(QStringView text, qsizetype from, qsizetype count) {
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) number = number * 10 + (text[i].unicode() - '0');
    return number;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

QRegularExpression WholeTextPattern(const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

bool MatchesWhole(const QRegularExpression& pattern, const QString& text) { return pattern.match(text).hasMatch(); }

const QRegularExpression& InvoiceCodePattern() {
    static const QRegularExpression pattern = WholeTextPattern("^[0-9]{10}|[0-9]{12}$");
    return pattern;
}

const QRegularExpression& InvoiceNumberPattern() {
    static const QRegularExpression pattern = WholeTextPattern("^[0-9]{8}$");
    return pattern;
}

bool IsAsciiDigits(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool IsInvoiceCodeForm(QStringView text) { return (text.size() == 10 || text.size() == 12) && IsAsciiDigits(text); }

bool IsInvoiceNumberForm(QStringView text) { return text.size() == 8 && IsAsciiDigits(text); }

bool IsCalendarDate(QStringView text) {
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) return false;
    if (!IsAsciiDigits(text.mid(0, 4)) || !IsAsciiDigits(text.mid(5, 2)) || !IsAsciiDigits(text.mid(8, 2))) return false;
    const int year = NumberAt(text, 0, 4), month = NumberAt(text, 5, 2), day = NumberAt(text, 8, 2);
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}
