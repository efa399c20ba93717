#pragma once

#include <QMainWindow>

#include <memory>

class CBrantwellSysDoc;

// The program's only top-level window, caption-less and maximised, holding
// the document for the whole run. Closing it releases the single-instance
// lock, writes the settings that belong to the close, destroys the document
// and ends the event loop; WM_RESTART_APP closes it the same way and starts
// the program again.
//
// For now a plain frame: it shows who signed in and the status bar; the
// toolbar and the work areas come with their own issue.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(std::unique_ptr<CBrantwellSysDoc> document);
    ~CMainFrame() override;

    CBrantwellSysDoc* GetActiveDocument() const { return m_pDocument.get(); }

    long OnRestartApp(quintptr wParam, qintptr lParam);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnClose();

    std::unique_ptr<CBrantwellSysDoc> m_pDocument;
    bool m_bClosed = false;
};
