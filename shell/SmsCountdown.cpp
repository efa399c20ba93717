/*
 * Runs a one-second timer that rewrites the button's text until the count falls below the last
 * number to show, then enables the button again.
 */
#include "SmsCountdown.h"

#include <QAbstractButton>
#include <QTimerEvent>

SmsCountdown::SmsCountdown(QAbstractButton* button, const char* format, int lastShown)
    : QObject(button), m_button(button), m_format(QString::fromUtf8(format)), m_lastShown(lastShown) {}

void SmsCountdown::Start() {
    m_left = kSeconds;
    m_button->setEnabled(false);
    Show();
    m_timer.start(1000, this);
}

void SmsCountdown::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) return QObject::timerEvent(event);
    // With lastShown 1 the text runs from 120 down to 1, and the tick that reaches 0 brings the
    // button back.
    if (--m_left >= m_lastShown) return Show();
    m_timer.stop();
    m_button->setText(QStringLiteral("点击获取"));
    m_button->setEnabled(true);
}

void SmsCountdown::Show() const { m_button->setText(m_format.arg(m_left)); }
