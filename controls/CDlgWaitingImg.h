#pragma once

#include "CPictureEx.h"

#include <QBasicTimer>
#include <QDialog>

#include <atomic>

// The small modal window shown while a worker runs a slow operation: an
// animated picture on a transparent window, closed as soon as the worker
// reports that it is done, or by the user with ESC.
//
// The owner, the worker and the dialog share two flags and nothing else:
// the owner sets waiting and busy to 1, starts the worker and runs exec();
// the worker returns at once when waiting is 0 at its start, stops early when
// it becomes 0, and sets busy to 0 on every way out; the dialog's timer sees
// busy 0 and ends with IDOK. ESC and the window's close command clear waiting
// and end with IDCANCEL while the worker runs on. The dialog must outlive
// the worker (owners keep it as a member).
class CDlgWaitingImg : public QDialog {
    Q_OBJECT
public:
    explicit CDlgWaitingImg(QWidget* parent = nullptr);

    void SetWaiting(int waiting) { m_nWaiting = waiting; }
    int IsWaiting() const { return m_nWaiting; }
    void SetBusy(int busy) { m_nBusy = busy; }

    // IDOK when the worker ended, IDCANCEL when the user stopped waiting.
    int exec() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnInitDialog();
    void StopWaiting();

    std::atomic<int> m_nBusy{0};
    std::atomic<int> m_nWaiting{0};
    CPictureEx m_picture;
    QBasicTimer m_timerBusy;
};
