#pragma once

#include "CSettingsPage.h"

#include <CGdipButton.h>

// A settings page with four switches of the organisation's invoice entry
// and form settings. The settings view creates it hidden and never shows
// it; the invoice-check page edits the same switches.
class CPageSysManageBillInputSet : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 321 };
    enum : int {
        IDC_CHECK_SUCCESS_CLEAR = 1061,
        IDC_CHECK_ERROR_AGAIN = 1062,
        IDC_BTN_SAVE = 1135,
        IDC_BTN_RESET = 1136,
        IDC_CHECK_PAYEE = 1497,
        IDC_CHECK_SUBSIDY_TICKET = 1499,
    };

    CPageSysManageBillInputSet();

    void RefreshPage() {}
    // Only the two entry switches show the stored values again.
    void OnBnClickedReset();
    void OnBnClickedSave();

protected:
    void OnInitDialog() override;

private:
    CGdipButton m_btnSave;
    CGdipButton m_btnReset;
};
