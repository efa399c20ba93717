/*
 * Reads a control's shown text by trying the known widget classes in turn and asking the first one
 * that matches. A missing control or a class not listed gives an empty string.
 */
#include "FieldControl.h"

#include <CDateTimeCtrlEX.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

QString FieldControl::Text() const {
    if (control == nullptr) return {};
    if (const auto* picker = qobject_cast<const CDateTimeCtrlEX*>(control)) return picker->GetWindowText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    return {};
}
