#pragma once

#include <QString>

class QWidget;

// One entry of the field editor's control lists: a field key and the control
// made for it, which the editor owns. Some entries stand for a field without
// a control; readers take them as an empty text.
struct FieldControl {
    QString key;
    QWidget* control = nullptr;

    // The text the control shows: an edit's or a caption's text, a date
    // picker's date as "yyyy-MM-dd" (empty while it shows none).
    QString Text() const;
};
