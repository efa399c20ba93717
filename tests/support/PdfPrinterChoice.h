#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QString>
#include <QTimer>

// While it lives, answers the print dialog as a user without a printer does:
// the printer "打印到PDF文件" (it must be the one selected), the file name
// typed into the dialog's output box, then the print button. What the
// dialog offered stays in `offered`; a dialog that does not offer the entry
// within a second of showing is cancelled.
class PdfPrinterChoice {
public:
    explicit PdfPrinterChoice(QString path) : m_path(std::move(path)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start(10);
    }

    QStringList offered;
    QString selected;
    int answered = 0;

private:
    void Answer() {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        offered.clear();
        for (int i = 0; printers != nullptr && i < printers->count(); ++i) offered.append(printers->itemText(i));
        if (printers == nullptr || file == nullptr || printers->currentText() != QString::fromUtf8("打印到PDF文件")) {
            // The entry is named once the dialog shows.
            if (++m_polls > 100) dialog->reject();
            return;
        }
        selected = printers->currentText();
        file->setText(m_path);
        ++answered;
        for (QDialogButtonBox* buttons : dialog->findChildren<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) return ok->click();
        dialog->accept();
    }

    QString m_path;
    QTimer m_timer;
    int m_polls = 0;
};
