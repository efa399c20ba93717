#pragma once

#include "CSettingsPage.h"

#include <CGdipButton.h>

#include <QString>

#include <initializer_list>
#include <utility>


// The page "本地扫描": the scanner settings of this computer, kept in the
// configuration object and the settings file. Only the choice between a
// direct scan and one through the scanner's own interface is offered; the
// other settings have hidden controls that carry their stored values
// through a save unchanged. "高级设置" opens the scanner's own settings.
class CPageSysManageScanSet : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 319 };
    enum : int {
        IDC_RADIO_DIRECT = 1035,
        IDC_RADIO_TWAIN = 1036,
        IDC_EDIT_BRIGHT = 1039,
        IDC_EDIT_CONTRAST = 1040,
        IDC_SPIN_BRIGHT = 1041,
        IDC_SPIN_CONTRAST = 1042,
        IDC_RADIO_BLACK_WHITE = 1043,
        IDC_RADIO_GREY = 1044,
        IDC_RADIO_COLOUR = 1045,
        IDC_RADIO_JPG = 1046,
        IDC_RADIO_TIF = 1047,
        IDC_RADIO_BMP = 1048,
        IDC_COMBO_RESOLUTION = 1049,
        IDC_COMBO_FILTER_COLOR = 1050,
        IDC_COMBO_ROTATE = 1051,
        IDC_CHECK_IMAGE_INVERT = 1052,
        IDC_CHECK_TWO_SIDED = 1053,
        IDC_CHECK_MANUSCRIPT_SIZE = 1054,
        IDC_CHECK_AUTO_ROTATE = 1055,
        IDC_CHECK_AUTO_RECOGNISE = 1056,
        IDC_CHECK_FILTER_BLANK = 1057,
        IDC_EDIT_IMAGE_PATH = 1091,
        IDC_BTN_BROWSE = 1092,
        IDC_BTN_SAVE = 1131,
        IDC_BTN_RESET = 1132,
        IDC_GROUP_IMAGE_TYPE = 1516,
        IDC_GROUP_BRIGHT = 1517,
        IDC_STATIC_BRIGHT = 1518,
        IDC_STATIC_CONTRAST = 1519,
        IDC_BTN_ADVANCED = 1697,
    };

    CPageSysManageScanSet();

    // Shows the configuration's scanner settings in the controls.
    void LoadScanSettings();

    void OnSave();
    void OnReset();
    void OnAdvancedSettings();

protected:
    void OnInitDialog() override;

private:
    void CreateControls();
    void CreateRadioGroup(std::initializer_list<std::pair<int, const char*>> radios, const QRect& first);
    void CreateChecks();
    void CreateValueEdits();
    void CreateCombos();
    void CreateGroupsAndButtons();
    void HideUnofferedControls();
    void SetRadioChoice(int firstId, int count, int value);
    int RadioChoice(int firstId) const;
    void SetComboIndex(int id, int index);
    int ComboIndex(int id) const;
    int EditNumber(int id) const;

    CGdipButton m_btnSave;
    CGdipButton m_btnReset;
    QString m_strImagePath;
};
