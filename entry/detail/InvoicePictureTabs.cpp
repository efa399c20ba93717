/*
 * Fills and switches the picture pages behind the dialog's tabs. A picture is downloaded to a
 * local file, converted if it is a PDF, and handed to a page widget; extra pages are kept in a map
 * under their tab's caption. Tab changes, zoom and turns all start from the selected caption to
 * find the page they act on. The invoice, map and widgets belong to the dialog and are used by
 * reference, so they must outlive this object. Downloads share one local file name, so each
 * picture has to be loaded into its page before the next is fetched.
 */
#include "InvoicePictureTabs.h"
#include "RemotePicture.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CPageBillInputShowImage.h>
#include <CServiceClient.h>
#include <PostedMessage.h>

#include <QAbstractButton>
#include <QFile>
#include <QTabBar>

// These captions also serve as identities: the selected tab is recognised by comparing its text,
// and the voucher page is stored under its caption.
const QString InvoicePictureTabs::kImageTab = QStringLiteral("原始图片");
const QString InvoicePictureTabs::kVirtualTab = QStringLiteral("虚拟图片");
const QString InvoicePictureTabs::kVoucherTab = QStringLiteral("查验凭证");
const QString InvoicePictureTabs::kAddAttachmentTab = QStringLiteral("添加附件");

using RemotePicture::EndsInPdf;
using RemotePicture::WithExtension;

// The tabShown and attachmentTabMade callbacks may be left empty, as they are tested before use.
// The attachmentPicture, offersAddAttachment and angleInputType callbacks are called untested, so
// a side must supply them wherever those paths can run.
InvoicePictureTabs::InvoicePictureTabs(Members members, Side side) : m(std::move(members)), m_side(std::move(side)) {}

InvoicePictureTabs::~InvoicePictureTabs() { DeleteTabPages(); }

QString InvoicePictureTabs::DownloadFile() {
    return CAppUtility::GetLocalAppDataFolder() + QStringLiteral("/DownLoadImage.jpg");
}

QString InvoicePictureTabs::FailurePicture() {
    return RemotePicture::FailedDownloadPicture();
}

bool InvoicePictureTabs::DownloadByRule(const QString& remoteName, QString& picture) const {
    return DownloadAs(m_side.downloadRule(remoteName, DownloadFile()), picture);
}

bool InvoicePictureTabs::DownloadAs(const RemotePicture::Download& download, QString& picture) {
    picture = download.localPath;
    // The old file goes first, so that a failed download cannot leave an earlier invoice's picture
    // under this name. The picture name is set even on failure, so callers must go by the result.
    QFile::remove(picture);
    // Nothing is asked for an empty name: such a download counts as failed.
    if (download.remoteName.isEmpty() || g_ServiceClient.DownloadImg(picture, download.remoteName, true) != 0)
        return false;
    if (EndsInPdf(picture)) picture = RemotePicture::FirstPageInPlaceOf(picture);
    return true;
}

void InvoicePictureTabs::AdjustAngle(int& angle, int degrees, int direction) {
    // Expects an angle already within 0..359. Adding 90 to 270 wraps to 0, and subtracting 90 from
    // 0 takes the middle branch and gives 270.
    degrees %= 360;
    if (direction == 0) angle = (angle + degrees) % 360;
    else if (angle < degrees) angle = angle + 360 - degrees;
    else angle -= degrees;
}

bool InvoicePictureTabs::LoadInvoicePicture(bool failurePicture) {
    CPageBillInputShowImage& page = m.pageImage;
    const bool named = !m.curInvoice.imgPath.isEmpty();
    QString picture;
    const bool loaded = named && DownloadByRule(m.curInvoice.imgPath, picture);
    // The page is reused from invoice to invoice, so an earlier red dash is cleared before this
    // invoice is judged, even when its download failed.
    if (m_side.marksRedInvoices) page.SetRedDash(false);
    if (loaded) {
        if (m_side.marksRedInvoices) MarkRedInvoice(page);
        page.SetImage(picture, m.curInvoice.angle, QPoint(0, 0), 1.0);
    } else {
        page.SetImage(!named || failurePicture ? FailurePicture() : QString(), 0, QPoint(0, 0), 1.0);
    }
    page.FitToWindow();
    return loaded;
}

