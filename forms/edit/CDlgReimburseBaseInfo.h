#pragma once

#include <CDropComboBox.h>
#include <OrgRecords.h>
#include <ReimburseBillInfo.h>

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog in which a form is created or its base data changed: entry
// person, claimant, company, form template, year, month, name and barcode.
// It loads its reference lists itself when it opens and ends with OK only
// after the service accepted the form (createdBill or jumpBill); nBillId and
// strBillMonth are then valid.
class CDlgReimburseBaseInfo : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 338 };
    enum : int {
        IDC_GROUP_INPUTER = 1879,
        IDC_LABEL_INPUTER_ORG = 1880,
        IDC_STATIC_INPUTER_ORG = 1175,
        IDC_LABEL_INPUTER_DEPT = 1881,
        IDC_STATIC_INPUTER_DEPT = 1176,
        IDC_LABEL_INPUTER_NAME = 1882,
        IDC_STATIC_INPUTER_NAME = 1177,
        IDC_GROUP_REIMB = 1886,
        IDC_LABEL_REIMB_ORG = 1883,
        IDC_STATIC_REIMB_ORG = 1877,
        IDC_LABEL_REIMB_DEPT = 1884,
        IDC_STATIC_REIMB_DEPT = 1878,
        IDC_LABEL_REIMB_NAME = 1885,
        IDC_COMBO_REIMB_PERSON = 1180,
        IDC_GROUP_BILL = 1746,
        IDC_LABEL_COMPANY = 1891,
        IDC_COMBO_COMPANY = 1892,
        IDC_LABEL_TYPE = 1887,
        IDC_COMBO_TYPE = 1181,
        IDC_LABEL_YEAR = 1888,
        IDC_COMBO_YEAR = 1685,
        IDC_LABEL_MONTH = 1889,
        IDC_COMBO_MONTH = 1298,
        IDC_LABEL_NAME = 1890,
        IDC_EDIT_NAME = 1554,
        IDC_STATIC_EXISTS = 1572,
        IDC_LABEL_BARCODE = 1745,
        IDC_EDIT_BARCODE = 1723,
        IDC_BTN_OK = 1183,
        IDC_BTN_CANCEL = 1184,
    };
    enum : int { kMinBarcodeLength = 14, kMaxBarcodeLength = 25, kCompanyPrefixLength = 6 };

    explicit CDlgReimburseBaseInfo(QWidget* parent = nullptr);

    // IDOK once the service accepted the form, else IDCANCEL.
    int DoModal();

    // The name "<prefix-><claimant><month><type>", numbered in brackets one
    // above the highest number among the month's forms that contain it (a
    // form without a trailing number counts 1). An empty prefix adds no "-".
    static QString NumberedName(const QString& companyPrefix, const QString& claimant, const QString& month,
                                const QString& type, const QList<ReimburseBillInfo>& monthBills);

    void BuildDefaultName();
    // Enables the barcode for a template that has one and fetches it the
    // first time; a template without one empties and disables the box.
    void UpdateBarcode();
    void LayoutControls();
    // The company row is there with the cross-company switch on, or for a
    // form whose claimant belongs to another company than the form.
    bool HasCompanyRow() const;

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    int nEditMode = 0;
    QList<ReimburseBillInfo> vecMonthBills;
    ReimburseBillInfo billInfo;
    int nBillId = 0;
    QString strBillMonth;
    QList<OrgInfo> vecCompany;
    QList<DepartmentInfo> vecDepartment;
    QList<UserInfo> vecUser;
    QList<BillTemplate> vecTemplate;
    UserInfo userInputer;
    UserInfo userReimbPerson;
    OrgInfo orgReimb;
    BillTemplate curTemplate;
    QString strFormBarCode;
    QString strOldReimbPersonName;
    QString strOldTemplateName;
    OrgInfo orgOld;
    CDropComboBox comboReimbPerson;

public slots:
    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnCbnSelchangeCompany();
    void OnCbnSelchangeType();
    void OnCbnSelchangeReimbPerson();
    void OnCbnSelchangeYear();
    void OnCbnSelchangeMonth();
    void OnEnSetfocusName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void LoadReferenceLists();
    void FillBoxes();
    void SelectForModify();
    void SelectForCreate();
    QString DepartmentText(int depId) const;
    QString CompanyName(int orgId) const;
    // The user as claimant: stored with its company and department texts,
    // which the claimant group shows.
    void SetClaimant(const UserInfo& user);
    void SetCompany(int index);
    void SetCompanyOrFirst(int orgId);
    int CompanyIndex(int orgId) const;
    void SelectTemplate(int index);
    // The first refusal of what OK would send, or an empty text.
    QString InputProblem(const QString& barcode, const QString& name) const;
    bool IsChanged() const;
    QString InvoiceIds() const;
    int SendForm(const QString& name, const QString& barcode, const QString& year, const QString& month,
                 QString& message);
    void ShowError(const QString& text);

    QComboBox* m_comboCompany = nullptr;
    QComboBox* m_comboType = nullptr;
    QComboBox* m_comboYear = nullptr;
    QComboBox* m_comboMonth = nullptr;
    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editBarcode = nullptr;
    QLabel* m_staticExists = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
