#include "AccountDialogControls.h"

#include <CGdipButton.h>
#include <ControlDefs.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace AccountDialogControls {

namespace {
constexpr COLORREF kMessageText = 255;  // red
}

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
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    switch (kind) {
    case EditKind::Digits:
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
        break;
    case EditKind::Password: edit->setEchoMode(QLineEdit::Password); break;
    case EditKind::ReadOnly: edit->setEnabled(false); break;
    case EditKind::Text: break;
    }
    const int row = grid->count() == 0 ? 0 : grid->rowCount();  // an empty grid counts one row
    grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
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
