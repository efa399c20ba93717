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
    QString Text() const;

    // The text as a JSON string literal, quotes included.
    static QString Quoted(const QString& text);
    // A JSON array of elements that are already JSON text, in order.
    static QString Array(const QStringList& elements);

private:
    QString m_members;
};
