#pragma once

#include <QFont>
#include <QString>

// A font as the drawing code asks for it: a face, a height in pixels and a
// weight (400 normal, 700 bold). A positive height is the cell height (ascent
// plus descent), a negative one the character height, 0 the default size.
QFont MakeGdiFont(const QString& face, int height, int weight = 400);
