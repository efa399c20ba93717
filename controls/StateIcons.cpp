/*
 * Four icon resources are loaded in a fixed order and scaled to one square size.
 */
#include "StateIcons.h"

#include "CGdiPlusBitmapResource.h"

std::array<QImage, 4> LoadStateIcons(int size) {
    constexpr int kIconIds[4] = {406, 341, 347, 340};
    std::array<QImage, 4> icons;
    for (int i = 0; i < 4; ++i) {
        CGdiPlusBitmapResource icon;
        // A failed load leaves a null image at its index.
        if (icon.Load(kIconIds[i], QStringLiteral("ICON")))
            icons[i] = icon.Image().scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return icons;
}
