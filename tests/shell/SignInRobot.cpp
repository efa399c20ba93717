#include "SignInRobot.h"

#include <CDlgLoginUser.h>
#include <CGdipButton.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

SignInRobot::SignInRobot(const QString& mobile, const QString& password, std::optional<bool> remember)
    : m_strMobile(mobile), m_strPassword(password), m_remember(remember) {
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
    if (m_remember.has_value())
        for (int box : {CDlgLoginUser::IDC_CHECK_SAVE_USER, CDlgLoginUser::IDC_CHECK_SAVE_PWD})
            static_cast<QCheckBox*>(child(box))->setChecked(*m_remember);
    m_nPressedAt = QDateTime::currentMSecsSinceEpoch();
    QTest::mouseClick(child(CDlgLoginUser::IDC_BTN_LOGIN), Qt::LeftButton);
    // A sign-in that does not go through must not hold a test up.
    QTimer::singleShot(5000, dlg, &QDialog::reject);
}
