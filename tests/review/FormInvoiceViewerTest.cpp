// The approvers' read-only invoice viewer, opened as the approval invoice
// list opens it: on the stack, without a parent, with a copy of the form the
// service returned and an index, then modally. Its pictures come from the
// stand-in service over HTTP.
#include "ReviewPictures.h"
#include "ReviewTest.h"

#include <CDlgExpenseManageInvoiceReject.h>
#include <CDlgReimInvoiceDetail.h>
#include <CImageButton.h>
#include <CServiceClient.h>
#include <InvoicePictureTabs.h>
#include <WhileOpen.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Passed to both the invoices and the form that holds them, and used again to load that form.
constexpr int kBid = 701;

using namespace ReviewPictures;

}  // namespace

// Each test builds its invoices as JSON, has Form load them through the service client, and hands
// the result to View, which runs the checks while the dialog is open.
class FormInvoiceViewer : public ReviewTest {
protected:
    void SetUp() override {
        ReviewTest::SetUp();
        PrepareDownloads();
        // g_AppConfig is global and outlives the test, so the old value is kept for TearDown and
        // later tests see the setting they expect.
        m_savedReturnVoucher = g_AppConfig.returnVoucher;
        g_AppConfig.returnVoucher = 1;
    }
    void TearDown() override {
        g_AppConfig.returnVoucher = m_savedReturnVoucher;
        ReviewTest::TearDown();
    }

    // An invoice of the form without a picture of its own, unless given one.
    static QJsonObject Invoice(int id, const char* imgPath = "") {
        QJsonObject invoice = FormInvoice(id, kBid);
        invoice["imgPath"] = imgPath;
        return invoice;
    }
    // The form as the approval page loads it from the stand-in.
    ReimburseBillInfo Form(const QJsonArray& invoices) {
        // The base class name is needed here, because this fixture's own Form hides the one in
        // ReviewTest.
        SetForms({ReviewTest::Form(kBid, "差旅b", 1, 2)}, invoices);
        ReimburseBillInfo form;
        QList<InvoiceInfo> records;
        // Loading through the client gives the viewer a form parsed from the service's answer, not
        // one assembled by hand. The count below catches invoices lost on the way.
        EXPECT_EQ(g_ServiceClient.GetReimByBid(kBid, form, records, {}), 0);
        EXPECT_EQ(form.invoices.size(), invoices.size());
        return form;
    }
    // Opens the viewer modally on the form at the index and runs the action
    // while it is open; a viewer still open afterwards is closed.
    void View(const ReimburseBillInfo& form, int index, const std::function<void(CDlgReimInvoiceDetail&)>& action) {
        CDlgReimInvoiceDetail viewer(nullptr);
        // The form and index are set before the dialog opens, so the action finds the chosen
        // invoice already loaded.
        viewer.SetBill(form, index);
        WhileOpen(viewer, [&] { action(viewer); });
    }
    static void Key(CDlgReimInvoiceDetail& viewer, int key) {
        // Sends the press where a real one would go: to the focused widget if it belongs to the
        // viewer, else to the viewer itself. sendEvent delivers at once, so a caller can check the
        // effect on the next line. No release follows.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        QApplication::sendEvent(focus != nullptr && viewer.isAncestorOf(focus) ? focus : &viewer, &press);
    }
    static QString Position(const CDlgReimInvoiceDetail& viewer) { return viewer.m_staticPosition.text(); }
    // The button must be enabled for Qt and also not be drawn as disabled; either one alone does
    // not pass.
    static bool Enabled(const CGdipButton& button) { return button.isEnabled() && !button.IsDisabledLook(); }

    int m_savedReturnVoucher = 0;
};

