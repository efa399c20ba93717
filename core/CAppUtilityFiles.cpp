// The utility object's file operations.
#include "CAppUtility.h"

void CAppUtility::RemoveInvalidFileNameChars(QString& text) {
    static const QString kInvalid = QStringLiteral("|/*?:\"\\<>");
    text.removeIf([](QChar c) { return kInvalid.contains(c); });
}
