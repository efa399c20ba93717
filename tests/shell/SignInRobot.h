#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// Signs in as soon as the sign-in dialog is the active modal window: types
// the mobile number and password, sets both "remember" boxes when told how
// (else leaves them as shown), and presses the sign-in button, once.
class SignInRobot : public QObject {
public:
    SignInRobot(const QString& mobile, const QString& password, std::optional<bool> remember = {});
    bool HasSignedIn() const { return m_bDone; }
    // When the sign-in button was pressed, by QDateTime::currentMSecsSinceEpoch().
    qint64 PressedAt() const { return m_nPressedAt; }

private:
    void Poll();

    QString m_strMobile;
    QString m_strPassword;
    QTimer m_timer;
    std::optional<bool> m_remember;
    bool m_bDone = false;
    qint64 m_nPressedAt = 0;
};
