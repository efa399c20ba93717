/*
 * Builds JSON directly as text, without a value tree. The Add methods all end in AddJson, which
 * appends to m_members, and Text puts the braces around it. Members keep the order of the calls,
 * and a repeated key is written again.
 */
#include "JsonObjectText.h"

#include "NumberText.h"

#include <QRegularExpression>

namespace {

void AppendEscaped(QString& out, QChar c) {
    switch (c.unicode()) {
    case '"': out += QLatin1String("\\\""); return;
    case '\\': out += QLatin1String("\\\\"); return;
    case '\b': out += QLatin1String("\\b"); return;
    case '\f': out += QLatin1String("\\f"); return;
    case '\n': out += QLatin1String("\\n"); return;
    case '\r': out += QLatin1String("\\r"); return;
    case '\t': out += QLatin1String("\\t"); return;
    default: break;
    }
    if (c.unicode() < 0x20)
        out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    else
        out += c;
}

}  // namespace

QString JsonObjectText::Quoted(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) AppendEscaped(out, c);
    out += QLatin1Char('"');
    return out;
}

JsonObjectText& JsonObjectText::AddString(const QString& key, const QString& value) {
    return AddJson(key, Quoted(value));
}

JsonObjectText& JsonObjectText::AddInteger(const QString& key, long long value) {
    return AddJson(key, QString::number(value));  // QString::number ignores the locale
}

// Only the key is quoted here; the value goes in as it is and must already be valid JSON.
JsonObjectText& JsonObjectText::AddJson(const QString& key, const QString& json) {
    if (!m_members.isEmpty()) m_members += QLatin1Char(',');
    m_members += Quoted(key) + QLatin1Char(':') + json;
    return *this;
}

// The elements must be finished JSON too; an empty list gives [].
QString JsonObjectText::Array(const QStringList& elements) {
    return QLatin1Char('[') + elements.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString JsonObjectText::Text() const { return QLatin1Char('{') + m_members + QLatin1Char('}'); }

JsonObjectText& JsonObjectText::AddNumberText(const QString& key, const QString& text) {
    return AddJson(key, Number(text));
}

QString JsonObjectText::Number(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^-?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?$)"));
    // A valid JSON number passes through unchanged, so "1.50" keeps its zero. Texts such as "007"
    // or "12abc" fail the pattern and are rewritten from LeadingDecimal with up to 15 significant
    // digits.
    if (number.match(text).hasMatch()) return text;
    return QString::number(LeadingDecimal(text), 'g', 15);
}
