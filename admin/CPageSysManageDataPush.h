#pragma once

#include "CSettingsPage.h"

#include <CDlgWaitingImg.h>
#include <CGdipButton.h>

#include <QString>

#include <thread>

class QLineEdit;
class QPushButton;

// The tab "数据推送": how much of the invoice data the service pushes to the
// organisation's own system (a level 0 to 3 from three chained switches),
// whether pictures go with it, and where to. A save with push on runs on a
// worker behind the waiting dialog; the worker only reports, and the page
// applies a success to the configuration on its own thread.
class CPageSysManageDataPush : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 550 };
    enum : int {
        IDC_BTN_SAVE = 1700,
        IDC_EDIT_LINK = 1704,
        IDC_CHECK_IMAGE = 1705,
        IDC_STATIC_LINK = 1706,
        IDC_CHECK_PUSH = 1710,
        IDC_BTN_SAMPLE = 1744,
        IDC_CHECK_AUTO_PUSH = 1866,
        IDC_CHECK_FAILED_PUSH = 1867,
    };
    // Posted by the save worker to the page; wParam: the number of the save.
    enum : unsigned { WM_PUSH_SAVED = 1251 };
    enum : int { SAVE_REFUSED = 2, SAVE_DONE = 3 };

    CPageSysManageDataPush();

    void RefreshPage();
    void OnPushSwitchClicked();
    void OnAutoPushClicked();
    void OnSampleDownload();
    void OnSave();

    static void SavePushWorkerProc(CPageSysManageDataPush* page, unsigned saveNumber);

protected:
    void OnInitDialog() override;
    void customEvent(QEvent* event) override;

private:
    void CreateControls();
    void FinishEarlierSave();
    void SaveOnUiThread();
    void SaveBehindWaitingDialog();
    // Applies the worker's result of that save, once, if it is the latest.
    void ApplySaveResult(unsigned saveNumber);
    void ApplySavedValues();

    QLineEdit* m_editLink = nullptr;
    QPushButton* m_btnSample = nullptr;
    CGdipButton m_btnSave;
    int m_nSetId = 0;
    int m_nUid = 0;
    int m_nOpenPush = 0;
    int m_nImgPush = 0;
    QString m_strPushLink;
    int m_nSaveResult = 0;
    QString m_strSaveMsg;
    unsigned m_nSaveNumber = 0;
    bool m_bResultPending = false;
    CDlgWaitingImg m_waitDlg;
    // Declared last: joined (by its destructor) before the members the
    // worker uses go.
    std::jthread m_saveWorker;
};
