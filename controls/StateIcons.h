#pragma once

#include <QImage>

#include <array>

// The four check-state icons (passed, failed, not checked, warning) at
// indices 0-3, as square pictures of the given size.
std::array<QImage, 4> LoadStateIcons(int size);
