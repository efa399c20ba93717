#pragma once

#include <QString>

// The number format of cells: a built-in format by its id (0 "General",
// 9 "0%", 14 a date, ...) or a custom format code. A format belongs to its
// book; cells refer to it, so a change applies to every cell that uses it.
class CCellFormat {
public:
    static constexpr int kPercentFormat = 9;
    static constexpr int kFirstCustomFormat = 164;

    // Built-in ids only (0 to 163); any other id leaves the format unchanged.
    bool setNumFormat(int builtInId);
    void setCustomNumFormat(const QString& code);

    int numFormat() const { return m_numFormat; }
    // The code of a custom format; empty for a built-in one.
    const QString& customNumFormat() const { return m_customCode; }
    bool isDate() const;

private:
    int m_numFormat = 0;
    QString m_customCode;
};
