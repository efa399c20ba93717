#include "WriteIniValue.h"

int WriteIniValue(const IniFile& file, const QString& section, const QString& key, const QString& value,
                  bool createIfMissing) {
    const QString noneValue = QString::fromLatin1(kIniNoneValue);
    if (!createIfMissing && file.ReadString(section, key, noneValue) == noneValue) return 1;
    return file.WriteString(section, key, value);
}
