#include "PushBillJob.h"

#include <CDlgWaitingImg.h>
#include <CServiceClient.h>

#include <QThreadPool>

#include <chrono>
#include <thread>

PushBillJob::PushBillJob(CDlgWaitingImg* waiting, int bid, bool asynchronous)
    : m_pWaiting(waiting), m_nBid(bid), m_bAsynchronous(asynchronous) {}

void PushBillJob::Start(const std::shared_ptr<PushBillJob>& job) {
    QThreadPool::globalInstance()->start([job] { job->Run(); });
}

void PushBillJob::Detach() {
    const std::lock_guard lock(m_mutex);
    m_pWaiting = nullptr;
}

int PushBillJob::Result() const {
    const std::lock_guard lock(m_mutex);
    return m_nResult;
}

QString PushBillJob::Error() const {
    const std::lock_guard lock(m_mutex);
    return m_strError;
}

bool PushBillJob::IsStillWaiting() const {
    const std::lock_guard lock(m_mutex);
    return m_pWaiting != nullptr && m_pWaiting->IsWaiting() != 0;
}

// The result is written before busy goes off, which ends the dialog.
void PushBillJob::EndWaiting() {
    const std::lock_guard lock(m_mutex);
    if (m_pWaiting != nullptr) m_pWaiting->SetBusy(0);
    m_bFinished = true;
}

// A push already started completes its calls even when the user stopped
// waiting for it.
void PushBillJob::Run() {
    if (!IsStillWaiting()) {
        EndWaiting();
        return;
    }
    QString message;
    const int result = Push(message);
    {
        const std::lock_guard lock(m_mutex);
        m_strPushKey.clear();
        m_nResult = result == 0 ? 0 : 1;
        m_strError = result == 0 ? QString() : message;
    }
    EndWaiting();
}

// The code of the last call: the push itself, or the last progress query of
// an asynchronous push.
int PushBillJob::Push(QString& message) {
    QString key;
    int result = g_ServiceClient.PushDate(m_nBid, m_bAsynchronous ? 1 : 0, key, message);
    if (!m_bAsynchronous || result != 0) return result;
    {
        const std::lock_guard lock(m_mutex);
        m_strPushKey = key;
    }
    int failures = 0;
    for (;;) {
        bool done = false;
        result = g_ServiceClient.ReimbillPushProcess(key, done, message);
        failures = result != 0 ? failures + 1 : 0;
        if (failures >= kFailuresToGiveUp) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollIntervalMs));
        if (done) return result;
    }
}
