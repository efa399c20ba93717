#include "CMainFrame.h"

#include "CBrantwellSysDoc.h"
#include "ShellGlobals.h"
#include "ShellMessages.h"
#include "ShellResources.h"

#include <CAppConfig.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>

CMainFrame::CMainFrame(std::unique_ptr<CBrantwellSysDoc> document)
    : QMainWindow(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint),
      m_pDocument(std::move(document)) {
    EnsureShellResources();
    // The size it has when maximised, so that it fills the screen also where
    // no window manager maximises it.
    setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    setWindowTitle(QStringLiteral("Corvanta"));
    setWindowIcon(QIcon(QStringLiteral(":/ICON/128")));
    statusBar()->showMessage(QStringLiteral("就绪"));
    const QStringList signedIn{g_CurrentUser.name, g_CurrentUser.orgName, g_CurrentUser.department};
    auto* welcome = new QLabel(signedIn.join(QStringLiteral("  ·  ")), this);
    welcome->setAlignment(Qt::AlignCenter);
    setCentralWidget(welcome);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::event(QEvent* event) {
    if (event->type() == CPostedMessageEvent::EventType()) {
        const auto* message = static_cast<CPostedMessageEvent*>(event);
        if (message->message() == WM_RESTART_APP) {
            OnRestartApp(message->wParam(), message->lParam());
            return true;
        }
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    OnClose();
    event->accept();
}

void CMainFrame::OnClose() {
    if (m_bClosed) return;
    m_bClosed = true;
    g_InstanceMutex.reset();
    g_AppConfig.SaveOtherSettings();  // with the work area shown, opened first next time
    m_pDocument.reset();
    QCoreApplication::quit();
}

// The lock is released by the close, so the new instance can start while this
// one is still on its way out.
long CMainFrame::OnRestartApp(quintptr, qintptr) {
    close();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    return 0;
}
