#include "CCellFormat.h"

namespace {

bool IsBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// [h], [mm], [ss]: hours, minutes or seconds elapsed.
bool IsElapsedTime(QStringView inside) {
    if (inside.isEmpty()) return false;
    const QChar unit = inside[0];
    if (unit != u'h' && unit != u'm' && unit != u's') return false;
    for (QChar c : inside)
        if (c != unit) return false;
    return true;
}

// A code is a date or time format when a date or time token stands outside
// quoted texts, escaped characters and bracketed parts ([Red], [$-804]); the
// elapsed-time brackets count as time. "General" and the
// exponent of a scientific format ("E+", "e-") are no tokens.
bool IsDateFormatCode(const QString& code) {
    const QString lower = code.toLower();
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower[i];
        if (c == u'"') {
            i = lower.indexOf(u'"', i + 1);
            if (i < 0) return false;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = lower.indexOf(u']', i + 1);
            if (end < 0) return false;
            if (IsElapsedTime(QStringView(lower).mid(i + 1, end - i - 1))) return true;
            i = end;
        } else if (QStringView(lower).mid(i).startsWith(u"general")) {
            i += 6;
        } else if (c == u'e' && i + 1 < lower.size() && (lower[i + 1] == u'+' || lower[i + 1] == u'-')) {
            ++i;
        } else if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's' || c == u'e') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CCellFormat::setNumFormat(int builtInId) {
    if (builtInId < 0 || builtInId >= kFirstCustomFormat) return false;
    m_numFormat = builtInId;
    m_customCode.clear();
    return true;
}

void CCellFormat::setCustomNumFormat(const QString& code) {
    m_numFormat = kFirstCustomFormat;
    m_customCode = code;
}

bool CCellFormat::isDate() const {
    if (m_numFormat < kFirstCustomFormat) return IsBuiltInDateFormat(m_numFormat);
    return IsDateFormatCode(m_customCode);
}
