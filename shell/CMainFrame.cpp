/*
 * Builds the main window around the document, keeps some keys away from the shortcuts, swaps the
 * work areas and ends or restarts the program. The constructor creates the view first, because the
 * shortcuts and the first update need it, and the status bar before that update, because
 * SetStatusText writes to its label. SwitchWorkArea hides what is there, then creates or refreshes
 * the area asked for inside the rectangle from WorkRect. Closing leads through closeEvent to
 * OnClose, and a restart is the same close followed by a new process.
 */
#include "CMainFrame.h"

#include "CBrantwellSysDoc.h"
#include "CBrantwellSysView.h"
#include "CDlgExpenseMgrWorkArea.h"
#include "CDlgExpenseWorkArea.h"
#include "FullDumpExceptionFilter.h"
#include "ShellGlobals.h"
#include "ShellMessages.h"
#include "ShellResources.h"
#include "ViewClassRegistry.h"

#include <CAppConfig.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>

namespace {

constexpr int kStatusBarId = 59393;
constexpr int kPrintCommand = 57607;
const QString kIdleText = QStringLiteral("就绪");

// The frame's shortcuts, by command.
struct Accelerator {
    QKeyCombination keys;
    int command;
};
// Print is the one entry that CreateAccelerators connects to a slot; the others become actions
// that carry a shortcut and a command number as object name.
const Accelerator kAccelerators[] = {
    {Qt::ControlModifier | Qt::Key_O, 57601},  // open
    {Qt::ControlModifier | Qt::Key_S, 57603},  // save
    {Qt::ControlModifier | Qt::Key_P, kPrintCommand},
    {Qt::ControlModifier | Qt::Key_Z, 57643},  // undo
    {QKeyCombination(Qt::Key_F6), 57680},      // next pane
};

// The keys that may reach the frame's shortcuts.
bool PassesToAccelerators(const QKeyEvent& key) {
    // Modifiers count for P alone, so Ctrl+A passes just as A does. Of the shortcuts in the table
    // above Ctrl+P passes; Ctrl+S, for example, falls to the default and is withheld by
    // eventFilter.
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Delete:
    case Qt::Key_A:
    case Qt::Key_E: return true;
    case Qt::Key_P: return key.modifiers().testFlag(Qt::ControlModifier);
    default: return false;
    }
}

}  // namespace

CMainFrame::CMainFrame(std::unique_ptr<CBrantwellSysDoc> document)
    : QMainWindow(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint),
      m_pDocument(std::move(document)) {
    InstallFullDumpExceptionFilter();
    EnsureShellResources();
    setWindowTitle(QStringLiteral("Corvanta"));
    // The size it has when maximised, so that it fills the screen also where
    // no window manager maximises it.
    setGeometry(DesktopWorkArea());
    OnCreateClient();
    CreateStatusBar();
    setWindowIcon(QIcon(QStringLiteral(":/ICON/128")));
    CreateAccelerators();
    // Installed on the application, the filter sees the events of other windows too, which is why
    // eventFilter compares the window.
    qApp->installEventFilter(this);
    m_pView->OnInitialUpdate();
}

CMainFrame::~CMainFrame() { qApp->removeEventFilter(this); }

// The crash handler replaces the report of the frame's creation.
void CMainFrame::OnCreateClient() {
    m_crashHandler.Install(QStringLiteral("BrantwellSys"));
    // The frame keeps ownership and passes a plain pointer. OnClose destroys the document while
    // the view still exists, so the view must not use it after that.
    m_pView = new CBrantwellSysView(m_pDocument.get(), this);
    setCentralWidget(m_pView);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(kStatusBarId));
    m_statusPane = new QLabel(kIdleText, bar);
    bar->addWidget(m_statusPane, 1);
}

void CMainFrame::SetStatusText(const QString& text, const QColor& colour) {
    m_statusPane->setText(text);
    QPalette palette = m_statusPane->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_statusPane->setPalette(palette);
}

void CMainFrame::CreateAccelerators() {
    for (const Accelerator& accelerator : kAccelerators) {
        auto* action = new QAction(this);
        action->setObjectName(QString::number(accelerator.command));
        action->setShortcut(QKeySequence(accelerator.keys));
        // IsFrameAccelerator searches this same action list, so a shortcut added to the frame here
        // is covered by the key filter as well.
        addAction(action);
        if (accelerator.command == kPrintCommand)
            connect(action, &QAction::triggered, m_pView, &CBrantwellSysView::OnFilePrint);
    }
}

bool CMainFrame::IsFrameAccelerator(const QKeyCombination& keys) const {
    for (const QAction* action : actions())
        if (action->shortcut() == QKeySequence(keys)) return true;
    return false;
}

// Any other key that would fire one of the frame's shortcuts goes to the
// focused widget as an ordinary key press instead.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends ShortcutOverride before it looks for a matching shortcut; accepting it makes Qt
    // deliver an ordinary key press. With Ctrl+S in an edit field the filter accepts, the save
    // action stays silent and the field gets the key.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (widget != nullptr && widget->window() == this && !PassesToAccelerators(*key) &&
            IsFrameAccelerator(key->keyCombination())) {
            key->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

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
    // A second close event must not run the shutdown again.
    if (m_bClosed) return;
    m_bClosed = true;
    g_InstanceMutex.reset();
    g_AppConfig.SaveOtherSettings();  // with the work area shown, opened first next time
    // From here on GetActiveDocument returns null and ShowChildView no longer registers views.
    m_pDocument.reset();
    QCoreApplication::quit();
}