TEST_F(FormInvoiceViewer, PagesThroughItsCopyOfTheFormAndStopsAtBothEnds) {
    struct Case {
        const char* name;
        int invoices;
        int index;
        const char* position;
        bool previous, next;
    };
    for (const Case& c : {Case{"the last of three", 3, 2, "第3张,共3张", true, false},
                          Case{"the only one", 1, 0, "第1张,共1张", false, false}}) {
        SCOPED_TRACE(c.name);
        QJsonArray invoices;
        // Ids follow the index from 8001, so index 2 of three invoices is 8003.
        for (int i = 0; i < c.invoices; ++i) invoices.append(Invoice(8001 + i));
        const ReimburseBillInfo form = Form(invoices);
        View(form, c.index, [&](CDlgReimInvoiceDetail& viewer) {
            EXPECT_EQ(viewer.m_invoice.id, 8001 + c.index);
            EXPECT_EQ(Position(viewer), U(c.position));
            EXPECT_EQ(Enabled(viewer.m_btnPrevPage), c.previous);
            EXPECT_EQ(Enabled(viewer.m_btnNextPage), c.next);
            ForgetRequests();
            Key(viewer, Qt::Key_PageDown);
            EXPECT_EQ(viewer.m_nIndex, c.index) << "PgDn past the end";
            EXPECT_EQ(Position(viewer), U(c.position));
            // Compares the length of the whole log, so a request to any address would fail the
            // check, not just one for a picture.
            EXPECT_TRUE(DevService::Instance().Log().size() == m_logStart) << "nothing is fetched again";
            if (c.invoices == 1) {
                Key(viewer, Qt::Key_PageUp);
                EXPECT_EQ(viewer.m_nIndex, 0) << "PgUp before the start";
                // A single invoice has no neighbour to page to. Leaving the action here lets View
                // close the dialog.
                return;
            }
            // From index 2 the key leads to 8002, where both directions are open; the two buttons
            // then go to 8001 and back.
            Key(viewer, Qt::Key_PageUp);
            EXPECT_EQ(viewer.m_invoice.id, 8002);
            EXPECT_EQ(Position(viewer), U("第2张,共3张"));
            EXPECT_TRUE(Enabled(viewer.m_btnPrevPage) && Enabled(viewer.m_btnNextPage));
            QTest::mouseClick(&viewer.m_btnPrevPage, Qt::LeftButton);
            EXPECT_EQ(viewer.m_invoice.id, 8001);
            EXPECT_FALSE(Enabled(viewer.m_btnPrevPage));
            QTest::mouseClick(&viewer.m_btnNextPage, Qt::LeftButton);
            EXPECT_EQ(viewer.m_invoice.id, 8002);

            // With the focus on a button, Key delivers Enter to that button, the place where it
            // would most likely cause a press.
            viewer.m_checks.m_btnMoreInfo.setFocus();
            ASSERT_EQ(QApplication::focusWidget(), &viewer.m_checks.m_btnMoreInfo);
            Key(viewer, Qt::Key_Return);
            // Lets queued events run first, so a press or close that was merely postponed would
            // show up in the checks below.
            QCoreApplication::processEvents();
            EXPECT_EQ(viewer.m_invoice.id, 8002);
            EXPECT_FALSE(viewer.m_checks.m_bMoreInfo) << "not even a focused button is pressed";
            EXPECT_TRUE(viewer.isVisible()) << "Enter does nothing";
            Key(viewer, Qt::Key_Escape);
            EXPECT_FALSE(viewer.isVisible()) << "Esc closes";
        });
    }
}

TEST_F(FormInvoiceViewer, ATurnStaysInTheViewerAndIsNotSent) {
    // The picture is 80 by 40, wider than tall, so a quarter turn is visible in its proportions.
    // Both invoices use the same file.
    DevService::Instance().StoreFile("v/own.png", PictureBytes("PNG", {80, 40}), true);
    const ReimburseBillInfo form = Form({Invoice(8001, "v/own.png"), Invoice(8002, "v/own.png")});
    // The second round opens a new viewer on the same form and checks its starting state alone: a
    // turn leaking into the form would show as angle 270 there.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "turned" : "opened again");
        View(form, 0, [&](CDlgReimInvoiceDetail& viewer) {
            ASSERT_EQ(viewer.m_tab.GetItemText(viewer.m_tab.GetCurSel()), U("原始图片"));
            EXPECT_EQ(viewer.m_invoice.angle, 0) << "the form's own angle";
            EXPECT_FALSE(Portrait(viewer.m_pageImage.GetImageSize())) << "unturned";
            if (opening == 1) return;
            ForgetRequests();
            QTest::mouseClick(&viewer.m_btnRotateRight, Qt::LeftButton);
            // A right turn subtracts 90 from the angle, and 0 - 90 wraps round to 270.
            EXPECT_EQ(viewer.m_invoice.angle, 270);
            EXPECT_EQ(viewer.m_bill.invoices[0].angle, 270) << "the viewer's copy of the form";
            EXPECT_TRUE(Portrait(viewer.m_pageImage.GetImageSize())) << "the picture turns";
            EXPECT_TRUE(RequestsTo("/common/changeAngle").isEmpty());
            // Going to invoice 8002 and back replaces the current invoice, so the angle must come
            // back from the viewer's own copy of the form.
            QTest::mouseClick(&viewer.m_btnNextPage, Qt::LeftButton);
            QTest::mouseClick(&viewer.m_btnPrevPage, Qt::LeftButton);
            EXPECT_EQ(viewer.m_invoice.angle, 270) << "kept while the viewer is open";
            EXPECT_TRUE(RequestsTo("/common/changeAngle").isEmpty());
            QTest::mouseClick(&viewer.m_btnExit, Qt::LeftButton);
            EXPECT_FALSE(viewer.isVisible()) << "退出 closes";
        });
        EXPECT_EQ(form.invoices[0].angle, 0) << "the caller's form is untouched";
    }
}

