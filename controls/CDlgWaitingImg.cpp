/*
 * Runs a frameless picture window as a modal wait. exec() sizes and centres it and starts the
 * picture and a 100 ms timer before entering the modal loop, and stops both afterwards, so each
 * run begins afresh. The timer ends the loop once busy reads 0; ESC and the close command both go
 * through StopWaiting().
 */
#include "CDlgWaitingImg.h"

#include <AppMessageBox.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimerEvent>

namespace {

constexpr int kWidth = 108;
constexpr int kHeight = 114;
constexpr int kBusyCheckMs = 100;

// The picture ships beside the program, whatever the current folder is.
QString WaitingImagePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Images/MainFrame/WaitingImage.gif");
}

}  // namespace

CDlgWaitingImg::CDlgWaitingImg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_picture(this) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_picture.setObjectName(QStringLiteral("1630"));
    m_picture.setToolTip(QString::fromUtf8("ESC键：退出等待状态"));
}

int CDlgWaitingImg::exec() {
    OnInitDialog();
    const int result = QDialog::exec();
    m_timerBusy.stop();
    m_picture.StopAnimation();
    return result;
}

void CDlgWaitingImg::OnInitDialog() {
    resize(kWidth, kHeight);
    const QRect owner = parentWidget() ? parentWidget()->window()->geometry() : screen()->availableGeometry();
    // rect() starts at 0,0, so its centre is half the window's size: 108 x 114 gives (53, 56), and
    // an owner centre of (399, 299) puts the corner at (346, 243).
    move(owner.center() - rect().center());
    m_picture.setGeometry(0, 0, kWidth, kHeight);
    if (m_picture.LoadFile(WaitingImagePath())) m_picture.Start();
    // A worker that finished before exec() is still noticed, at the first tick.
    m_timerBusy.start(kBusyCheckMs, Qt::PreciseTimer, this);
}

void CDlgWaitingImg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerBusy.timerId() && m_nBusy == 0) {
        m_nWaiting = 0;
        done(IDOK);
    }
    QDialog::timerEvent(event);
}

void CDlgWaitingImg::StopWaiting() {
    // Busy is left alone, as the worker may still be running when exec() returns.
    m_nWaiting = 0;
    done(IDCANCEL);
}

void CDlgWaitingImg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: StopWaiting(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: break;  // Enter never ends the wait
    default: QDialog::keyPressEvent(event); return;
    }
    event->accept();
}

// The window's close command: the worker must learn that nobody waits any
// more, as with ESC.
void CDlgWaitingImg::reject() { StopWaiting(); }
