#pragma once

#include <QString>

// An INI file read and written with the rules of the Windows profile-string
// calls that the settings code was written against: sections and keys match
// without regard to case, a missing file, section or key gives the caller's
// default, and a write creates the file, the section and the key as needed
// while keeping every other line as it was.
class IniFile {
public:
    // The read buffer of the profile-string call: 260 characters, the
    // terminator included.
    static constexpr int kDefaultBufferChars = 260;

    explicit IniFile(QString path);

    const QString& Path() const { return m_path; }

    // The value of `key` in `section`, without surrounding blanks and without
    // one pair of enclosing quotes; `defaultText` when there is none. Either
    // is cut to bufferChars - 1 characters.
    QString ReadString(const QString& section, const QString& key, const QString& defaultText,
                       int bufferChars = kDefaultBufferChars) const;

    // Sets `key` in `section` to `value`. 0 when the file was written, else
    // the system's error number (the folder is never created).
    int WriteString(const QString& section, const QString& key, const QString& value) const;

private:
    QString m_path;
};
