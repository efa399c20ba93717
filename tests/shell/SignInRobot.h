#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Signs in as soon as the sign-in dialog is the active modal window: types
// the mobile number and password and presses the sign-in button, once.
class SignInRobot : public QObject {
public:
    SignInRobot(const QString& mobile, const QString& password);
    bool HasSignedIn() const { return m_bDone; }

private:
    void Poll();

    QString m_strMobile;
    QString m_strPassword;
    QTimer m_timer;
    bool m_bDone = false;
};
