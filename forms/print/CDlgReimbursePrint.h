#pragma once

#include <CDlgWaitingImg.h>
#include <FieldRecords.h>
#include <InvoiceInfo.h>
#include <InvoicePreview.h>

#include <QDialog>
#include <QList>
#include <QMap>

#include <thread>

class CListCtrlCl;
class CPageBillInputShowImage;
class QCheckBox;
class QGroupBox;
class QPushButton;
struct NMHEADER;
struct NMITEMACTIVATE;
struct NMLISTVIEW;

// The choice of what of one form is printed: the form table, the detail
// sheet and any of the form's entries (invoices, attachments, check
// vouchers), with a preview of the selected entry. It prints nothing: after
// "打印" the caller reads the two flags and the checked entries.
class CDlgReimbursePrint : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 521,
        IDC_GROUP_PARTS = 1577,
        IDC_CHECK_MAIN = 1584,
        IDC_CHECK_DETAIL = 1585,
        IDC_CHECK_ANNEX = 1586,
        IDC_CHECK_VOUCHER = 1613,
        IDC_CHECK_EINVOICE = 1676,
        IDC_GROUP_LIST = 1580,
        IDC_LIST = 1582,
        IDC_BTN_PRINT = 1575,
        IDC_BTN_CANCEL = 1576,
    };
    static constexpr unsigned WM_PRINT_PREVIEW_READY = 0x4d9;
    static const QString kVoucherKind;

    explicit CDlgReimbursePrint(QWidget* parent = nullptr);
    ~CDlgReimbursePrint() override;

    // The form's entries as the service lists them, each invoice's bound
    // attachments behind it; every invoice with a voucher gets its check
    // voucher entry directly behind it.
    void SetData(const QList<InvoiceInfo>& entries);
    int DoModal();

    static bool IsAnnex(const InvoiceInfo& entry);
    static bool IsVoucher(const InvoiceInfo& entry);
    static bool IsEInvoice(const InvoiceInfo& entry);
    // The entries with a check voucher behind every entry that has one.
    static QList<InvoiceInfo> WithVouchers(const QList<InvoiceInfo>& entries);

    int nListSource = 2;
    QList<InvoiceInfo> vecItems;
    int nAnnexCount = 0, nEInvoiceCount = 0, nVoucherCount = 0;
    int nAnnexChecked = 0, nEInvoiceChecked = 0, nVoucherChecked = 0;
    QList<TitleFieldInfo> vecColumns;
    QMap<QString, int> mapSort;
    InvoiceInfo invCurrent;
    QString strPreviewPath;
    int nPreviewResult = 0;
    bool bPrintMainTable = false, bPrintDetailTable = false;
    QList<InvoiceInfo> vecSelected;
    CDlgWaitingImg dlgWaiting;

    CListCtrlCl& List() { return *m_list; }
    CPageBillInputShowImage& PreviewPane() { return *m_pageImage; }

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void PlaceWindow();
    void LayoutControls();
    void InitList();
    void FillRows();
    void AddRow(const InvoiceInfo& entry);
    QString CellText(const InvoiceInfo& entry, const QString& key, int row) const;

    void OnBnClickedPrint();
    void OnBnClickedAnnex() { OnPartClicked(m_checkAnnex, &IsAnnex, nAnnexCount, nAnnexChecked); }
    void OnBnClickedVoucher() { OnPartClicked(m_checkVoucher, &IsVoucher, nVoucherCount, nVoucherChecked); }
    void OnBnClickedEInvoice() { OnPartClicked(m_checkEInvoice, &IsEInvoice, nEInvoiceCount, nEInvoiceChecked); }
    void OnPartClicked(QCheckBox* box, bool (*ofKind)(const InvoiceInfo&), int count, int& checked);
    void OnNMClickList(const NMITEMACTIVATE& item);
    void OnHdnItemclick(const NMHEADER& header);
    void OnLvnItemchangedList(const NMLISTVIEW& change);
    void OnLvnColumnclickList(const NMLISTVIEW& column);
    void OnWmPrintPreviewReady(quint64 serial, int result);

    void CountCheckedRows();
    void SetPartBoxes();
    void SetPartsThreeState(bool on);
    void UpdateHeaderCheck();
    void SortWorker();

    QGroupBox* m_groupParts = nullptr;
    QGroupBox* m_groupList = nullptr;
    QCheckBox* m_checkMain = nullptr;
    QCheckBox* m_checkDetail = nullptr;
    QCheckBox* m_checkAnnex = nullptr;
    QCheckBox* m_checkVoucher = nullptr;
    QCheckBox* m_checkEInvoice = nullptr;
    QPushButton* m_btnPrint = nullptr;
    QPushButton* m_btnCancel = nullptr;
    CListCtrlCl* m_list = nullptr;
    CPageBillInputShowImage* m_pageImage = nullptr;
    bool m_bInitialised = false;
    std::jthread m_sortThread;
    // Last: no preview download outlives the dialog's members.
    InvoicePreview m_preview;
};
