#pragma once

#include "ControlDefs.h"

#include <InvoiceInfo.h>

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class CImageButton;
class CToolTipCtrl;
class QTextEdit;
class QWidget;

// The automatic checks of one invoice laid out in a group box: one state
// button per check in lines, and below them the message of one check in a
// rich edit, with the ignore-warning button beside a warning that may be
// ignored. The purchase entry view and both invoice detail dialogs show it;
// what differs between them is the style. The owner keeps the buttons, the
// message rectangle and the shown check as its own members; the panel works
// on them.
class CheckResultPanel {
public:
    struct Style {
        int lineDivisor;      // lines of the group's inner height
        QString measureText;  // its height in the owner's font is the caption band and a message line
        int idBase;           // a button's id is this plus the check's index
        // Buttons and message on the button face rather than their own colours.
        bool buttonFaceBackground;
        // The message is narrowed by the ignore button's width as it was
        // before the button was placed, rather than as placed.
        bool narrowByWidthBeforeMove;
        // One check per row, the message filling the area below the rows and
        // the ignore link at the right end of its first row, rather than
        // checks in lines with the message at the bottom.
        bool oneCheckPerRow = false;
    };
    struct Members {
        QList<CImageButton*>& buttons;
        CToolTipCtrl& tips;
        QRect& rcText;
        CheckItem& current;
        QTextEdit& message;
        QWidget& ignoreButton;
    };

    // A click on a check button runs onClick with its id.
    CheckResultPanel(QWidget& owner, Style style, Members members, std::function<void(int id)> onClick);

    // Rebuilds the buttons inside the group rectangle (owner's client
    // coordinates) and returns the check to show: the first failed or
    // warning one, else an empty check. Shows nothing itself.
    CheckItem Build(const QRect& group, const QList<CheckItem>& checks);
    // Shows the check's message; with showIgnore the ignore button beside it.
    void ShowDetail(const QRect& group, const CheckItem& check, bool showIgnore, double scale);
    // The button of the id selected, every other one not.
    void Select(int id);
    void DeleteButtons();
    // Colours the whole message; the background as the style has it.
    void SetTextColor(COLORREF colour);

    static COLORREF MessageColour(int code);
    // The button state of a check code; -1 for a code without a button.
    static int ButtonState(int code);
    // The height of one row of the last Build.
    int RowHeight() const { return m_rowHeight; }

private:
    int TextHeight() const;
    void ShowDetailInRows(bool showIgnore);

    QWidget& m_owner;
    Style m_style;
    Members m_members;
    std::function<void(int id)> m_onClick;
    int m_rowHeight = 0;
};
