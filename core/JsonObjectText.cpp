#include "JsonObjectText.h"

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
    if (!m_members.isEmpty()) m_members += QLatin1Char(',');
    m_members += Quoted(key) + QLatin1Char(':') + Quoted(value);
    return *this;
}

QString JsonObjectText::Text() const { return QLatin1Char('{') + m_members + QLatin1Char('}'); }
