#include "CDlgProgress.h"

#include "DialogUnits.h"

#include <AppMessageBox.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

#include <utility>

namespace {

constexpr int kUpdateMs = 50;
constexpr int kEndDelayMs = 500;

}  // namespace

CDlgProgress::CDlgProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_staticTitle(new QLabel(this)),
      m_staticDetail(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_btnCancel(new QPushButton(QString::fromUtf8("取  消"), this)) {
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    setObjectName(QStringLiteral("515"));
    resize(DialogUnitsToPixels(0, 0, 381, 54).size());
    m_staticTitle->setObjectName(QStringLiteral("1548"));
    m_staticTitle->setGeometry(DialogUnitsToPixels(7, 7, 367, 8));
    m_progress->setObjectName(QStringLiteral("1547"));
    m_progress->setGeometry(DialogUnitsToPixels(7, 19, 367, 14));
    m_progress->setTextVisible(false);
    m_staticDetail->setObjectName(QStringLiteral("1549"));
    m_staticDetail->setGeometry(DialogUnitsToPixels(7, 36, 318, 8));
    m_btnCancel->setObjectName(QStringLiteral("1561"));
    m_btnCancel->setGeometry(DialogUnitsToPixels(339, 33, 35, 14));
    m_btnCancel->setAutoDefault(false);  // Enter must not press it
    connect(m_btnCancel, &QPushButton::clicked, this, &CDlgProgress::OnBnClickedCancel);
}

void CDlgProgress::Start(bool showCancel) {
    {
        std::lock_guard lock(m_mutex);
        m_bFinishPending = false;
        m_bEndedSinceStart = false;
    }
    m_bShowCancel = showCancel;
    m_bRunning = true;
}

void CDlgProgress::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
}

void CDlgProgress::SetPos(int position) {
    std::lock_guard lock(m_mutex);
    if (m_bRunning) m_nPos = position;
}

void CDlgProgress::SetTitleText(QString text) {
    std::lock_guard lock(m_mutex);
    m_strTitle = std::move(text);
}

void CDlgProgress::SetDetailText(QString text) {
    std::lock_guard lock(m_mutex);
    if (m_bRunning) m_strDetail = std::move(text);
}

// The position goes first, so that the timer never sees an old position
// against the reset upper bound.
void CDlgProgress::ResetValues() {
    m_nPos = 0;
    m_nUpper = 100;
    m_nLower = 0;
    m_bShowCancel = false;
    m_strTitle.clear();
    m_strDetail.clear();
}

void CDlgProgress::Finish() {
    // Under the lock so that the initialisation of a dialog being shown
    // cannot set the running flag again after it.
    std::lock_guard lock(m_mutex);
    m_bRunning = false;
    ResetValues();
    if (m_bShown) {
        m_bFinishRequested = true;
        QMetaObject::invokeMethod(this, "OnFinishPosted", Qt::QueuedConnection);
    } else if (!m_bEndedSinceStart) {
        m_bFinishPending = true;  // a late finish of a use that is over is dropped
    }
}

void CDlgProgress::OnFinishPosted() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_bShown || !m_bFinishRequested) return;  // posted to an earlier use
        m_bFinishRequested = false;
    }
    done(IDCANCEL);
}

int CDlgProgress::exec() {
    OnInitDialog();
    const int result = QDialog::exec();
    m_timerUpdate.stop();
    m_timerEnd.stop();
    std::lock_guard lock(m_mutex);
    m_bShown = false;
    m_bFinishRequested = false;
    m_bEndedSinceStart = true;
    return result;
}

void CDlgProgress::OnInitDialog() {
    bool finished = false;
    {
        std::lock_guard lock(m_mutex);
        m_bShown = true;
        finished = std::exchange(m_bFinishPending, false);
        m_bFinishRequested = finished;
        if (!finished) m_bRunning = true;
    }
    if (finished) QMetaObject::invokeMethod(this, "OnFinishPosted", Qt::QueuedConnection);
    UpdateControls();
    m_timerUpdate.start(kUpdateMs, Qt::PreciseTimer, this);
}

// Position and end are read once: a worker that reaches the end between two
// reads would otherwise end the dialog with the bar short of full.
bool CDlgProgress::UpdateControls() {
    const int upper = m_nUpper;
    const int position = m_nPos;
    m_progress->setRange(m_nLower, upper);
    m_progress->setValue(position);
    m_btnCancel->setVisible(m_bShowCancel);
    std::lock_guard lock(m_mutex);
    m_staticTitle->setText(m_strTitle);
    m_staticDetail->setText(m_strDetail);
    return position >= upper;
}

void CDlgProgress::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerUpdate.timerId()) {
        if (UpdateControls()) {
            m_timerUpdate.stop();
            m_timerEnd.start(kEndDelayMs, Qt::PreciseTimer, this);
        }
    } else if (event->timerId() == m_timerEnd.timerId()) {
        m_timerEnd.stop();
        {
            std::lock_guard lock(m_mutex);
            ResetValues();
        }
        done(IDOK);
    }
    QDialog::timerEvent(event);
}

void CDlgProgress::OnBnClickedCancel() {
    {
        std::lock_guard lock(m_mutex);
        m_bRunning = false;
        ResetValues();
    }
    done(IDCANCEL);
}

// The window's close command ends with IDCANCEL and tells the worker to stop;
// unlike "取  消" it leaves the range, position and texts as they are.
void CDlgProgress::reject() {
    m_bRunning = false;
    done(IDCANCEL);
}

void CDlgProgress::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: event->accept(); return;  // neither ends the dialog
    default: QDialog::keyPressEvent(event);
    }
}

// A thin border, as the window has no frame of its own.
void CDlgProgress::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
