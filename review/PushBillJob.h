#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class CDlgWaitingImg;

// One push of a form to the organisation's receiver, run on a worker behind
// the title strip's waiting dialog. The worker and the strip share this
// object and nothing else: the worker writes the result here, and the strip,
// should it go first, detaches its dialog so that the worker no longer
// touches it.
class PushBillJob {
public:
    static constexpr int kPollIntervalMs = 3000;
    static constexpr int kFailuresToGiveUp = 3;

    PushBillJob(CDlgWaitingImg* waiting, int bid, bool asynchronous);

    // Starts the worker, which keeps the job alive until it ends.
    static void Start(const std::shared_ptr<PushBillJob>& job);
    void Detach();

    // 0 when the last call succeeded, else 1 with that call's message; read
    // once the worker ended.
    int Result() const;
    QString Error() const;
    bool Finished() const { return m_bFinished.load(); }

private:
    void Run();
    int Push(QString& message);
    bool IsStillWaiting() const;
    void EndWaiting();

    mutable std::mutex m_mutex;
    CDlgWaitingImg* m_pWaiting;
    const int m_nBid;
    const bool m_bAsynchronous;
    int m_nResult = 0;
    QString m_strError;
    QString m_strPushKey;
    std::atomic<bool> m_bFinished{false};
};
