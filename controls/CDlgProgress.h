#pragma once

#include <QBasicTimer>
#include <QDialog>
#include <QString>

#include <atomic>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;

// The modal progress dialog shown while a worker processes a counted list of
// items. The worker never touches the dialog's controls: it stores a range, a
// position and two lines of text, and the dialog's 50 ms timer copies them
// into the controls. The dialog ends with IDOK 500 ms after the position
// reached the upper bound, and with IDCANCEL when the user presses "取  消",
// closes the window, or the worker calls Finish.
//
// Worker convention: Start(true), SetRange(0, count), SetTitleText(name);
// for each item test IsRunning() first and stop when it is false, then after
// item i call SetPos(i + 1) and SetDetailText(...); on an error call Finish()
// and return. The owner starts the worker, runs exec() and treats IDOK as
// completion. The dialog must outlive the worker (owners keep it as a member).
class CDlgProgress : public QDialog {
    Q_OBJECT
public:
    explicit CDlgProgress(QWidget* parent = nullptr);

    // Any thread, before, while or after the dialog runs.
    void Start(bool showCancel);
    void SetRange(int lower, int upper);
    // The position and the count line are kept only while running, so that a
    // worker that was stopped in the middle of an item cannot leave them behind
    // for the next use.
    void SetPos(int position);
    void SetTitleText(QString text);
    void SetDetailText(QString text);
    bool IsRunning() const { return m_bRunning; }
    // Ends the dialog with IDCANCEL without waiting for it; a finish before
    // the dialog is shown ends it as soon as it is.
    void Finish();

    int exec() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void OnFinishPosted();

private:
    void OnInitDialog();
    void OnBnClickedCancel();
    // Shows the values; true when the position shown has reached the end.
    bool UpdateControls();
    void ResetValues();  // the caller holds m_mutex

    QLabel* m_staticTitle;
    QLabel* m_staticDetail;
    QProgressBar* m_progress;
    QPushButton* m_btnCancel;

    std::atomic<int> m_nLower{0};
    std::atomic<int> m_nUpper{100};
    std::atomic<int> m_nPos{0};
    std::atomic<bool> m_bShowCancel{false};
    std::atomic<bool> m_bRunning{true};

    // Guards the texts, the writes of the position against a stop, and the
    // hand-over of a finish to the shown dialog.
    std::mutex m_mutex;
    QString m_strTitle;
    QString m_strDetail;
    bool m_bShown = false;           // between the start and the end of exec()
    bool m_bFinishRequested = false; // a finish posted to the shown dialog
    bool m_bFinishPending = false;   // a finish that came before the dialog was shown
    bool m_bEndedSinceStart = false; // the use begun by the last Start() is over

    QBasicTimer m_timerUpdate;
    QBasicTimer m_timerEnd;
};
