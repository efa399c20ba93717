#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <future>
#include <type_traits>
#include <utility>

// Qt hands posted events and queued calls to the receiving thread under its
// own lock, which ThreadSanitizer cannot see in a Qt that is not built for it.
// The sender raises this count with release order once it has made what it
// hands over, and the receiver reads it with acquire order before it reads
// that: the same order, shown to the checker. It orders nothing that Qt's lock
// does not already order.
inline std::atomic<unsigned> g_nPostedHandOffs{0};
inline void MarkHandOff() { g_nPostedHandOffs.fetch_add(1, std::memory_order_release); }
inline void SeeHandOff() { g_nPostedHandOffs.load(std::memory_order_acquire); }

// A window message as workers post it to their views: a message number with
// two parameters. Views receive it in event() or customEvent().
class CPostedMessageEvent : public QEvent {
public:
    CPostedMessageEvent(unsigned message, quintptr wParam, qintptr lParam);

    static QEvent::Type EventType();

    unsigned message() const {
        SeeHandOff();
        return m_message;
    }
    quintptr wParam() const {
        SeeHandOff();
        return m_wParam;
    }
    qintptr lParam() const {
        SeeHandOff();
        return m_lParam;
    }

private:
    unsigned m_message;
    quintptr m_wParam;
    qintptr m_lParam;
};

// Queues the message for the target's thread; safe to call from any thread.
// A target that is null is ignored.
void PostAppMessage(QObject* target, unsigned message, quintptr wParam = 0, qintptr lParam = 0);

// A call run on the context's thread once that thread's events come round,
// or never when the context is gone first: a queued invokeMethod whose hand-
// over ThreadSanitizer sees (see g_nPostedHandOffs), also when the call is
// dropped unrun. Safe to call from any thread.
template <typename Call>
class HandedOverCall {
public:
    explicit HandedOverCall(Call call) : m_call(std::move(call)) {}
    HandedOverCall(HandedOverCall&&) = default;
    ~HandedOverCall() { SeeHandOff(); }
    void operator()() {
        SeeHandOff();
        m_call();
    }

private:
    Call m_call;
};

template <typename Call>
void PostCall(QObject* context, Call call) {
    HandedOverCall<Call> handedOver(std::move(call));
    MarkHandOff();
    QMetaObject::invokeMethod(context, std::move(handedOver), Qt::QueuedConnection);
}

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
