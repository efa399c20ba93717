#pragma once

#include "AppMessageBox.h"

// A message box as AppMessageBox shows it, under a caption of the caller's:
// the few boxes that carry the application's title instead of the product
// name. Test hooks see it like every other box.
int AppMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned type);
