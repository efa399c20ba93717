/*
 * Both creators replace the QFont and its spec together, so the two describe the same request.
 */
#include "CFont.h"

#include "CDC.h"
#include "GdiFont.h"

#include <cmath>

bool CFont::CreateFont(int height, int width, int weight, const QString& face, bool italic, bool underline) {
    m_font = MakeGdiFont(face, height, width, weight, italic, underline);
    m_spec = {face, height, width, weight, italic, underline, 0};
    return true;
}

bool CFont::CreatePointFont(int pointTenths, const QString& face, const CDC* dc) {
    // 120 tenths at 96 dots per inch give 16, passed on as -16 so that it sets the em.
    const int em = static_cast<int>(std::lround(pointTenths * dc->GetDeviceCaps(LOGPIXELSY) / 720.0));
    m_font = MakeGdiFont(face, -em);
    m_spec = {face, -em, 0, 0, false, false, pointTenths};
    return true;
}
