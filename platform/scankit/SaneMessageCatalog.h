#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The Chinese texts of the SANE backends (their option titles, descriptions
// and group names), read from sane-backends' own message catalogue whatever
// the process's locale is: the program is Chinese, and the system need not
// have a Chinese locale for gettext to switch to.
class SaneMessageCatalog {
public:
    // sane-backends.mo of zh_CN in the system's locale folder; empty when it
    // is not installed.
    static const SaneMessageCatalog& Chinese();

    // Reads a GNU message catalogue; a missing or malformed file gives an
    // empty catalogue.
    explicit SaneMessageCatalog(const QString& path);

    // The translation of the backend's text, the text itself without one.
    QString Translate(const char* text) const;
    bool IsEmpty() const { return m_translations.isEmpty(); }

private:
    void Parse(const QByteArray& file);

    QHash<QByteArray, QString> m_translations;
};
