#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <future>
#include <type_traits>
#include <utility>

// A window message as workers post it to their views: a message number with
// two parameters. Views receive it in event() or customEvent().
class CPostedMessageEvent : public QEvent {
public:
    CPostedMessageEvent(unsigned message, quintptr wParam, qintptr lParam);

    static QEvent::Type EventType();

    unsigned message() const { return m_message; }
    quintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }

private:
    unsigned m_message;
    quintptr m_wParam;
    qintptr m_lParam;
};

// Queues the message for the target's thread; safe to call from any thread.
// A target that is null is ignored.
void PostAppMessage(QObject* target, unsigned message, quintptr wParam = 0, qintptr lParam = 0);

// Runs the function on the application's (user-interface) thread and waits for
// its result. Called on that thread it runs directly. A worker uses it only
// where it must ask the user, never while the user-interface thread waits on it.
template <typename Function>
auto RunOnUiThread(Function&& function) -> std::invoke_result_t<Function> {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) return function();
    // The answer travels back through a promise rather than only through the
    // queued call's own wait, so that thread checkers see the hand-over.
    using Result = std::invoke_result_t<Function>;
    std::promise<Result> answer;
    QMetaObject::invokeMethod(
        app,
        [&] {
            if constexpr (std::is_void_v<Result>) {
                function();
                answer.set_value();
            } else {
                answer.set_value(function());
            }
        },
        Qt::BlockingQueuedConnection);
    return answer.get_future().get();
}
