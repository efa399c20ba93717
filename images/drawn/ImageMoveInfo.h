#pragma once

#include <QPoint>

// Sent (never posted) by the picture pane to its parent while its picture is
// dragged or zoomed with the wheel: wParam the pane, lParam the address of an
// ImageMoveInfo that is valid only during the call.
inline constexpr unsigned WM_IMAGE_MOVED = 0x4E1;

struct ImageMoveInfo {
    QPoint ptOffset;  // the offset from the position of the last load
    double dZoom = 1.0;
};
