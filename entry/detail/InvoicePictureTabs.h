#pragma once

#include "RemotePicture.h"

#include <CTabCtrl.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QMap>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

class CPageBillInputShowImage;
class QAbstractButton;
class QWidget;

// The picture side of both invoice detail dialogs: the tabs "原始图片",
// "虚拟图片", "查验凭证", one per attachment and "添加附件", the download
// and conversion of every picture through the one download file, the tab
// change, and the zoom and turn commands. The two dialogs differ only in what
// the side plugs in; the pages and the invoice are the dialog's members.
class InvoicePictureTabs {
public:
    struct Side {
        // The remote name and the angle of the attachment with the id text.
        std::function<std::pair<QString, int>(const QString& id)> attachmentPicture;
        // Whether the tab "添加附件" ends the tabs of the shown invoice.
        std::function<bool()> offersAddAttachment;
        // Posted to the dialog when "添加附件" is chosen.
        unsigned addAttachmentMessage = 0;
        // The service's input type of the invoice's own picture, sent with its angle.
        std::function<int()> angleInputType;
        // Told the caption of the selected tab after a change (the ledger
        // side's delete-attachment button), and each attachment tab made.
        std::function<void(const QString& caption)> tabShown;
        std::function<void(const QString& caption, const QString& id)> attachmentTabMade;
        // After a rebuild the tabs take the focus and the dialog is repainted.
        bool focusAfterRebuild = false;
        // The remote and local names of a picture's download.
        RemotePicture::Download (*downloadRule)(const QString& imgPath, const QString& localJpg) =
            &RemotePicture::DownloadOf;
        // A read-only window turns its pictures locally, shows one picture
        // of a voucher (page 1 of a PDF) and leaves the red dash alone.
        bool reportsTurns = true;
        bool everyVoucherPage = true;
        bool marksRedInvoices = true;
    };
    struct Members {
        QWidget& dialog;
        CTabCtrl& tab;
        CPageBillInputShowImage& pageImage;
        QWidget& pageVirtual;
        QMap<QString, CPageBillInputShowImage*>& tabPages;
        const QRect& rcPage;
        InvoiceInfo& curInvoice;
        // Zoom in, zoom out, restore and both quarter turns.
        QList<QAbstractButton*> viewButtons;
    };

    static const QString kImageTab, kVirtualTab, kVoucherTab, kAddAttachmentTab;

    InvoicePictureTabs(Members members, Side side);
    ~InvoicePictureTabs();

    // "<data folder>/DownLoadImage.jpg".
    static QString DownloadFile();
    static QString FailurePicture();
    // Downloads the picture of the remote name into the download file by the
    // side's rule (a PDF as ".pdf", its first page then rendered to the
    // ".jpg" name and the PDF deleted; an OFD pair as the picture after
    // ".ofd,"). True when the download succeeded; the picture to show comes
    // back.
    bool DownloadByRule(const QString& remoteName, QString& picture) const;
    // (angle, degrees, direction 0 adds, any other subtracts), within 0..359.
    static void AdjustAngle(int& angle, int degrees, int direction);

    // The invoice's own picture on the picture page: the failure picture for
    // an invoice without one, and for a failed download with failurePicture
    // (else an empty page). True when the download succeeded.
    bool LoadInvoicePicture(bool failurePicture);
    // Tabs from index 2 on with their pages, without choosing a tab.
    void BuildExtraTabs();
    // BuildExtraTabs, then tab 0, or tab 1 for an invoice without a picture.
    void LoadAttachmentTabs();
    // Shows the page of the selected tab.
    void OnTcnSelchangeTab();
    void UpdateViewButtons();
    // The caption of the selected tab; -1 when none is selected.
    int GetCurTabText(QString& caption) const;
    void ShowPicturePage(bool shown);
    void HideTabPages();
    void DeleteTabPages();
    void EnableViewButtons(bool enabled);

    enum class Zoom { In, Out, Restore };
    void OnZoom(Zoom zoom);
    // A quarter turn; on "原始图片" the new angle is stored on the service.
    void OnRotate(bool right);
    // The half turn of the invoice's own picture, whatever tab is selected.
    void OnRotate180();

private:
    static bool DownloadAs(const RemotePicture::Download& download, QString& picture);
    // The red dash when one of the invoice's "state" fields reads "红冲".
    void MarkRedInvoice(CPageBillInputShowImage& page) const;
    CPageBillInputShowImage* NewTabPage();
    void LoadVoucherPage(CPageBillInputShowImage& page);
    // The page of the selected tab: the picture page on "原始图片", none on
    // "虚拟图片" or without a selection.
    CPageBillInputShowImage* SelectedPage() const;
    void SendAngle();

    Members m;
    Side m_side;
};
