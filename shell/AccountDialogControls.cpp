/*
 * Builds and lays out the controls that account dialogs have in common, and checks or tidies the
 * text typed into them. Edit rows are added to a grid first, a code button can then go into a cell
 * of that grid, and StackDialog finally puts the grid, the message line and the two buttons into
 * the dialog. No state is kept here between calls.
 */
#include "AccountDialogControls.h"

#include <CEditBalloonTip.h>
#include <CGdipButton.h>
#include <ControlDefs.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace AccountDialogControls {

namespace {

constexpr COLORREF kMessageText = 255;  // red

// Refuses the keys that would type anything but a digit, with the balloon
// that says so. Shortcuts such as Ctrl+V pass, and pasted text goes in as it
// is, blanks included; the dialogs decide what to make of it.
class TypedDigitsOnly : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key press before the edit sees it; false lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
        const QString typed = key->text();
        // Arrow keys carry no text and Backspace or Enter carry a control character, so they are
        // not refused and editing still works. A text of several characters is refused as soon as
        // one of them is not 0 to 9.
        const bool refused = !typed.isEmpty() && typed.front().isPrint() &&
                             !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (refused) CEditBalloonTip::Show(static_cast<QWidget*>(watched), CEditBalloonTip::kDigitsOnlyText);
        return refused;
    }
};

}  // namespace

// The edit is the filter's parent, so the filter is deleted along with it.
void AcceptTypedDigitsOnly(QLineEdit* edit) { edit->installEventFilter(new TypedDigitsOnly(edit)); }

QLabel* MakeMessageLine(QWidget* parent, int id) {
    auto* line = new QLabel(parent);
    line->setObjectName(QString::number(id));
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(kMessageText));
    line->setPalette(palette);
    line->setAlignment(Qt::AlignCenter);
    return line;
}

QLineEdit* AddEditRow(QGridLayout* grid, int id, const char* label, EditKind kind) {
    // Made without a parent: the edit and its label get one from the grid once the grid belongs to
    // a widget's layout.
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    switch (kind) {
    case EditKind::Digits: AcceptTypedDigitsOnly(edit); break;
    case EditKind::Password: edit->setEchoMode(QLineEdit::Password); break;
    case EditKind::ReadOnly: edit->setEnabled(false); break;
    case EditKind::Text: break;
    }
    // rowCount is the index after the last row: with one row filled it is 1, and the new row
    // becomes row 1. A button placed in an existing row does not move the next one.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();  // an empty grid counts one row
    grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QPushButton* AddGetCodeButton(QGridLayout* grid, int id, int row, int column) {
    auto* button = new QPushButton(QStringLiteral("点击获取"));
    button->setObjectName(QString::number(id));
    // Push buttons in a dialog are auto-default otherwise, and Enter in an edit could then press
    // this one and request a code.
    button->setAutoDefault(false);
    grid->addWidget(button, row, column);
    return button;
}

CGdipButton* MakePictureButton(QWidget* parent, int id, int picture, const char* text) {
    auto* button = new CGdipButton(parent);
    button->setObjectName(QString::number(id));
    button->setText(QString::fromUtf8(text));
    button->LoadStdImage(picture);
    button->setFixedSize(120, 36);
    return button;
}

bool IsAccountPassword(const QString& text) {
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9_._!@#$&*-]{6,16}$"));
    return rule.match(text).hasMatch();
}

QString WithoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

// Giving the layout the dialog as its parent installs it there, so the dialog takes over the
// fields' widgets, the message and both buttons. The dialog must not have a layout yet, as Qt
// refuses a second one.
void StackDialog(QWidget* dialog, QLayout* fields, QLabel* message, QAbstractButton* confirm, QAbstractButton* cancel) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addWidget(message);
    layout->addLayout(buttons);
}

}  // namespace AccountDialogControls
