#pragma once

#include "IniFile.h"

#include <QString>

// The default text by which an absent key is recognised.
inline constexpr char kIniNoneValue[] = "!*&*none-value*&!*";

// Writes one value into an INI file. With createIfMissing false a key that the
// file does not already hold is left absent and the result is 1; otherwise the
// result is that of the write: 0, or the system's error number.
int WriteIniValue(const IniFile& file, const QString& section, const QString& key, const QString& value,
                  bool createIfMissing);
