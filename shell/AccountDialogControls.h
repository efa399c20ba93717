#pragma once

#include <QString>

class CGdipButton;
class QAbstractButton;
class QGridLayout;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces the account dialogs share. Controls carry their control ids as
// object names.
namespace AccountDialogControls {

// Digits: only digits can be typed, pasted text goes in as it is.
enum class EditKind { Text, Digits, Password, ReadOnly };

// Only digits can be typed into the edit; pasted text goes in as it is.
void AcceptTypedDigitsOnly(QLineEdit* edit);
// The red line in which every check and service failure shows.
QLabel* MakeMessageLine(QWidget* parent, int id);
// An edit in the next row of the grid, with its label on the left.
QLineEdit* AddEditRow(QGridLayout* grid, int id, const char* label, EditKind kind);
// The "点击获取" button that asks for an SMS code, placed in the grid's cell.
QPushButton* AddGetCodeButton(QGridLayout* grid, int id, int row, int column);
CGdipButton* MakePictureButton(QWidget* parent, int id, int picture, const char* text);
// Lays the dialog out top to bottom: its fields, the message line and the
// confirm and cancel buttons side by side.
void StackDialog(QWidget* dialog, QLayout* fields, QLabel* message, QAbstractButton* confirm, QAbstractButton* cancel);

// 6 to 16 letters, digits or the symbols . _ ! @ # $ & * -
bool IsAccountPassword(const QString& text);
QString WithoutBlanks(QString text);

}  // namespace AccountDialogControls
