// The pictures of the scan-and-compare review: downloaded per pane from the
// stand-in, an OFD pair by its PDF rendered, the online picture lined up with
// the paper one, pan and zoom shared, and a superseded download never shown.
#include "ReviewTest.h"

#include <CAppUtility.h>
#include <CDlgExpenseManageScanCheck.h>
#include <CListViewEX.h>
#include <CPageBillInputShowImage.h>
#include <DevService.h>
#include <PostedMessage.h>
#include <TestPdf.h>
#include <WaitUntil.h>
#include <WhileOpen.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

namespace {

// Runs the dialog on a form with one invoice and three scans and feeds it the notifications its
// card panes would send. A selection starts a download, its report comes back to the dialog as a
// posted message, and the picture page then shows the file. The tests tell pictures apart by size,
// so the stored files differ in their dimensions. Emptying a picture is checked at once, while a
// picture that has to be downloaded is awaited.
constexpr int kForm = 3001;

// The size is the picture's identity in these tests. JPEG may alter the colour but keeps width and
// height, so 40 by 20 arrives as 40 by 20.
QByteArray Jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The amount of 100 differs from the invoice's 500, so no scan pairs with invoice 401 and the
// paper pane keeps a free slot for it. An imgPath may hold two paths separated by a comma, as for
// the OFD pair.
QJsonObject Scan(int scanId, const QString& imgPath) {
    return {{"scanId", scanId}, {"bid", kForm}, {"invoiceType", 99}, {"examineState", 2}, {"invoiceCode", ""},
            {"invoiceNumber", QStringLiteral("S%1").arg(scanId)}, {"totalAmount", "100"}, {"amountTax", "100"},
            {"billingDate", ""}, {"salesName", ""}, {"createTime", ""}, {"imgPath", imgPath}, {"costType", ""},
            {"name", ""}, {"angle", 0}, {"reimbId", 0}, {"manual", 0}, {"batchNo", "1"}, {"repetitive", 0}};
}

// Counts the paper pane's download reports that reach the dialog; each is
// handled right after it is counted.
struct PaperReports : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // The type test has to come before the cast, because every event sent to the dialog passes
        // through here.
        if (event->type() == CPostedMessageEvent::EventType() &&
            static_cast<CPostedMessageEvent*>(event)->message() == CDlgExpenseManageScanCheck::WM_SCAN_PAPER_IMAGE_READY)
            ++count;
        // Lets the event go on to the dialog; returning true would swallow the report and the test
        // would prove nothing.
        return false;
    }
};

// Builds the notification a pane sends when the card with this id is selected. The id is a scan's
// in the paper pane, or an invoice's for a free slot and in the online pane.
ListViewExItem Select(int id) {
    ListViewExItem item;
    item.code = CListViewEX::LVEXN_SELECT;
    item.value = id;
    return item;
}

}  // namespace

