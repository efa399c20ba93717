#include "DialogUnits.h"

#include <CAppUtility.h>

#include <cmath>

namespace {

int Horizontal(int units) { return static_cast<int>(std::lround(units * 6 / 4.0 * g_AppUtility.GetScale())); }
int Vertical(int units) { return static_cast<int>(std::lround(units * 13 / 8.0 * g_AppUtility.GetScale())); }

}  // namespace

QRect DialogUnitsToPixels(int x, int y, int width, int height) {
    return QRect(Horizontal(x), Vertical(y), Horizontal(width), Vertical(height));
}
