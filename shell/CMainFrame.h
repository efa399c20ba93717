#pragma once

#include <CCrashHandler.h>

#include <QMainWindow>

#include <functional>
#include <memory>

class CBrantwellSysDoc;
class CBrantwellSysView;
class CDlgExpenseMgrWorkArea;
class CDlgExpenseWorkArea;
class QLabel;

// The program's only top-level window: caption-less and maximised, the main
// view with the toolbar at the top, one work area below it and a one-pane
// status bar. It holds the document for the whole run. Each work area is
// created when first shown and afterwards only hidden, moved, shown and
// refreshed. Closing the frame releases the single-instance lock, writes the
// other settings (with the work area shown, opened first next time),
// destroys the document and ends the event loop; WM_RESTART_APP closes it
// the same way and starts the program again. Of the key presses only Enter,
// Page Up, Page Down, Delete, A, E and Ctrl+P reach the frame's own
// shortcuts.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(std::unique_ptr<CBrantwellSysDoc> document);
    ~CMainFrame() override;

    CBrantwellSysDoc* GetActiveDocument() const { return m_pDocument.get(); }
    CBrantwellSysView* GetActiveView() const { return m_pView; }

    // Shows the work area of the number (1 purchase entry, 2 ledger, 3 my
    // forms, 4 form review, 5 users, 6 settings, 8 approval; any other shows
    // none); the previous number is not used.
    void SwitchWorkArea(int nArea, int nPrevious);
    // The work area of the number; null until first shown.
    QWidget* GetWorkArea(int nArea) const;
    // The text of the status bar's one pane.
    void SetStatusText(const QString& text, const QColor& colour);

    long OnRestartApp(quintptr wParam, qintptr lParam);

    // The desktop's work area, which the frame and its bars are laid out in.
    static QRect DesktopWorkArea();

    QWidget* m_pViewBillInputPurchase = nullptr;
    QWidget* m_pViewBillManage = nullptr;
    CDlgExpenseWorkArea* m_pExpenseWorkArea = nullptr;
    CDlgExpenseMgrWorkArea* m_pExpenseMgrWorkArea = nullptr;
    QWidget* m_pViewUserManage = nullptr;
    QWidget* m_pViewSystemSetting = nullptr;
    QWidget* m_pViewReimApproval = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCreateClient();
    void CreateStatusBar();
    void CreateAccelerators();
    void OnClose();
    QRect WorkRect() const;
    void HideWorkAreas();
    void ShowChildView(QWidget*& view, const char* className, const QRect& rcWork,
                       const std::function<void(QWidget*)>& refresh);
    template <typename Area>
    void ShowSplitWorkArea(Area*& area, const QRect& rcWork);
    bool IsFrameAccelerator(const QKeyCombination& keys) const;

    std::unique_ptr<CBrantwellSysDoc> m_pDocument;
    CCrashHandler m_crashHandler;
    CBrantwellSysView* m_pView = nullptr;
    QLabel* m_statusPane = nullptr;
    bool m_bClosed = false;
};
