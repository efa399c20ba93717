// Starts as the program starts, under whatever locale it was given, and
// prints the texts Qt itself puts on a message box and a file dialog, one
// per line.
#include <QtChineseTranslations.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {

void Print(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallQtChineseTranslations(app);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    for (QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
        Print(box.button(button)->text());
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        Print(dialog.findChild<QLabel*>(QLatin1String(label))->text());
    Print(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->text());
    return 0;
}
