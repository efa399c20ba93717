#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;

// The program's start-up and shut-down on the QApplication that main() made:
// InitInstance runs the start-up sequence (single instance, screen scale,
// version check, sign-in, the document's reference-data load, the main
// frame); ExitInstance signs the user out and releases what start-up took.
// While it exists it swallows Ctrl+N everywhere in the program.
class CBrantwellSysApp : public QObject {
    Q_OBJECT
public:
    CBrantwellSysApp();
    ~CBrantwellSysApp() override;

    // True when the main frame is shown; false when the program is to end.
    bool InitInstance();
    // Returns the exit code it is given, the event loop's.
    int ExitInstance(int exitCode);
    // InitInstance, the event loop when it succeeded, ExitInstance.
    int Run();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    // The running executable's folder, ending in a separator.
    static QString GetProgramFolder();
    // The framework's About command: the about box, modally.
    static void OnAppAbout();

protected:
    // The key filter.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CheckVersion();
    bool SignIn();
    void CreateMainFrame();

    std::unique_ptr<CMainFrame> m_pMainWnd;
    bool m_bSignedIn = false;
};