void InvoicePictureTabs::MarkRedInvoice(CPageBillInputShowImage& page) const {
    for (const FieldItem& field : std::as_const(m.curInvoice.fields))
        if (field.field == QLatin1String("state") && field.value == QStringLiteral("红冲")) page.SetRedDash(true);
}

CPageBillInputShowImage* InvoicePictureTabs::NewTabPage() {
    // The tab control is the parent, but the pages are normally deleted through the map, so a new
    // page has to be entered there.
    auto* page = new CPageBillInputShowImage(&m.tab);
    page->setGeometry(m.rcPage);
    return page;
}

void InvoicePictureTabs::DeleteTabPages() {
    for (CPageBillInputShowImage* page : std::as_const(m.tabPages)) delete page;
    // Clearing the map makes a repeated call harmless, which matters because a rebuild and both
    // destructors come here.
    m.tabPages.clear();
}

// Page 1 of a PDF voucher goes to the download file's ".jpg" name, which
// the next download overwrites; the page keeps it in memory. Pages 2 on get
// files of their own.
void InvoicePictureTabs::LoadVoucherPage(CPageBillInputShowImage& page) {
    const QString& voucher = m.curInvoice.voucherPath;
    QString local = DownloadFile();
    // The local name follows the voucher's type, and the tests on it below choose between
    // rendering a PDF and showing a picture directly. If the download fails, the page stays
    // without a picture but its tab remains.
    if (EndsInPdf(voucher)) local = WithExtension(local, "pdf");
    QFile::remove(local);
    if (g_ServiceClient.DownloadImg(local, voucher, true) != 0) return;
    if (!m_side.everyVoucherPage) {
        page.SetImage(EndsInPdf(local) ? RemotePicture::FirstPageInPlaceOf(local) : local, 0, QPoint(0, 0), 1.0);
        return;
    }
    if (!EndsInPdf(local)) {
        page.SetImageList({local}, 0, QPoint(0, 0), 1.0);
        return;
    }
    page.SetKeepFirstPage(true);
    page.SetImageList(RemotePicture::PagesInPlaceOf(local), 0, QPoint(0, 0), 1.0);
}

void InvoicePictureTabs::BuildExtraTabs() {
    DeleteTabPages();
    // Deleting from the end keeps the remaining indices valid. The two fixed tabs, 0 and 1, are
    // left standing and must have been inserted before.
    for (int i = m.tab.GetItemCount() - 1; i >= 2; --i) m.tab.DeleteItem(i);
    if (!m.curInvoice.voucherPath.isEmpty() && g_AppConfig.returnVoucher == 1) {
        m.tab.InsertItem(2, kVoucherTab);
        CPageBillInputShowImage* page = NewTabPage();
        LoadVoucherPage(*page);
        page->FitToWindow();
        page->hide();
        m.tabPages.insert(kVoucherTab, page);
    }
    if (!m.curInvoice.annexid.isEmpty()) {
        const QStringList ids = CAppUtility::Split(QStringLiteral(","), m.curInvoice.annexid);
        for (int n = 0; n < ids.size(); ++n) {
            // The ids "12,15" give the tabs 附件1 and 附件2. The number comes from the position in the
            // list, and the caption is also the key under which the page is found.
            const QString caption = QStringLiteral("附件%1").arg(n + 1);
            m.tab.InsertItem(n + 3, caption);
            CPageBillInputShowImage* page = NewTabPage();
            const auto [remoteName, angle] = m_side.attachmentPicture(ids[n]);
            QString picture;
            // A failed download still leaves the tab and its page, only without a picture, so the
            // numbering keeps matching the ids.
            if (DownloadByRule(remoteName, picture)) page->SetImage(picture, angle, QPoint(0, 0), 1.0);
            page->FitToWindow();
            page->hide();
            m.tabPages.insert(caption, page);
            if (m_side.attachmentTabMade) m_side.attachmentTabMade(caption, ids[n]);
        }
    }
    if (m_side.offersAddAttachment()) m.tab.InsertItem(m.tab.GetItemCount(), kAddAttachmentTab);
}

void InvoicePictureTabs::LoadAttachmentTabs() {
    BuildExtraTabs();
    const bool picture = !m.curInvoice.imgPath.isEmpty();
    // The extra pages were hidden as they were made, so only the two fixed pages need switching
    // here.
    ShowPicturePage(picture);
    m.tab.SetCurSel(picture ? 0 : 1);
    if (m_side.focusAfterRebuild) {
        m.tab.TabBar().setFocus();
        m.dialog.update();
    }
}

