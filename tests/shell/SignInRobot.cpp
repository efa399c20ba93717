#include "SignInRobot.h"

#include <CDlgLoginUser.h>
#include <CGdipButton.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

SignInRobot::SignInRobot(const QString& mobile, const QString& password)
    : m_strMobile(mobile), m_strPassword(password) {
    connect(&m_timer, &QTimer::timeout, this, &SignInRobot::Poll);
    m_timer.start(20);
}

void SignInRobot::Poll() {
    auto* dlg = qobject_cast<CDlgLoginUser*>(QApplication::activeModalWidget());
    if (dlg == nullptr || !dlg->isVisible()) return;
    m_timer.stop();
    m_bDone = true;
    const auto child = [dlg](int id) { return dlg->findChild<QWidget*>(QString::number(id)); };
    QTest::keyClicks(child(CDlgLoginUser::IDC_EDIT_MOBILE), m_strMobile);
    QTest::keyClicks(child(CDlgLoginUser::IDC_EDIT_PASSWORD), m_strPassword);
    QTest::mouseClick(child(CDlgLoginUser::IDC_BTN_LOGIN), Qt::LeftButton);
    // A sign-in that does not go through must not hold a test up.
    QTimer::singleShot(5000, dlg, &QDialog::reject);
}