// The lock is released by the close, so the new instance can start while this
// one is still on its way out.
long CMainFrame::OnRestartApp(quintptr, qintptr) {
    // close() delivers the close event before it returns, so OnClose has finished, settings
    // included, when the new process is started.
    close();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    return 0;
}

QRect CMainFrame::DesktopWorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The band between the toolbar and the status bar, in the frame's coordinates.
QRect CMainFrame::WorkRect() const {
    // Only the size of the desktop counts, as the result is relative to the frame. With 1920 by
    // 1040 and a status bar hint of 22 the top is 130, the bottom 1018 and the result (0, 130,
    // 1920, 888).
    const QRect desktop = DesktopWorkArea();
    const int top = int(desktop.height() / 8.0);
    const int bottom = desktop.height() - statusBar()->sizeHint().height();
    return QRect(0, top, desktop.width(), bottom - top);
}

QWidget* CMainFrame::GetWorkArea(int nArea) const {
    // The numbers must agree with SwitchWorkArea and with the area column of the toolbar's button
    // table.
    switch (nArea) {
    case 1: return m_pViewBillInputPurchase;
    case 2: return m_pViewBillManage;
    case 3: return m_pExpenseWorkArea;
    case 4: return m_pExpenseMgrWorkArea;
    case 5: return m_pViewUserManage;
    case 6: return m_pViewSystemSetting;
    case 8: return m_pViewReimApproval;
    default: return nullptr;
    }
}

void CMainFrame::SwitchWorkArea(int nArea, int /*nPrevious*/) {
    const QRect rcWork = WorkRect();
    // Hiding comes first and covers all areas, so an unknown number leaves the band empty.
    HideWorkAreas();
    switch (nArea) {
    case 1:
        // The function passed along runs when an existing view is shown again; a new view gets
        // OnInitialUpdate instead. Operation names are plain strings, so the compiler does not
        // notice a misspelt one.
        ShowChildView(m_pViewBillInputPurchase, "CViewBillInputPurchase", rcWork, [](QWidget* view) {
            CallViewOperation(view, "RefillList");
            view->setFocus();
        });
        break;
    case 2:
        ShowChildView(m_pViewBillManage, "CViewBillManage", rcWork, [](QWidget* view) {
            CallViewOperation(view, "ReloadTimeTreeAndList", QString(), QString(), QString(), QString());
            CallViewOperation(view, "LoadCustomFieldFilter");
            view->setFocus();
        });
        break;
    case 3: ShowSplitWorkArea(m_pExpenseWorkArea, rcWork); break;
    case 4: ShowSplitWorkArea(m_pExpenseMgrWorkArea, rcWork); break;
    case 5:
        ShowChildView(m_pViewUserManage, "CViewUserManage", rcWork,
                      [](QWidget* view) { CallViewOperation(view, "RefreshUserList"); });
        break;
    case 6:
        g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId);
        ShowChildView(m_pViewSystemSetting, "CViewSystemSetting", rcWork,
                      [](QWidget* view) { CallViewOperation(view, "ShowScanSetPage"); });
        break;
    case 8:
        ShowChildView(m_pViewReimApproval, "CViewReimApproval", rcWork,
                      [](QWidget* view) { CallViewOperation(view, "ReloadTree"); });
        break;
    default: break;
    }
}

void CMainFrame::HideWorkAreas() {
    if (m_pViewBillInputPurchase != nullptr) m_pViewBillInputPurchase->hide();
    if (m_pViewBillManage != nullptr) m_pViewBillManage->hide();
    if (m_pExpenseWorkArea != nullptr) {
        m_pExpenseWorkArea->hide();
        // Called at each switch once the area exists, even if it was hidden already, so it has to
        // bear repeated calls.
        m_pExpenseWorkArea->OnHideWorkArea();
    }
    if (m_pExpenseMgrWorkArea != nullptr) {
        m_pExpenseMgrWorkArea->OnHideWorkArea();
        m_pExpenseMgrWorkArea->hide();
    }
    if (m_pViewUserManage != nullptr) m_pViewUserManage->hide();
    if (m_pViewSystemSetting != nullptr) m_pViewSystemSetting->hide();
    if (m_pViewReimApproval != nullptr) {
        CallViewOperation(m_pViewReimApproval, "ResetPanes");
        m_pViewReimApproval->hide();
    }
}

// A view made on first use gets the work rectangle only through its place;
// the approval view is also constructed with it.
void CMainFrame::ShowChildView(QWidget*& view, const char* className, const QRect& rcWork,
                               const std::function<void(QWidget*)>& refresh) {
    if (view != nullptr) {
        view->setGeometry(rcWork);
        view->show();
        refresh(view);
        return;
    }
    view = CreateViewObject(QString::fromLatin1(className), this, rcWork);
    if (m_pDocument) m_pDocument->AddView(view);  // so that FindView reaches it
    view->setGeometry(rcWork);
    // The place is set beforehand, so the view's first update already sees its final size.
    CallViewOperation(view, "OnInitialUpdate");
    view->show();
}

// Children of the frame placed in its own coordinates: window systems do
// not let a program place windows of its own on the screen.
template <typename Area>
void CMainFrame::ShowSplitWorkArea(Area*& area, const QRect& rcWork) {
    if (area != nullptr) {
        area->setGeometry(rcWork);
        area->OnShowWorkArea();
        area->show();
        return;
    }
    // QRect::right() and bottom() name the last pixel inside, so one is added to get the edges:
    // (0, 130, 1920, 888) gives 1919 and 1017, passed as 1920 and 1018.
    area = new Area(rcWork.left(), rcWork.top(), rcWork.right() + 1, rcWork.bottom() + 1);
    area->Create(this);
    area->setGeometry(rcWork);
    area->show();
}
