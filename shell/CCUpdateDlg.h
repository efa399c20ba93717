#pragma once

#include <QDialog>

#include <thread>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Downloads the installer of the newer version into the private temporary
// folder, shows the progress and starts the installer; once it started, the
// user is signed out and the process ends at once with exit code 0, without
// closing the frame. A download that did not arrive whole, or an installer
// that could not be started, is shown and the dialog stays open. With
// automatic start the download begins at once and only the close box is
// left. Controls carry their control ids as object names.
class CCUpdateDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 470,
        IDC_BTN_UPGRADE = 1,
        IDC_BTN_EXIT = 2,
        IDC_EDIT_NOTES = 1390,
        IDC_PROGRESS = 1391,
        IDC_STATIC_PROGRESS = 1392,
    };
    enum : int { TIMER_PROGRESS = 2016 };

    explicit CCUpdateDlg(int nAutoStart, QWidget* parent = nullptr);
    // Waits for a download still running; after CancelDownload it stops at
    // its next piece.
    ~CCUpdateDlg() override;

    // IDCANCEL when the user closed it.
    int DoModal();
    // Called by every caller whose dialog ended without IDOK: the download
    // stops and its worker ends quietly.
    static void CancelDownload();

    // Kind 1: the progress text, at most 100 per cent; kind 2: start the
    // installer.
    void OnProgress(int nKind, float fPercent);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void OnInitDialog();
    void OnBnClickedUpgrade();
    void StartDownload();
    static void DownloadWorker(CCUpdateDlg* dlg, const QString& target);
    void OnDownloadFinished(bool complete);
    void ShowDownloadedShare();
    void StartInstaller();
    void ShowFailure(const QString& text);
    QString InstallerPath() const;

    int m_nAutoStart;
    std::thread m_worker;
    int m_nProgressTimer = 0;
    QPlainTextEdit* m_editNotes = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_staticProgress = nullptr;
    QPushButton* m_btnUpgrade = nullptr;
    QPushButton* m_btnExit = nullptr;
};
