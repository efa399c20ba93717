#pragma once

#include <CGdipButton.h>
#include <CPageBillInputShowImage.h>
#include <OrgRecords.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// The right pane of the form-template page: the chosen template's type and
// switches with a drawn preview of the form they give, and "保存". It edits a
// copy; nothing changes in the client until the service took the save.
class CViewReimbursetemplateList : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 564 };
    enum : int {
        IDC_CHECK_BARCODE = 1747,
        IDC_GROUP_SETTINGS = 1750,
        IDC_GROUP_PREVIEW = 1751,
        IDC_BTN_SAVE = 1752,
        IDC_COMBO_TYPE = 1753,
        IDC_STATIC_TYPE = 1754,
        IDC_CHECK_PAYEE = 1756,
        IDC_CHECK_SUBSIDY = 1757,
        IDC_CHECK_SIGNATURE = 1912,
    };

    explicit CViewReimbursetemplateList(QWidget* parent = nullptr);

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    void OnInitialUpdate();
    void ShowTemplate(BillTemplate billTemplate);
    void OnSave();

    BillTemplate m_template;
    QStringList m_templateTypes;
    CPageBillInputShowImage m_preview;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
    void DrawPreview();
    void OnSwitchClicked();
    void OnTypeChosen(int index);
    void ShowSubsidySwitch();

    QGroupBox m_groupSettings;
    QGroupBox m_groupPreview;
    QLabel m_staticType;
    QComboBox m_comboType;
    QCheckBox m_checkBarcode;
    QCheckBox m_checkSignature;
    QCheckBox m_checkPayee;
    QCheckBox m_checkSubsidy;
    CGdipButton m_btnSave;
    bool m_bInitialised = false;
};