void InvoicePictureTabs::ShowPicturePage(bool shown) {
    m.pageImage.setVisible(shown);
    m.pageVirtual.setVisible(!shown);
}

void InvoicePictureTabs::HideTabPages() {
    for (CPageBillInputShowImage* page : std::as_const(m.tabPages)) page->hide();
}

void InvoicePictureTabs::EnableViewButtons(bool enabled) {
    for (QAbstractButton* button : std::as_const(m.viewButtons)) {
        button->setEnabled(enabled);
        button->update();
    }
}

int InvoicePictureTabs::GetCurTabText(QString& caption) const {
    const int selected = m.tab.GetCurSel();
    if (selected < 0) return -1;
    // The caption is cut to 31 characters and then used as a map key, so tab captions must not be
    // longer than that. Without a selection the caller's string is left unchanged.
    caption = m.tab.GetItemText(selected).left(31);
    return 0;
}

void InvoicePictureTabs::OnTcnSelchangeTab() {
    QString caption;
    if (GetCurTabText(caption) != 0) return;
    if (caption == kAddAttachmentTab) {
        // The command is posted, so it is handled apart from this tab change. Returning here
        // leaves the page shown so far visible and the view buttons as they were.
        PostAppMessage(&m.dialog, m_side.addAttachmentMessage);
        return;
    }
    HideTabPages();
    if (caption == kImageTab || caption == kVirtualTab) {
        ShowPicturePage(caption == kImageTab);
        EnableViewButtons(caption == kImageTab);
    } else {
        m.pageImage.hide();
        m.pageVirtual.hide();
        // A caption without a page yields a null pointer, and then nothing is shown.
        if (CPageBillInputShowImage* page = m.tabPages.value(caption)) page->show();
        EnableViewButtons(true);
    }
    if (m_side.tabShown) m_side.tabShown(caption);
}

void InvoicePictureTabs::UpdateViewButtons() {
    QString caption;
    // The result is not needed: without a selection the caption stays empty, which enables the
    // buttons and is passed on to tabShown.
    GetCurTabText(caption);
    EnableViewButtons(caption != kVirtualTab);
    if (m_side.tabShown) m_side.tabShown(caption);
}

CPageBillInputShowImage* InvoicePictureTabs::SelectedPage() const {
    QString caption;
    if (GetCurTabText(caption) != 0) return nullptr;
    if (caption == kImageTab) return &m.pageImage;
    // The drawn page has no entry in the map, so its tab gives null and the zoom and turn commands
    // do nothing there.
    return m.tabPages.value(caption);
}

void InvoicePictureTabs::OnZoom(Zoom zoom) {
    CPageBillInputShowImage* page = SelectedPage();
    if (page == nullptr) return;
    switch (zoom) {
    case Zoom::In: page->ZoomIn(); break;
    case Zoom::Out: page->ZoomOut(); break;
    case Zoom::Restore: page->ResetZoom(); break;
    }
}

void InvoicePictureTabs::SendAngle() {
    g_ServiceClient.ChangeAngle(QString::number(m.curInvoice.id), QString::number(m.curInvoice.angle),
                                QString::number(m_side.angleInputType()));
}

void InvoicePictureTabs::OnRotate(bool right) {
    CPageBillInputShowImage* page = SelectedPage();
    if (page == nullptr) return;
    if (page == &m.pageImage) {
        // A negative angle would break the range AdjustAngle relies on, so it counts as 0. From 0
        // a right turn stores 270 and a left turn 90. Turns on voucher and attachment pages change
        // only the view, not the invoice's angle.
        if (m.curInvoice.angle < 0) m.curInvoice.angle = 0;
        AdjustAngle(m.curInvoice.angle, 90, right ? 1 : 0);
        if (m_side.reportsTurns) SendAngle();
    }
    if (right) page->RotateRight();
    else page->RotateLeft();
}

void InvoicePictureTabs::OnRotate180() {
    // The sum wraps at a full turn: 270 becomes 450 and is stored as 90.
    m.curInvoice.angle = (m.curInvoice.angle + 180) % 360;
    SendAngle();
    m.pageImage.Rotate180();
}