TEST_F(FormInvoiceViewer, AVoucherShowsOnePictureAndTheChecksOfferNoIgnore) {
    DevService& service = DevService::Instance();
    // Page 1 is the one page taller than wide, so a portrait picture tells it from the other two.
    service.StoreFile("v/voucher.pdf", PdfOfPages({{300, 500}, {500, 300}, {400, 400}}), true);
    service.StoreFile("v/voucher.png", PictureBytes("PNG", {90, 30}), true);
    QJsonObject pdf = Invoice(8001);
    pdf["voucherPath"] = "v/voucher.pdf";
    pdf["examineState"] = 5;
    // Code 1 is a passed check and code 6 a warning. The warning is the one expected to be
    // selected on opening, and in the review it would bring up the ignore button.
    pdf["checks"] = QJsonObject{{"autoVer", QJsonArray{1, U("查验一致")}}, {"falsePrint", QJsonArray{6, U("疑似套打")}}};
    QJsonObject picture = Invoice(8002);
    picture["voucherPath"] = "v/voucher.png";
    const ReimburseBillInfo form = Form({pdf, picture});
    View(form, 0, [&](CDlgReimInvoiceDetail& viewer) {
        // The pages are looked up by tab title. value() gives a null pointer for an unknown title,
        // hence the assertion before the first use.
        CPageBillInputShowImage* voucher = viewer.m_attachmentPages.value(U("查验凭证"));
        ASSERT_NE(voucher, nullptr);
        EXPECT_TRUE(Portrait(voucher->GetImageSize())) << "page 1 of the PDF";
        // Rendered pages are looked for beside the download file, under a shared stem; the suffix
        // with 1 would belong to the page after the first.
        const QString stem = QFileInfo(InvoicePictureTabs::DownloadFile()).path() + "/DownLoadImage";
        EXPECT_FALSE(QFileInfo::exists(stem + U("_副1.jpg"))) << "no later page is rendered";
        viewer.m_tab.SetCurSel(2);
        // The test calls the tab handler itself after choosing index 2, so the switch to the third
        // tab has run before the pages are counted.
        viewer.OnTcnSelchangeTab();
        EXPECT_EQ(PagesOffered(*voucher), 1);

        EXPECT_EQ(viewer.m_checks.m_checkButtons.size(), 2);
        EXPECT_EQ(viewer.m_checks.m_checkSelected.checkKey, "falsePrint") << "the warning is shown";
        EXPECT_FALSE(viewer.m_checks.m_btnIgnore.isVisible()) << "but 忽略 is never offered";
        // A check's button is 54300 plus the check's place in the invoice's list.
        const QList<CheckItem>& checks = viewer.m_invoice.linkInfo;
        for (CImageButton* button : viewer.m_checks.m_checkButtons) {
            const int index = button->objectName().toInt() - CDlgReimInvoiceDetail::ID_CHECK_FIRST;
            // Checked before indexing, since a button name that is no number turns into 0 and the
            // subtraction then gives a negative index.
            ASSERT_TRUE(index >= 0 && index < checks.size()) << button->objectName().toStdString();
            if (checks[index].checkKey != "autoVer") continue;
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(viewer.m_checks.m_checkSelected.checkKey, "autoVer");
        }
        EXPECT_EQ(viewer.m_checks.m_checkSelected.checkKey, "autoVer") << "its button was clicked";

        Key(viewer, Qt::Key_PageDown);
        ASSERT_EQ(viewer.m_invoice.id, 8002);
        // Looked up again after paging, because the pointer from the first invoice need not belong
        // to the second one's page.
        voucher = viewer.m_attachmentPages.value(U("查验凭证"));
        ASSERT_NE(voucher, nullptr);
        EXPECT_EQ(voucher->GetImageSize(), QSize(90, 30)) << "the downloaded picture itself";
    });
}

