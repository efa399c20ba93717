#include "CBrantwellSysApp.h"

#include "CAboutDlg.h"
#include "CBrantwellSysDoc.h"
#include "CCUpdateDlg.h"
#include "CDlgLoginUser.h"
#include "CMainFrame.h"
#include "ServiceAddresses.h"
#include "ShellGlobals.h"
#include "ShellMessages.h"
#include "UpdateReply.h"

#include <AppMainWindow.h>
#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <CSkinImageCache.h>
#include <Globals.h>
#include <NamedMutex.h>
#include <PostedMessage.h>
#include <ServiceRoot.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {

// The registry key of the framework's profile settings, kept as the
// organisation under which QSettings stores them.
const char kProfileKey[] = "应用程序向导生成的本地应用程序";

bool IsKeyN(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_N;
    default: return false;
    }
}

}  // namespace

CBrantwellSysApp::CBrantwellSysApp() {
    QCoreApplication::setApplicationName(QStringLiteral("BrantwellSys"));
    qApp->installEventFilter(this);
}

CBrantwellSysApp::~CBrantwellSysApp() = default;

int CBrantwellSysApp::Run() {
    const int exitCode = InitInstance() ? QApplication::exec() : 0;
    return ExitInstance(exitCode);
}

bool CBrantwellSysApp::InitInstance() {
    bool anotherInstance = false;
    g_InstanceMutex = CreateNamedMutex(QStringLiteral("BrantwellSys"), anotherInstance);
    if (anotherInstance) return false;
    g_AppUtility.SetScale(QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 96.0);

    const ServiceAddresses addresses = LoadServiceAddresses(GetProgramFolder());
    SetServiceRoot(addresses.serviceRoot);
    SetUpdateServiceAddress(addresses.updateService);

    if (!CheckVersion() || !SignIn()) return false;

    QCoreApplication::setOrganizationName(QString::fromUtf8(kProfileKey));
    CSkinImageCache::GetInstance()->SetFolder(GetProgramFolder() + QLatin1String("Images/MainFrame/"));

    CreateMainFrame();
    if (g_RestartRequested) {
        CPostedMessageEvent restart(WM_RESTART_APP, 0, 0);
        QCoreApplication::sendEvent(m_pMainWnd.get(), &restart);
        return false;
    }
    m_pMainWnd->showMaximized();
    return true;
}

QString CBrantwellSysApp::GetProgramFolder() { return CAppUtility::GetModuleFolder(QStringLiteral("BrantwellSys")); }

void CBrantwellSysApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.exec();
}

// Without an answer the program cannot know whether it may run; a required
// update runs the update dialog, which ends the process once the installer
// started, and otherwise ends start-up.
bool CBrantwellSysApp::CheckVersion() {
    const QString reply = g_ServiceClient.QueryUpdateVersion(CServiceClient::GetClientVersion());
    if (reply.isEmpty()) {
        AppMessageBox(nullptr, QStringLiteral("连接失败:请检查您的网络连接"), MB_OK);
        return false;
    }
    const UpdateReply update = UpdateReply::Parse(reply);
    g_AppUtility.m_strUpdateSizeMB = update.sizeText;
    if (!update.IsRequired()) return true;
    AppMessageBox(nullptr, QStringLiteral("检测到新版本,需进行更新!"), MB_OK);
    g_AppUtility.m_strUpdateVersion = update.updateVersionText;
    CCUpdateDlg dlgUpdate(1);
    if (dlgUpdate.DoModal() != IDOK) CCUpdateDlg::CancelDownload();
    return false;
}

bool CBrantwellSysApp::SignIn() {
    CDlgLoginUser dlgLogin;
    m_bSignedIn = dlgLogin.DoModal() == IDOK;
    return m_bSignedIn;
}

// The document first: its construction loads the reference data; the frame
// holds it and stays hidden until start-up shows it.
void CBrantwellSysApp::CreateMainFrame() {
    m_pMainWnd = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
    SetAppMainWindow(m_pMainWnd.get());
}

// Only a run that signed someone in signs out: a second instance or a start
// that ended before the sign-in has no one to sign out and must not wait for
// the service on its way out.
int CBrantwellSysApp::ExitInstance(int exitCode) {
    m_pMainWnd.reset();
    if (m_bSignedIn) g_ServiceClient.Logout(g_CurrentUser.uid);
    CSkinImageCache::ReleaseInstance();
    return exitCode;
}

// Ctrl+N would start a new document, which the program never wants. The
// shortcut override is accepted as well, so that no shortcut takes the key.
bool CBrantwellSysApp::eventFilter(QObject* watched, QEvent* event) {
    if (IsKeyN(event) && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
