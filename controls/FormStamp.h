#pragma once

#include <QString>

class CStampOverlay;
class QWidget;

// The picture of a form state's stamp below the program folder: 1 not
// submitted, 2 waiting, 3 rejected, 4 passed; empty for any other state.
QString FormStampPicture(int reimbursementState);

// Floats the stamp of the state over the title strip's upper edge: at 0.65 of
// its width, 0.03 of the screen height above it, 0.12 of the screen height
// square (each truncated), and shows it.
void ShowFormStamp(CStampOverlay& overlay, const QWidget* strip, int reimbursementState);