class ScanCheckPictures : public ReviewTest {
protected:
    void SetUp() override {
        ReviewTest::SetUp();
        // Tells the PDF renderer where its library lies; it has to be set before the first OFD
        // pair is rendered.
        qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
        DevService::Instance().StoreFile("scan/9101.jpg", Jpeg(40, 20), true);
        DevService::Instance().StoreFile("scan/9103.jpg", Jpeg(30, 60), true);
        DevService::Instance().StoreFile("2022/401.jpg", Jpeg(50, 50), true);
        TestPdfPage page;
        page.width = 200;
        page.height = 100;
        page.content = FilledBox(1, 0, 0, 0, 0, 200, 100);
        DevService::Instance().StoreFile("scan/9102.pdf", BuildTestPdf({page}), true);
        // Each path matches a file stored above except scan/9102.ofd: of that pair just the PDF
        // exists.
        DevService::Instance().SetData(
            {{"scans", QJsonArray{Scan(9101, "scan/9101.jpg"), Scan(9102, "scan/9102.ofd,scan/9102.pdf"),
                                  Scan(9103, "scan/9103.jpg")}}});
    }
    // Creates a new dialog for every call and runs the action while it is open. A failed ASSERT
    // inside the action leaves the action alone, not the test body.
    int Run(const std::function<void(CDlgExpenseManageScanCheck&)>& action) {
        dialog = std::make_unique<CDlgExpenseManageScanCheck>();
        ReimburseBillInfo form;
        form.bid = kForm;
        InvoiceInfo invoice;
        invoice.id = 401;
        invoice.invoiceType = 99;
        // Must stay different from the scans' amount of 100; equal amounts would pair a scan with
        // the invoice and take away the free slot.
        invoice.amountTax = "500";
        invoice.imgPath = "2022/401.jpg";
        form.invoices = {invoice};
        dialog->SetBill(form);
        return WhileOpen(*dialog, [this, &action] { action(*dialog); });
    }
    // Emits the pane's own signal in place of a mouse click, so the cards need not be painted or
    // hit.
    static void Notify(CListViewEX* pane, const ListViewExItem& item) { emit pane->Notify(item, pane->GetDlgCtrlID()); }
    // Waits up to 5 seconds, because the download ends outside the caller's control. It recognises
    // the picture by its size alone.
    static bool Shows(const CPageBillInputShowImage* page, QSize size) {
        return WaitUntil([&] { return page->GetImageSize() == size; }, 5000);
    }

    std::unique_ptr<CDlgExpenseManageScanCheck> dialog;
};

