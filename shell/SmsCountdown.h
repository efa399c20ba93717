#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QString>

class QAbstractButton;

// The resend countdown of a code-request button: disabled and showing the
// seconds left, once a second, until it offers "点击获取" again. Dialogs
// differ in the last number they show before the button comes back.
class SmsCountdown : public QObject {
public:
    static constexpr int kSeconds = 120;

    // format holds "%1" for the seconds left.
    SmsCountdown(QAbstractButton* button, const char* format, int lastShown);

    void Start();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Show() const;

    QAbstractButton* m_button;
    QString m_format;
    int m_lastShown;
    int m_left = kSeconds;
    QBasicTimer m_timer;
};
