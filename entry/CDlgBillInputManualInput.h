#pragma once

#include <CGdipButton.h>
#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QKeyEvent;

// "手动录入": the user picks an invoice type and types its fields into a form
// built from the type's configured field list, required fields marked with a
// red "*". "确 定" checks the typed values and sends them: key fields of a
// verifiable type go to a capture worker, any other type is stored at once
// with its values as a JSON text. The inputs are then emptied and the dialog
// stays open for the next invoice. Mode 1 serves the purchase entry view,
// mode 2 a reimbursement form's invoice list (a ManualInputFormOpener).
class CDlgBillInputManualInput : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 335,
        IDC_STATIC_TYPE = 1199,
        IDC_COMBO_TYPE = 1200,
        IDC_BTN_EXIT = 1166,
        IDC_BTN_OK = 1167,
        IDC_BTN_CLEAR = 1168,
    };
    // Ids of the run-time controls: the inputs count up from the first one,
    // and only the first fifty report their changes; stars count up from
    // theirs, and only the first twenty-one are drawn red.
    enum : int {
        kFirstInputId = 12020,
        kLastNotifyingInputId = 12069,
        kFirstStarId = 13000,
        kLastRedStarId = 13020,
        kLabelId = 65535,
    };
    enum : int { kModePurchase = 1, kModeForm = 2 };

    CDlgBillInputManualInput();
    ~CDlgBillInputManualInput() override;

    // Runs the dialog; it only ends with IDCANCEL.
    int DoModal();

    QWidget* m_pParentView = nullptr;
    int m_nOrgId = 0;
    int m_nMode = kModePurchase;
    QList<QWidget*> m_vecInputCtrl;
    QList<QWidget*> m_vecLabel;
    QList<QWidget*> m_vecStar;
    QStringList m_vecCtrlId;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnCbnSelchangeType();
    void OnBnClickedOK();
    void OnBnClickedClear();
    void OnBnClickedExit();

private:
    void OnInitDialog();
    void BuildFieldForm();
    void DestroyFieldControls();
    void CreateInput(const FieldItem& field, int y);
    void CreateStar(int id, int y);
    void OnCtlColor(QLabel& control) const;
    void PlaceButtons(int y);
    void OnEnChange(int id);
    void UpdateButtons();
    void EnableSendAndClear(bool enabled);
    void ClearInputs();

    static bool IsOneOf(int type, std::initializer_list<int> types);
    static bool GetsInput(int type, const FieldItem& field);
    static bool HasStar(int type, const FieldItem& field);
    const InvoiceTypeFields* SelectedType() const;
    static QString InputText(const QWidget* input);

    // Sending; each is true once the invoice went out, false when a check
    // failed or the service refused it (the inputs are then kept).
    bool SendKeyFields(const InvoiceTypeFields& type);
    bool SendTypedValues(const InvoiceTypeFields& type);
    InvoiceKeyFields CollectKeyFields(const InvoiceTypeFields& type) const;
    bool StartKeyFieldWorker(int type, const InvoiceKeyFields& record);
    // The first failed check's message; empty when every check passed.
    static QString CheckKeyFields(int type, const InvoiceKeyFields& record);
    // The first required input that is empty or malformed; empty when none.
    QString CheckTypedValues(const InvoiceTypeFields& type) const;
    bool StoreTypedValues(int type, const QString& billingDate, const QString& amount, const QString& val);
    void ShowError(const QString& text);

    int m_nClientWidth = 0;
    int m_nLabelHeight = 0;
    int m_nLeft = 0;        // where the captions end and the inputs begin
    int m_nInputWidth = 0;
    QLabel m_staticType;
    QComboBox m_comboType;
    CGdipButton m_btnOK;
    CGdipButton m_btnClear;
    CGdipButton m_btnExit;
};
