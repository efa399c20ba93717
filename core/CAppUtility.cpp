#include "CAppUtility.h"

void CAppUtility::SetScale(double scale) {
    if (scale >= 1.0) m_dScale = scale;  // false for NaN too
}
