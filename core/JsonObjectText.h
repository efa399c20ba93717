#pragma once

#include <QString>

// Builds the text of a JSON object by hand, members in the order they are
// added, in the compact form (no spaces). Keys and texts are escaped as
// RFC 8259 asks, so a quote or backslash typed by the user stays data.
class JsonObjectText {
public:
    JsonObjectText& AddString(const QString& key, const QString& value);
    QString Text() const;

    // The text as a JSON string literal, quotes included.
    static QString Quoted(const QString& text);

private:
    QString m_members;
};
