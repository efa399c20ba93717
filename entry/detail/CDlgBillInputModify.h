#pragma once

#include "CDlgBillInputModifyEdit.h"
#include "InvoiceDetailDialog.h"

#include <QList>
#include <QMap>
#include <QPushButton>
#include <QString>

class QKeyEvent;

// "修改发票信息", the entry-side invoice detail dialog: one invoice that is
// still being entered (from the purchase list, source 1, or from a form that
// can still be changed, source 2) with its pictures on the left, its check
// results and field editor on the right, and the commands along the bottom.
// The opener sets the members of its source, runs DoModal and reads back
// m_curInvoice (the invoice shown last) and m_nSaveResult.
class CDlgBillInputModify : public InvoiceDetailDialog<CPageBillInputShowVirtualImage> {
    Q_OBJECT
public:
    enum : int { IDD = 337, IDR_ACCELERATOR = 531 };
    enum : int {
        IDC_TAB_PICTURES = 1171,
        IDC_GROUP_CHECK = 1172,
        IDC_BTN_SAVE_AUDIT = 1173,
        IDC_BTN_CANCEL = 1174,
        IDC_BTN_ZOOM_IN = 1339,
        IDC_BTN_ZOOM_OUT = 1340,
        IDC_BTN_ROTATE_180 = 1341,
        IDC_BTN_ROTATE_RIGHT = 1342,
        IDC_BTN_ROTATE_LEFT = 1344,
        IDC_BTN_PREV = 1382,
        IDC_BTN_NEXT = 1383,
        IDC_RICHEDIT_CHECK = 1509,
        IDC_BTN_SAVE_AS = 1573,
        IDC_BTN_RESTORE = 1617,
        IDC_BTN_IGNORE_WARNING = 1682,
    };
    static constexpr unsigned WM_ADD_ANNEX = 0x4da;
    static constexpr unsigned WM_FORM_SHORTCUT = 0x4dc;

    explicit CDlgBillInputModify(QWidget* parent = nullptr);

    // OnInitDialog, then the modal loop; IDOK or IDCANCEL.
    int DoModal() override;

    bool OnInitDialog();
    long OnFormShortcut(quintptr wParam, qintptr lParam);
    long OnAddAnnex(quintptr wParam, qintptr lParam);

    // Picture tabs.
    bool LoadInvoicePicture(bool failurePicture) { return m_pictureTabs.LoadInvoicePicture(failurePicture); }
    void LoadAttachmentTabs() { m_pictureTabs.LoadAttachmentTabs(); }
    void OnTcnSelchangingTab(int leaving) { m_nPrevTab = leaving; }
    void OnBnClickedZoomIn() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::In); }
    void OnBnClickedZoomOut() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::Out); }
    void OnBnClickedRestore() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::Restore); }
    void OnBnClickedRotateRight() { m_pictureTabs.OnRotate(true); }
    void OnBnClickedRotateLeft() { m_pictureTabs.OnRotate(false); }
    void OnBnClickedRotate180() { m_pictureTabs.OnRotate180(); }

    // Check-result panel.
    void ShowCheckDetail(CheckItem check) override;
    void SetCheckTextColor(COLORREF colour) { m_checkPanel.SetTextColor(colour); }

    void OnBnClickedCancel();

    // Saving. The outcome says where a save stopped and how the request
    // whose code decides was answered.
    struct SaveOutcome {
        enum Request { None, Verify, Other, Reimb, Subsidy };
        Request request = None;
        int code = 0;
        QString message;
        bool mandatoryMissing = false;
        bool verifiable = false;
    };
    void OnBnClickedSaveAndAudit();
    // The quiet save before a step to another invoice.
    SaveOutcome SaveInvoiceEdits();
    bool IsInvoiceEdited() const;
    void OnBnClickedIgnoreWarning();
    void OnBnClickedSaveAs();
    void OnBnClickedPrev();
    void OnBnClickedNext();

    // The navigation list of the source; null for another source.
    const QList<InvoiceInfo>* NavigationList() const;
    bool PreviousAllowed() const;
    bool NextAllowed() const;

protected:
    void customEvent(QEvent* event) override;
    bool PreTranslateMessage(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectCommands();
    void AddKeyHints();
    void DecideEditable();
    void PlaceControls();
    void LoadButtonImages();
    void UpdateSaveButton();
    void ChooseFirstTab(bool pictureLoaded);
    void UpdateNavigationButtons();
    void TranslateAccelerator(const QKeyEvent& key);
    std::pair<QString, int> AttachmentPicture(const QString& id);
    static InvoicePictureTabs::Side EntrySide(CDlgBillInputModify* dialog);
    SaveOutcome RunSave(bool interactive);
    bool TakeEditedValues(bool interactive, QString& fieldJson);
    bool MandatoryFieldEmpty(const InvoiceTypeFields& type) const;
    QString FieldJson(const InvoiceTypeFields& type, int previousType, bool interactive) const;
    QString TripJson();
    bool SaveCustomValues(int& code, QString& message);
    void SendRequests(bool interactive, const QString& fieldJson, const QString& tripJson, SaveOutcome& outcome);
    void ReportRefusal(const SaveOutcome& outcome);
    void ReloadNavigationList();
    bool SaveBeforeStep();
    void StepTo(int direction);

public:
    // Members, in their declared order, after the shared ones.
    double m_dScale = 1.0;
    InvoiceInfo m_loadedInvoice;
    QList<InvoiceInfo> m_invoices;
    QList<InvoiceInfo> m_formInvoices;
    int m_bEditable = 0;
    int m_bVerifyOnSave = 1;
    int m_nBillId = 0;
    int m_nReimType = 2;
    int m_nStateFilter = 0;
    int m_nPrevTab = 0;
    CGdipButton m_btnSaveAudit, m_btnCancel;
    CDlgBillInputModifyEdit m_dlgEdit;
    QPushButton m_btnRotate180;
    QString m_strExamineState, m_strCollectionType;
    int m_nPage = 0, m_nPageLength = 0;
    int m_nTotal = 0, m_nTotalPage = 0;
    int m_nSaveResult = 0;
    int m_nOrgId = 0;
    QMap<QString, int> m_formSort;

private:
    bool m_bClosedAtStart = false;
};
