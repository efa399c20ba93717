/*
 * Checks the message box helper by driving real modal boxes. ShowAndAct queues an action, opens
 * the box and returns the helper's result; the action clicks a button or dismisses the box. The
 * tests then compare the returned Windows-style codes and the window caption.
 */
#include <AppMessageBox.h>
#include <QtPrinters.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the message box once it is shown, then returns what the helper gave.
int ShowAndAct(unsigned type, const std::function<void(QMessageBox*)>& act, QString* caption = nullptr,
               const QString& asked = QString::fromLatin1(kProductDisplayName)) {
    // Queued before the box opens because AppMessageBox blocks until it is answered; the timer
    // then fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (caption != nullptr) *caption = box->windowTitle();
        act(box);
    });
    return AppMessageBox(nullptr, QString::fromUtf8("确定删除吗?"), type, asked);
}

std::function<void(QMessageBox*)> Click(QMessageBox::StandardButton button) {
    // The button is captured by value, since the returned function outlives this call.
    return [button](QMessageBox* box) { box->button(button)->click(); };
}

}  // namespace

TEST(AppMessageBox, ReturnsTheButtonPressedUnderTheProductCaption) {
    QString caption;
    EXPECT_EQ(ShowAndAct(MB_OK | MB_ICONERROR, Click(QMessageBox::Ok), &caption), IDOK);
    EXPECT_EQ(caption, "Corvanta");
    EXPECT_EQ(ShowAndAct(MB_OK, Click(QMessageBox::Ok), &caption, QString::fromLatin1(kApplicationTitle)), IDOK);
    EXPECT_EQ(caption, "BrantwellSys");

    const std::tuple<unsigned, QMessageBox::StandardButton, int> cases[] = {
        {MB_OKCANCEL, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES},
        {MB_YESNO, QMessageBox::No, IDNO},
        {MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL},
    };
    for (const auto& [type, button, expected] : cases) EXPECT_EQ(ShowAndAct(type, Click(button)), expected) << type;
}

TEST(AppMessageBox, ClosingTheBoxGivesTheSafeAnswer) {
    // Dismisses the box without pressing a button.
    const auto close = [](QMessageBox* box) { box->reject(); };
    EXPECT_EQ(ShowAndAct(MB_OKCANCEL, close), IDCANCEL);
    // With no Cancel button to fall back on, dismissal counts as No.
    EXPECT_EQ(ShowAndAct(MB_YESNO, close), IDNO);
}
