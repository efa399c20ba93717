#pragma once

#include <QString>
#include <QStringList>

// Builds the text of a JSON object by hand, members in the order they are
// added, in the compact form (no spaces). Keys and texts are escaped as
// RFC 8259 asks, so a quote or backslash typed by the user stays data.
class JsonObjectText {
public:
    JsonObjectText& AddString(const QString& key, const QString& value);
    JsonObjectText& AddInteger(const QString& key, long long value);
    // A member whose value is already JSON text (an object or array built
    // with these helpers); it is written as it stands.
    JsonObjectText& AddJson(const QString& key, const QString& json);
    // An amount typed as text, written as a JSON number (see Number).
    JsonObjectText& AddNumberText(const QString& key, const QString& text);
    QString Text() const;

    // The text as a JSON string literal, quotes included.
    static QString Quoted(const QString& text);
    // A JSON array of elements that are already JSON text, in order.
    static QString Array(const QStringList& elements);
    // The text as a JSON number: kept when it already is one, else the
    // number it starts with, 0 for none; an empty amount never breaks the text.
    static QString Number(const QString& text);

private:
    QString m_members;
};
