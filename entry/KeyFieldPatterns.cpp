#include "KeyFieldPatterns.h"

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
