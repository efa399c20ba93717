#pragma once

#include <QImage>

// One frame of an animated GIF, decoded at load time.
struct GifFrame {
    QImage picture;  // the frame's own rectangle
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int delay = -1;    // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;  // 0-7

    // How long the frame stays: delays below 5 hundredths (and none) mean 100 ms.
    int WaitMs() const { return delay < 5 ? 100 : delay * 10; }
};