TEST_F(ScanCheckPictures, SelectedCardsShowTheirPicturesSideBySideAndMoveTogether) {
    Run([](CDlgExpenseManageScanCheck& d) {
        Notify(d.PaperView(), Select(9102));  // an OFD pair: its PDF, rendered, the PDF gone
        // Waits for any width, as the size of the rendering depends on the resolution used and not
        // just on the page's 200 by 100.
        ASSERT_TRUE(WaitUntil([&] { return d.m_pagePaperImage->GetImageSize().width() > 0; }, 5000));
        EXPECT_EQ(d.m_nDownloadResult, 0);
        EXPECT_TRUE(d.m_strPaperImageFile.endsWith(".jpg"));
        // Swaps the last three letters of the shown file's name, so 9102.jpg becomes 9102.pdf, the
        // intermediate file that must be removed.
        EXPECT_FALSE(QFile::exists(d.m_strPaperImageFile.left(d.m_strPaperImageFile.size() - 3) + "pdf"));

        Notify(d.PaperView(), Select(9101));
        ASSERT_TRUE(Shows(d.m_pagePaperImage, {40, 20}));
        // Set before the online picture is loaded, so that the offset and zoom read further down
        // can only have come from the paper picture.
        d.m_pagePaperImage->SetView(0, 4, 1.5);
        Notify(d.OnlineView(), Select(401));
        ASSERT_TRUE(Shows(d.m_pageOnlineImage, {50, 50}));
        QPoint offset;
        double zoom = 0;
        d.m_pageOnlineImage->GetView(offset, zoom);
        EXPECT_EQ(offset, QPoint(0, 4));
        EXPECT_DOUBLE_EQ(zoom, 1.5);

        // A wheel notch on the paper picture zooms the online one alike.
        const QPointF centre = QRectF(d.m_pagePaperImage->rect()).center();
        // An angle delta of 120 is one notch in Qt. The event is sent directly, so the zoom has
        // changed by the time the call returns.
        QWheelEvent wheel(centre, d.m_pagePaperImage->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(d.m_pagePaperImage, &wheel);
        // Needed beside the next check: with a wheel that did nothing both pages would still agree
        // at 1.5.
        EXPECT_NE(d.m_pagePaperImage->GetZoom(), 1.5);
        EXPECT_DOUBLE_EQ(d.m_pageOnlineImage->GetZoom(), d.m_pagePaperImage->GetZoom());

        // A free slot (the online card's id, no scan) empties the paper picture.
        Notify(d.PaperView(), Select(401));
        EXPECT_EQ(d.m_pagePaperImage->GetImageSize(), QSize(0, 0));
    });
}

// A click on the paper pane's free slot of invoice 401: the paper picture
// empties and the online card at the same place shows its picture.
TEST_F(ScanCheckPictures, ClickingAFreeSlotLoadsTheOnlineCardBesideIt) {
    Run([](CDlgExpenseManageScanCheck& d) {
        // The cards get their rectangles in painting, which needs the window on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        Notify(d.PaperView(), Select(9101));
        ASSERT_TRUE(Shows(d.m_pagePaperImage, {40, 20}));
        // Fetches the card anew on each call, so the wait below sees the rectangle as soon as
        // painting has filled it in.
        const auto slot = [&d] { return d.PaperView()->GetGroups()[0].rows[0].cards[0]; };
        ASSERT_TRUE(WaitUntil([&] { return slot().rect.bottom > 0; }, 3000)) << "the cards are placed when painted";
        ASSERT_EQ(slot().id, 401);
        // A card that is not live is a free slot; it carries the id of the invoice it stands
        // beside.
        ASSERT_FALSE(slot().live);
        const QPoint centre((slot().rect.left + slot().rect.right) / 2, (slot().rect.top + slot().rect.bottom) / 2);
        QTest::mousePress(d.PaperView()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(d.PaperView()->viewport(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(d.m_pagePaperImage->GetImageSize(), QSize(0, 0));
        // Awaited, unlike the emptied paper picture, because the online picture has to be
        // downloaded first.
        EXPECT_TRUE(Shows(d.m_pageOnlineImage, {50, 50}));
    });
}

// The first download is held and then fails: its report comes last and
// must neither show the failure picture nor replace the second picture.
TEST_F(ScanCheckPictures, OfTwoQuickSelectionsOnlyTheSecondPictureIsShown) {
    DevService::Instance().SetData({{"scans", QJsonArray{Scan(9104, "scan/held.jpg"), Scan(9103, "scan/9103.jpg")}}});
    // No file is stored under this path, so the download hangs until it is released and then
    // fails.
    DevService::Instance().HoldFile("scan/held.jpg");
    Run([](CDlgExpenseManageScanCheck& d) {
        Notify(d.PaperView(), Select(9104));
        // Sent while the first download still hangs, which makes that one superseded.
        Notify(d.PaperView(), Select(9103));
        ASSERT_TRUE(Shows(d.m_pagePaperImage, {30, 60}));
        PaperReports reports;
        // Installed after the second picture is shown, so its report is already through and the
        // next one counted is the held download's.
        d.installEventFilter(&reports);
        DevService::Instance().ReleaseFile("scan/held.jpg");
        ASSERT_TRUE(WaitUntil([&] { return reports.count > 0; }, 10000)) << "the held download reports";
        d.removeEventFilter(&reports);
        EXPECT_EQ(d.m_pagePaperImage->GetImageSize(), QSize(30, 60));
        // The late failure must not overwrite the result of the selection that is current.
        EXPECT_EQ(d.m_nDownloadResult, 0);
    });
}

TEST_F(ScanCheckPictures, AFailedDownloadShowsTheFailurePicture) {
    Run([](CDlgExpenseManageScanCheck& d) {
        // Replaces the scans while the dialog is open, so the new row arrives with a later poll
        // and not with the opening fetch.
        DevService::Instance().SetData({{"scans", QJsonArray{Scan(9109, "scan/missing.jpg")}}});
        // The dialog opened with three rows; one row means the poll has brought the new scan and
        // it can be selected.
        ASSERT_TRUE(WaitUntil([&] { return d.m_vecScanRows.size() == 1; }, 3000));
        Notify(d.PaperView(), Select(9109));
        ASSERT_TRUE(WaitUntil([&] { return d.m_nDownloadResult != 0; }, 5000));
        EXPECT_EQ(d.m_strPaperImageFile, CAppUtility::GetModuleFolder("BrantwellSys.exe") + "DownLoadFailed.jpg");
        // The path alone would also match a missing file; a width above 0 shows that the failure
        // picture was really loaded.
        EXPECT_GT(d.m_pagePaperImage->GetImageSize().width(), 0);
    });
}
