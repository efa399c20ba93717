/*
 * Checks a one-line text dialog that strips spaces from the input and refuses empty or unchanged
 * text with a message box. Confirm runs one complete session and returns the result code, the
 * messages seen and the final text, which the test compares with a table.
 */
#include <AppMessageBox.h>
#include <CDlgListCellEdit.h>
#include <QtPrinters.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Outcome {
    int result = 0;
    QStringList messages;
    QString text;
};

// Opens the dialog, types into its edit box and presses 确定 once; message
// boxes are read and closed, a dialog still open afterwards is cancelled.
Outcome Confirm(const std::optional<QString>& initial, const QString& typed) {
    CDlgListCellEdit dialog;
    // Without an initial text SetText is not called at all, so the dialog starts from its own
    // default.
    if (initial) dialog.SetText(*initial);
    Outcome outcome;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            outcome.messages.append(box->windowTitle() + ":" + box->text());
            box->done(QMessageBox::Ok);
        }
    });
    // A message box blocks inside the button click below, so only this repeating timer can close
    // it and let the click return.
    closer.start(10);
    QTimer::singleShot(0, &dialog, [&] {
        auto* edit = dialog.findChild<QLineEdit*>();
        EXPECT_EQ(edit->text(), initial.value_or(QString()));
        edit->setText(typed);
        QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
        // A refused text leaves the dialog open, and rejecting it yields IDCANCEL. An accepted one
        // has already closed it with IDOK.
        if (dialog.isVisible()) dialog.reject();
    });
    outcome.result = dialog.DoModal();
    outcome.text = dialog.GetText();
    return outcome;
}

TEST(ListCellEdit, RefusesEmptyAndUnchangedTextsAfterRemovingSpaces) {
    struct Case {
        std::optional<QString> initial;
        QString typed;
        int result;
        QString message;
        QString text;
    };
    // "a b" becomes "ab", equal to the initial text, and is refused; three spaces become empty; "
    // x y " becomes "xy" and is accepted. After a refusal GetText still gives the initial text.
    const Case cases[] = {
        {QString("ab"), "a b", IDCANCEL, "Corvanta:编辑数据未修改！", "ab"},
        {QString("ab"), "   ", IDCANCEL, "Corvanta:编辑数据不能为空！", "ab"},
        {QString("ab"), " x y ", IDOK, "", "xy"},
        {std::nullopt, "新列", IDOK, "", "新列"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Confirm(c.initial, c.typed);
        EXPECT_EQ(outcome.result, c.result) << c.typed.toStdString();
        EXPECT_EQ(outcome.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.typed.toStdString();
        EXPECT_EQ(outcome.text, c.text) << c.typed.toStdString();
    }
}

}  // namespace
