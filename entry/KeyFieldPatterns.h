#pragma once

#include <QRegularExpression>
#include <QString>

// Patterns of invoice key fields. Each must match a whole text:
// QRegularExpression finds substrings, so every pattern is anchored, under
// which "^[0-9]{10}|[0-9]{12}$" means exactly 10 or exactly 12 digits. Each
// is compiled once.
QRegularExpression WholeTextPattern(const char* pattern);
bool MatchesWhole(const QRegularExpression& pattern, const QString& text);

// 10 or 12 digits.
const QRegularExpression& InvoiceCodePattern();
// 8 digits.
const QRegularExpression& InvoiceNumberPattern();

// The same forms checked by hand, for checks that run on every row of an
// import: a pattern match costs an allocation per call.
bool IsAsciiDigits(QStringView text);
bool IsInvoiceCodeForm(QStringView text);
bool IsInvoiceNumberForm(QStringView text);
