#pragma once

#include "InvoiceCheckAndValues.h"

#include <CGdipButton.h>
#include <CPageBillInputShowImage.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CTabCtrl.h>
#include <CToolTipCtrl.h>
#include <InvoiceInfo.h>
#include <InvoicePictureTabs.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>

class CRawImage;

class CViewExpenseManageCheckResult;
class CViewExpenseManageList;
class ReviewKeyFilter;

// The reviewer's window on one invoice of the form under review: its
// original picture, drawn picture, check voucher and attachments, the
// service's automatic checks and the main values, and the per-invoice
// verdict (pass, reject with a reason, ignore a warning). The review list
// owns it, shows it on a row and hands it every newly selected row; the
// verdicts go into the list's copy of the form until the form's verdict
// is sent.
class CDlgExpenseManageInvoiceReject : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 377 };
    enum : int {
        IDC_STATIC_POSITION = 1309,
        IDC_EDIT_INFO = 1308,
        IDC_BTN_MORE_INFO = 1384,
        IDC_BTN_ROTATE_LEFT = 1507,
        IDC_BTN_ROTATE_RIGHT = 1508,
        IDC_BTN_ZOOM_IN = 1621,
        IDC_BTN_ZOOM_OUT = 1622,
        IDC_BTN_ZOOM_RESET = 1623,
        IDC_TAB_PICTURES = 1714,
        IDC_GROUP_CHECK = 1686,
        IDC_RICHEDIT_CHECK = 1687,
        IDC_STATIC_IGNORE = 1694,
        IDC_STATIC_OLD_REASON = 1292,
        IDC_EDIT_OLD_REASON = 1296,
        IDC_STATIC_REASON = 1293,
        IDC_EDIT_REASON = 1300,
        IDC_BTN_PREV = 1692,
        IDC_BTN_NEXT = 1693,
        IDC_BTN_SAVE_AS = 1690,
        IDC_BTN_PRINT = 1691,
        IDC_BTN_REJECT = 1294,
        IDC_BTN_PASS = 1295,
        IDC_BTN_EXIT = 1297,
    };
    enum : int { ID_CHECK_FIRST = 54200, ID_CHECK_LAST = 54215 };
    // The show mode of the review, which offers the ignore link.
    static constexpr int kReviewMode = 2;

    // The owner is the review list (or the approval list, which never shows
    // it); the dialog is a window of the owner's window.
    explicit CDlgExpenseManageInvoiceReject(QWidget* pOwner);
    ~CDlgExpenseManageInvoiceReject() override;

    void ShowInvoice(InvoiceInfo invoice, int nPosition, int nCount, QList<InvoiceInfo> formInvoices);

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

public slots:
    void OnBnClickedRotateLeft() { OnRotate(false); }
    void OnBnClickedRotateRight() { OnRotate(true); }
    void OnBnClickedZoomIn() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::In); }
    void OnBnClickedZoomOut() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::Out); }
    void OnBnClickedZoomReset() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::Restore); }
    void OnBnClickedPrevPage() { StepRow(-1); }
    void OnBnClickedNextPage() { StepRow(1); }
    void OnBnClickedMoreInfo() { m_checks.OnBnClickedMoreInfo(); }
    void OnTcnSelchangeTab() { m_pictureTabs.OnTcnSelchangeTab(); }
    void OnEnChangeReason() { UpdateVerdictButtons(); }
    void OnBnClickedReject();
    void OnBnClickedPass();
    void OnStnClickedIgnore();
    // Save and print the picture of the selected tab.
    void OnBnClickedSaveAs();
    void OnBnClickedPrint();
    void OnBnClickedExit();

public:
    void UpdateVerdictButtons();
    void OnRotate(bool right);

    CPageBillInputShowImage m_pageImage;
    CPageBillInputShowVirtualImage m_pageVirtual;
    InvoiceInfo m_invoice;
    QList<QList<QPair<QString, QString>>> m_goodsRows;
    QList<InvoiceInfo> m_invoiceGroup;
    QRect m_rcPicture;
    CGdipButton m_btnRotateLeft, m_btnRotateRight, m_btnReject, m_btnExit, m_btnPass;
    CGdipButton m_btnZoomIn, m_btnZoomOut, m_btnZoomReset;
    CToolTipCtrl m_tipKeys, m_tipText;
    int m_nShowMode = 0;
    CRawImage* m_pPrintImage = nullptr;  // the page being printed, while "打印" runs
    bool m_bWarningIgnored = false;
    CGdipButton m_btnSaveAs, m_btnPrint;
    CGdipButton m_btnPrevPage, m_btnNextPage;
    QMap<QString, CPageBillInputShowImage*> m_attachmentPages;
    QFont m_fontPosition, m_fontInfo, m_fontReason;
    CTabCtrl m_tab;
    QLabel m_staticPosition;
    QLabel m_staticOldReason, m_staticReason;
    QLineEdit m_editOldReason, m_editReason;
    // The check results, the main values and their controls.
    InvoiceCheckAndValues m_checks;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void CreateControls();
    void ConnectCommands();
    void AddKeyHints();
    void SizeAndLayout();
    void LayoutControls(const QRect& client);
    void CreateFonts(const QRect& client);
    void SetUpTabs();
    void LoadButtonPictures();
    void ShowTemporaryOriginal();

    void ShowPosition(int nPosition, int nCount);
    void EnablePaging();
    void GatherInvoiceGroup(const QList<InvoiceInfo>& formInvoices);
    std::pair<QString, int> AttachmentPicture(const QString& id) const;
    void ShowPictures();
    // The picture of the invoice itself; false when it shows none.
    bool LoadOwnPicture();
    void StepRow(int step);
    void OnKey(int key);
    void FocusRotateOver(const QPoint& global);
    void StayOnTopWhile(Qt::ApplicationState state);

    // Writes the check list the service returned after an ignored warning.
    void TakeIgnoredChecks(const QList<CheckItem>& checks, InvoiceInfo& invoice) const;
    // The service's ignore of the selected check; false after its message.
    bool IgnoreSelectedWarning(QList<CheckItem>& checks);
    int ListRowOf(int id) const;
    CViewExpenseManageList* List() const;
    CViewExpenseManageCheckResult* Verdict() const;
    void HandVerdictPane(bool browsed) const;

    static InvoicePictureTabs::Side ReviewSide(CDlgExpenseManageInvoiceReject* dialog);

    QPointer<QWidget> m_pOwner;
    QRect m_rcPage;
    InvoicePictureTabs m_pictureTabs;
    ReviewKeyFilter* m_pKeys = nullptr;
};
