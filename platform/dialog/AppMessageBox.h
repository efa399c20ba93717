#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// Button sets and icons of a message box, and the results callers test.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

inline constexpr char kProductDisplayName[] = "Corvanta";
// The program's own title, which a few boxes carry in place of the product
// name (test programs have other application names).
inline constexpr char kApplicationTitle[] = "BrantwellSys";

// Shows a modal message box captioned with the product name, or with the
// caption given; returns the button pressed (IDOK, IDCANCEL, IDYES or IDNO).
// Closing the box counts as IDCANCEL where there is a cancel button, IDNO for
// a yes/no box, else IDOK. Must run on the user-interface thread (workers go
// through RunOnUiThread).
int AppMessageBox(QWidget* parent, const QString& text, unsigned type = MB_OK,
                  const QString& caption = QString::fromLatin1(kProductDisplayName));

// For tests: while a hook is set, each box is built as usual and handed to it
// instead of being shown; what the hook returns is the button pressed. An
// empty function removes the hook. Set it before any box can appear.
using AppMessageBoxHook = std::function<int(const QMessageBox& box)>;
void SetAppMessageBoxHook(AppMessageBoxHook hook);
