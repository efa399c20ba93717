#pragma once

#include "InvoiceDetailDialog.h"

#include <VirtualImageFile.h>

#include <QFont>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QStringList>

class CDC;
class CRawImage;
class QKeyEvent;

// "发票详情", the ledger-side invoice detail dialog: one invoice shown read-only
// (from the ledger list, source 3, or from a form that can no longer be
// changed, source 2) with its pictures, check results, re-check result, the
// form that holds it and its detail text; it steps through the opener's list,
// manages the invoice's attachments and draws the invoice into image files.
// The opener sets m_curInvoice, m_allInvoices, m_invoices and m_nSource and
// runs DoModal.
class CCDlgBillManageModify : public InvoiceDetailDialog<CPageBillManageShowVirtualImage> {
    Q_OBJECT
public:
    enum : int { IDD = 356, IDR_ACCELERATOR = 531 };
    enum : int {
        IDC_TAB_PICTURES = 1246,
        IDC_GROUP_CHECK = 1247,
        IDC_BTN_CLOSE = 1248,
        IDC_BTN_PRINT = 1249,
        IDC_EDIT_DETAIL = 1251,
        IDC_STATIC_RECHECK = 1349,
        IDC_BTN_ROTATE_RIGHT = 1410,
        IDC_BTN_ROTATE_LEFT = 1411,
        IDC_STATIC_FORM_NAME = 1506,
        IDC_BTN_PREV = 1515,
        IDC_BTN_NEXT = 1516,
        IDC_BTN_SAVE_AS = 1574,
        IDC_EDIT_FORM = 1606,
        IDC_BTN_ZOOM_IN = 1618,
        IDC_BTN_ZOOM_OUT = 1619,
        IDC_BTN_RESTORE = 1620,
        IDC_RICHEDIT_CHECK = 1683,
        IDC_BTN_IGNORE_WARNING = 1684,
        IDC_BTN_DELETE_ANNEX = 1927,
    };
    static constexpr unsigned WM_ADD_ANNEX_LEDGER = 0x4db;

    explicit CCDlgBillManageModify(QWidget* parent = nullptr);

    // OnInitDialog, then the modal loop; IDOK (Enter) or IDCANCEL.
    int DoModal() override;

    bool OnInitDialog();
    void OnBnClickedClose();

    // Picture tabs.
    bool LoadInvoicePicture() { return m_pictureTabs.LoadInvoicePicture(false); }
    void LoadAttachmentTabs();

    // Check-result panel.
    void ShowCheckDetail(CheckItem check) override;

    // The detail text, the drawn invoice files and the attachment commands.
    void ShowDetailText(InvoiceInfo invoice);
    void SetVirtualInvoice(InvoiceInfo invoice);
    // Draws m_drawInvoice into a bitmap of width × height and writes it
    // (format 1 JPEG of the quality, 2 PNG, 3 BMP); false when no file was
    // written. The client size is not used for the picture.
    bool DrawVirtualImageToFile(CDC* pDC, const QString& path, int format, int quality, int clientWidth,
                                int clientHeight, int width, int height);
    void OnBnClickedIgnoreWarning();
    void OnBnClickedSaveAs();
    // Printing the invoice, its voucher and its attachments; the drawn
    // invoice as a JPEG file at 300 dpi on its type's paper.
    void OnBnClickedPrint();
    void SaveVirtualImage(const QString& path, InvoiceInfo invoice);
    void OnBnClickedDeleteAnnex();
    long OnAddAnnexLedger(quintptr wParam, qintptr lParam);

    // Previous and next invoice of m_invoices.
    void OnBnClickedPrev();
    void OnBnClickedNext();
    bool PreviousAllowed() const;
    bool NextAllowed() const;

protected:
    void customEvent(QEvent* event) override;
    bool PreTranslateMessage(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectCommands();
    void AddKeyHints();
    void PlaceControls();
    void PlaceEdits();
    void LoadButtonImages();
    void ChooseFirstTab();
    void ShowRecheckResult();
    void ShowFormOfInvoice();
    void UpdateNavigationButtons();
    void Step(int direction);
    void RefreshAfterAnnexChange();
    void OnCtlColor(QLabel& control);
    void TranslateAccelerator(const QKeyEvent& key);
    // The client rectangle shrunk by 15 on every side.
    QRect ContentRect() const { return rect().adjusted(15, 15, -15, -15); }
    std::pair<QString, int> AttachmentPicture(const QString& id);
    void ShowDeleteAnnexFor(const QString& caption);
    static InvoicePictureTabs::Side LedgerSide(CCDlgBillManageModify* dialog);
    int LookUpPrintAnnexes(QStringList& remoteNames, QString& message) const;

public:
    // Members, in their declared order, after the shared ones.
    double m_fScale = 1.0;
    QFont m_font;
    bool m_bAllowIgnore = false;
    QList<InvoiceInfo> m_allInvoices;
    QList<InvoiceInfo> m_invoices;
    QMap<QString, QString> m_tabAnnexIds;
    CGdipButton m_btnPrint, m_btnClose;
    CGdipButton m_btnDeleteAnnex;
    CRawImage* m_pPrintImage = nullptr;
    QList<GoodsRow> m_drawGoodsRows;
    InvoiceInfo m_drawInvoice;
    VirtualPageData m_pageDraw;

    // The controls without members of their own in the template's classes.
    QLabel m_staticRecheck;
    QLabel m_staticFormName;
    QPlainTextEdit m_editForm;
    QPlainTextEdit m_editDetail;
};
