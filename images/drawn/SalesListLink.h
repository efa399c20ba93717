#pragma once

#include <GdiDefs.h>

#include <QPoint>

// A point opens the goods list only strictly inside the link's box: a click
// on its border does not.
inline bool IsInsideSalesListLink(const CRect& link, const QPoint& point) {
    return link.left < point.x() && point.x() < link.right && link.top < point.y() && point.y() < link.bottom;
}
