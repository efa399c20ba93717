#include "CAppUtility.h"

#include "CDC.h"

#include <IniFile.h>
#include <WriteIniValue.h>

void CAppUtility::SetScale(double scale) {
    if (!(scale >= 1.0)) return;  // NaN too
    m_dScale = scale;
    // The drawing layer's screen resolution follows the scale.
    CDC::SetScreenScale(scale);
}

int CAppUtility::WriteIniValue(const QString& path, const QString& section, const QString& key, const QString& value,
                               bool createIfMissing) {
    return ::WriteIniValue(IniFile(path), section, key, value, createIfMissing);
}