TEST_F(FormInvoiceViewer, ARedReversedInvoiceGetsTheRedDashInTheReviewOnly) {
    DevService::Instance().StoreFile("v/own.png", PictureBytes("PNG", {80, 40}), true);
    const ReimburseBillInfo plain = Form({Invoice(8001, "v/own.png")});
    // A separate copy that differs from plain in one field, so any difference between the pictures
    // comes from that field.
    ReimburseBillInfo red = plain;
    FieldItem state;
    state.field = "state";
    state.value = U("红冲");
    red.invoices[0].fields.append(state);

    // Grabs the picture while the dialog is open and carries it out through the captured variable,
    // since the viewer is gone when View returns.
    const auto viewed = [&](const ReimburseBillInfo& form) {
        QImage picture;
        View(form, 0, [&](CDlgReimInvoiceDetail& viewer) { picture = viewer.m_pageImage.grab().toImage(); });
        return picture;
    };
    const auto reviewed = [](const ReimburseBillInfo& form) {
        CDlgExpenseManageInvoiceReject review(nullptr);
        review.show();
        review.ShowInvoice(form.invoices[0], 1, 1, form.invoices);
        return review.m_pageImage.grab().toImage();
    };
    // Two null images would compare equal, so an empty grab has to be ruled out before the last
    // comparison can mean anything.
    ASSERT_FALSE(viewed(plain).isNull());
    // Each comparison stays within one kind of dialog, as the two may differ in size. This one
    // also proves that the added field has an effect at all.
    EXPECT_NE(reviewed(red), reviewed(plain)) << "the review marks it";
    EXPECT_EQ(viewed(red), viewed(plain)) << "the viewer does not";
}

TEST_F(FormInvoiceViewer, ItsControlsKeyHintsAndBottomRow) {
    const ReimburseBillInfo form = Form({Invoice(8001)});
    View(form, 0, [&](CDlgReimInvoiceDetail& viewer) {
        const std::pair<int, const char*> controls[] = {
            {1841, "第1张,共1张"}, {1843, "更多信息"}, {1844, "左转90度"}, {1845, "右转90度"}, {1846, "放大"},
            {1847, "缩小"},        {1848, "复原"},     {1854, "上一页"},  {1855, "下一页"},  {1860, "退出"},
        };
        for (const auto& [id, caption] : controls) {
            QWidget* control = viewer.GetDlgItem<QWidget>(id);
            ASSERT_NE(control, nullptr) << id;
            // Visibility and caption are read through QWidget and its text property, so buttons
            // and labels go through the same loop whatever their class.
            EXPECT_TRUE(control->isVisible()) << id;
            EXPECT_EQ(control->property("text").toString(), U(caption)) << id;
        }
        for (int id : {1849, 1861, 1863}) EXPECT_TRUE(viewer.GetDlgItem<QWidget>(id)->isVisible()) << id;
        for (int id : {1850, 1851, 1852, 1853, 1856, 1857, 1858, 1859}) {
            const QWidget* control = viewer.GetDlgItem<QWidget>(id);
            // A control may be missing or merely hidden; both satisfy the check.
            EXPECT_TRUE(control == nullptr || !control->isVisible()) << id << " is never shown";
        }

        EXPECT_EQ(viewer.m_tipKeys.GetToolCount(), 3);
        EXPECT_EQ(viewer.m_tipKeys.GetToolText(&viewer.m_btnExit), "ESC");
        EXPECT_EQ(viewer.m_tipKeys.GetToolText(&viewer.m_btnPrevPage), "PgUp");
        EXPECT_EQ(viewer.m_tipKeys.GetToolText(&viewer.m_btnNextPage), "PgDn");
        EXPECT_EQ(viewer.m_tipText.GetMaxTipWidth(), 1000);

        // From the right edge: exit, next, previous, all on one row below the pictures.
        const QRect exit = viewer.m_btnExit.geometry(), next = viewer.m_btnNextPage.geometry(),
                    previous = viewer.m_btnPrevPage.geometry();
        EXPECT_GT(exit.left(), next.right());
        EXPECT_GT(next.left(), previous.right());
        EXPECT_EQ(exit.top(), previous.top());
        EXPECT_GT(previous.top(), viewer.m_rcPicture.bottom());
        // The product is cut to a whole number: a screen 1366 wide gives 956.2 and so a dialog of
        // 956.
        EXPECT_EQ(viewer.width(), int(viewer.screen()->geometry().width() * 0.7));
    });
}
