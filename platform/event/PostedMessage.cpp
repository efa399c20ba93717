/*
 * Carries a message number and two parameters to another thread as a Qt event of one registered
 * type.
 */
#include "PostedMessage.h"

CPostedMessageEvent::CPostedMessageEvent(unsigned message, quintptr wParam, qintptr lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CPostedMessageEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostAppMessage(QObject* target, unsigned message, quintptr wParam, qintptr lParam) {
    if (target == nullptr) return;
    auto* event = new CPostedMessageEvent(message, wParam, lParam);
    // Must come after the event is filled and before it is posted, or the count would not cover
    // its fields.
    MarkHandOff();
    QCoreApplication::postEvent(target, event);
}
