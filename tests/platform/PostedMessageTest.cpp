/*
 * Checks two ways for a worker thread to reach the UI thread: posting a message and going on, or
 * running a function there and waiting for its result. Posted messages sit in the queue until the
 * receiving thread processes its events, and the waiting call cannot finish before the UI loop
 * turns. The tests themselves run on the UI thread, so they have to pump events at the right
 * moment.
 */
#include <PostedMessage.h>

#include <WaitUntil.h>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

class MessageSink : public QObject {
public:
    struct Received {
        unsigned message;
        quintptr wParam;
        qintptr lParam;
        QThread* thread;
    };
    QList<Received> received;

protected:
    void customEvent(QEvent* event) override {
        // The type is checked before the cast, because other custom events would arrive here too.
        if (event->type() != CPostedMessageEvent::EventType()) return;
        const auto* message = static_cast<CPostedMessageEvent*>(event);
        received.append({message->message(), message->wParam(), message->lParam(), QThread::currentThread()});
    }
};

}  // namespace

TEST(PostedMessage, WorkerMessagesArriveInOrderOnTheTargetThread) {
    MessageSink sink;
    QThread* worker = QThread::create([&sink] {
        PostAppMessage(&sink, 0x0400 + 7, 11, -22);
        PostAppMessage(&sink, 1231);
        PostAppMessage(nullptr, 1);  // ignored
    });
    worker->start();
    // This wait does not run the event loop, so the messages stay queued until processEvents below
    // and the list is touched by one thread alone.
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    QCoreApplication::processEvents();

    ASSERT_EQ(sink.received.size(), 2);
    EXPECT_EQ(sink.received[0].message, 0x0407u);
    EXPECT_EQ(sink.received[0].wParam, 11u);
    EXPECT_EQ(sink.received[0].lParam, -22);
    EXPECT_EQ(sink.received[1].message, 1231u);
    EXPECT_EQ(sink.received[0].thread, QCoreApplication::instance()->thread());
}

TEST(PostedMessage, RunOnUiThreadRunsThereAndReturnsTheResult) {
    EXPECT_EQ(RunOnUiThread([] { return 5; }), 5);  // directly on the UI thread

    std::atomic<QThread*> ranOn{nullptr};
    std::atomic<int> result{0};
    QThread* worker = QThread::create([&] {
        result = RunOnUiThread([&] {
            ranOn = QThread::currentThread();
            return 42;
        });
    });
    worker->start();
    // The UI thread must keep its loop running while the worker waits on it.
    ASSERT_TRUE(WaitUntil([worker] { return worker->isFinished(); }));
    delete worker;
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(ranOn.load(), QCoreApplication::instance()->thread());
}
