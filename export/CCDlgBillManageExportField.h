#pragma once

#include <CListCtrlCl.h>
#include <FieldRecords.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QComboBox;
class QPushButton;

// "选择命名字段": per invoice type, the invoice fields that name exported
// files and their order. It edits the first naming template of the
// configuration in memory and saves it to the service; a cancel reloads the
// templates, which drops the edits.
class CCDlgBillManageExportField : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 370,
        IDC_COMBO_INVOICE_TYPE = 1272,
        IDC_LIST_AVAILABLE = 1273,
        IDC_LIST_CHOSEN = 1274,
        IDC_BTN_ADD = 1275,
        IDC_BTN_REMOVE = 1276,
        IDC_BTN_UP = 1277,
        IDC_BTN_DOWN = 1278,
        IDC_BTN_SAVE = 1,
        IDC_BTN_CANCEL = 2,
    };

    explicit CCDlgBillManageExportField(QWidget* parent = nullptr);

    // IDOK after a successful save, else IDCANCEL.
    int DoModal();

    CListCtrlCl m_listAvailable;
    CListCtrlCl m_listChosen;
    QComboBox* m_cmbInvoiceType;
    int32_t m_nNamingMode = 0;  // sent as isByGoodsExport: 0 custom, 1 default naming
    QStringList m_vecExtraKeys;
    QStringList m_vecExtraCaptions;
    QList<FieldItem> m_vecAvailable;

public slots:
    void reject() override;

private slots:
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnSave();
    void OnTypeChanged();

private:
    void CreateControls();
    void OnInitDialog();
    void SetUpList(CListCtrlCl& list);
    void FillTypeCombo();
    void FillAvailable();
    void FillChosen();
    void StoreChosen();
    void MoveChosenRow(int step);
    void SelectChosenRow(int row);
    void FitCaptionColumn(CListCtrlCl& list);
    bool HasNamingTemplate() const;
    int SelectedTypeCode() const;
    QPushButton* MakeButton(int id, const char* text, const QRect& rect);

    QList<QPushButton*> m_vecEditButtons;  // all but "取消": they need a naming template
};
