#include "CAppUtility.h"

#include <IniFile.h>
#include <WriteIniValue.h>

void CAppUtility::SetScale(double scale) {
    if (scale >= 1.0) m_dScale = scale;  // false for NaN too
}

int CAppUtility::WriteIniValue(const QString& path, const QString& section, const QString& key, const QString& value,
                               bool createIfMissing) {
    return ::WriteIniValue(IniFile(path), section, key, value, createIfMissing);
}
