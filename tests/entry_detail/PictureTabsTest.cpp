/*
 * Checks the picture tabs of the detail dialog: which tabs appear and in what order, what is
 * downloaded for them and which page is shown. Each picture has one solid colour, so the colour at
 * the centre tells which picture or PDF page is on view. Records and files are stored before the
 * dialog opens, because opening it triggers the downloads; the tests then work it through its tab
 * bar and buttons. The service's request log shows what was fetched and which turns were stored.
 */
#include "DetailDialogTest.h"

#include <CAppUtility.h>

#include <QDir>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>

class PictureTabs : public DetailDialogTest {
protected:
    // The invoice 7 with its picture, attachments 12 and 13 and a voucher of
    // three pages, each picture a colour of its own.
    InvoiceInfo StoreInvoiceWithEverything(int type = 1) {
        // The dialog gets only the attachments' ids, so their picture names have to come from the
        // stored records 12 and 13. Record and returned invoice must name the same files.
        QJsonObject record = PurchaseRecord(7, "main.jpg", type);
        record["annexid"] = "12,13";
        record["voucherPath"] = "voucher/7.pdf";
        StorePurchases({record, PurchaseRecord(12, "a12.jpg", 101), PurchaseRecord(13, "a13.jpg", 101)});
        StoreJpeg("main.jpg", Qt::red);
        StoreJpeg("a12.jpg", Qt::yellow);
        StoreJpeg("a13.jpg", Qt::cyan);
        StorePdf("voucher/7.pdf", {Qt::blue, Qt::green, Qt::magenta});
        InvoiceInfo invoice = Invoice(7, type);
        invoice.imgPath = "main.jpg";
        invoice.annexid = "12,13";
        invoice.voucherPath = "voucher/7.pdf";
        return invoice;
    }
    static QStringList DataFolderPictures() {
        return QDir(CAppUtility::GetLocalAppDataFolder()).entryList({"DownLoadImage*"}, QDir::Files, QDir::Name);
    }
    static void ClickArrow(CPageBillInputShowImage& page, bool forward) {
        page.RenderToImage();  // places the arrows
        // A page 400 wide and 500 high gives margin 10 and size 40, so the forward arrow is hit at
        // x 370, the backward one at x 30, both at y 250.
        const int margin = int(0.02 * page.height()), size = int(0.08 * page.height());
        const int x = forward ? page.width() - margin - size / 2 : margin + size / 2;
        QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(x, page.height() / 2));
    }
    // Goes through the tab bar so that its change signal runs the dialog's own page switching.
    static void Choose(CDlgBillInputModify& dialog, int tab) { dialog.m_tab.TabBar().setCurrentIndex(tab); }
    static QList<QJsonObject> Turns() { return RequestsTo("/common/changeAngle"); }
};

TEST_F(PictureTabs, VoucherAttachmentsAndAddingMakeTheTabsInTheirOrder) {
    g_AppConfig.returnVoucher = 1;
    auto dialog = Open(StoreInvoiceWithEverything());
    EXPECT_EQ(TabCaptions(*dialog), (QStringList{"原始图片", "虚拟图片", "查验凭证", "附件1", "附件2", "添加附件"}));
    EXPECT_EQ(Downloads(), (QStringList{"main.jpg", "voucher/7.pdf", "a12.jpg", "a13.jpg"}));
    EXPECT_EQ(DataFolderPictures(), (QStringList{"DownLoadImage.jpg", "DownLoadImage_副1.jpg", "DownLoadImage_副2.jpg"}))
        << "the voucher's pages 2 and 3 have files of their own; no PDF is left";
    EXPECT_EQ(dialog->m_tab.GetCurSel(), 0);
    EXPECT_TRUE(Near(CentreColour(dialog->m_pageImage), Qt::red));

    CPageBillInputShowImage* voucher = dialog->m_tabPages.value("查验凭证");
    ASSERT_NE(voucher, nullptr);
    Choose(*dialog, 2);
    // isHidden() tells the page's own state, so the check does not depend on the dialog being on
    // screen.
    EXPECT_FALSE(voucher->isHidden());
    EXPECT_TRUE(dialog->m_pageImage.isHidden());
    EXPECT_TRUE(Near(CentreColour(*voucher), Qt::blue)) << "page 1, though the attachments overwrote its file";
    ClickArrow(*voucher, true);
    ASSERT_EQ(voucher->GetPageIndex(), 1);
    EXPECT_TRUE(Near(CentreColour(*voucher), Qt::green));
    // DownLoadImage.jpg now holds an attachment, so page 1 cannot be read from it again on the way
    // back.
    ClickArrow(*voucher, false);
    ASSERT_EQ(voucher->GetPageIndex(), 0);
    EXPECT_TRUE(Near(CentreColour(*voucher), Qt::blue)) << "back on page 1";

    Choose(*dialog, 4);
    EXPECT_TRUE(voucher->isHidden());
    EXPECT_TRUE(Near(CentreColour(*dialog->m_tabPages.value("附件2")), Qt::cyan));
    Choose(*dialog, 1);
    EXPECT_FALSE(dialog->m_pageVirtual.isHidden());
    EXPECT_FALSE(dialog->m_btnZoomIn.isEnabled()) << "nothing to zoom on the drawn invoice";
    EXPECT_TRUE(dialog->m_tabPages.value("附件2")->isHidden());
}

TEST_F(PictureTabs, NoVoucherTabWhileVouchersAreOffAndNoAddingForAnAttachment) {
    auto dialog = Open(StoreInvoiceWithEverything());
    EXPECT_EQ(TabCaptions(*dialog), (QStringList{"原始图片", "虚拟图片", "附件1", "附件2", "添加附件"}));
    EXPECT_FALSE(Downloads().contains("voucher/7.pdf"));
    // The second half needs a fresh service, so sign-in and records are set up again. An invoice
    // of type 101 keeps the voucher tab but has no tab for adding.
    DevService::Instance().Reset();
    SignInDemoAdministrator();
    g_AppConfig.returnVoucher = 1;
    auto attachment = Open(StoreInvoiceWithEverything(101));
    EXPECT_EQ(TabCaptions(*attachment), (QStringList{"原始图片", "虚拟图片", "查验凭证", "附件1", "附件2"}));
}

TEST_F(PictureTabs, TheNameDecidesWhatIsDownloadedAndHowItIsShown) {
    StoreJpeg("y.jpg", Qt::green);
    StorePdf("scan.PDF", {Qt::blue, Qt::red});
    InvoiceInfo ofd = Invoice(7, 25);
    // Two names in one path: the .ofd is passed over and only the .jpg is fetched.
    ofd.imgPath = "x.ofd,y.jpg";
    auto first = Open(ofd);
    EXPECT_EQ(Downloads(), QStringList{"y.jpg"});
    EXPECT_TRUE(Near(CentreColour(first->m_pageImage), Qt::green));

    InvoiceInfo pdf = Invoice(8, 25);
    pdf.imgPath = "scan.PDF";
    auto second = Open(pdf);
    // The log still holds the first dialog's y.jpg, hence last(). The upper-case ending is taken
    // as PDF too.
    EXPECT_EQ(Downloads().last(), "scan.PDF");
    EXPECT_TRUE(Near(CentreColour(second->m_pageImage), Qt::blue)) << "page 1 of the PDF";
    EXPECT_EQ(DataFolderPictures(), QStringList{"DownLoadImage.jpg"});
    EXPECT_EQ(second->m_tab.GetCurSel(), 0);
}

TEST_F(PictureTabs, WithoutAPictureTheDrawnInvoiceIsChosenAndThePictureToolsAreOff) {
    struct Case {
        const char* name;
        QString imgPath;
        int examineState;
        QString checkMessage;
        int tab;
        bool toolsOn;
        QStringList downloads;
    };
    StoreJpeg("main.jpg", Qt::red);
    // Tab 0 is the original picture, tab 1 the drawn invoice. The tools do not simply follow the
    // tab: with an unsupported file the drawn invoice is chosen and the tools stay on, and with
    // recognition pending tab 0 stays chosen although nothing was downloaded.
    const QList<Case> cases = {
        {"no picture name", "", 2, "", 1, false, {}},
        {"a download that fails", "missing.jpg", 2, "", 1, false, {"missing.jpg"}},
        {"pending recognition downloads nothing", "main.jpg", 4, "", 0, true, {}},
        {"an unsupported file", "main.jpg", 2, "不支持的文件格式", 1, true, {"main.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the request log, so that Downloads() names only this case's files.
        DevService::Instance().Reset();
        SignInDemoAdministrator();
        StoreJpeg("main.jpg", Qt::red);
        InvoiceInfo invoice = Invoice(7, 25);
        invoice.imgPath = c.imgPath;
        invoice.examineState = c.examineState;
        if (!c.checkMessage.isEmpty()) invoice.linkInfo[0] = Check(2, "OCR识别", c.checkMessage.toUtf8().constData());
        auto dialog = Open(invoice);
        EXPECT_EQ(Downloads(), c.downloads);
        EXPECT_EQ(dialog->m_tab.GetCurSel(), c.tab);
        EXPECT_EQ(dialog->m_pageVirtual.isHidden(), c.tab == 0);
        EXPECT_EQ(dialog->m_pageImage.isHidden(), c.tab == 1);
        for (CGdipButton* tool : {&dialog->m_btnZoomIn, &dialog->m_btnZoomOut, &dialog->m_btnRotateRight,
                                  &dialog->m_btnRotateLeft, &dialog->m_btnRestore})
            EXPECT_EQ(tool->isEnabled(), c.toolsOn) << tool->objectName().toStdString();
    }
}

TEST_F(PictureTabs, QuarterTurnsOfTheOwnPictureStoreTheAngleOthersOnlyTurnThePage) {
    struct Case {
        int stored;
        bool right;
        const char* sent;
    };
    StorePurchases({PurchaseRecord(7, "main.jpg", 25), PurchaseRecord(12, "a12.jpg", 101)});
    StoreJpeg("main.jpg", Qt::red);
    StoreJpeg("a12.jpg", Qt::yellow);
    // A right turn takes 90 off and a left turn adds 90, wrapped at 360: 0 turned right is sent as
    // 270, 270 turned left as 0. The stored -90 is no plain sum, as its left turn is expected to
    // give 90.
    for (const Case& c : {Case{0, true, "270"}, Case{270, false, "0"}, Case{-90, false, "90"}, Case{90, true, "0"}}) {
        SCOPED_TRACE(c.sent);
        InvoiceInfo invoice = Invoice(7, 25);
        invoice.imgPath = "main.jpg";
        invoice.angle = c.stored;
        auto dialog = Open(invoice);
        const qsizetype before = Turns().size();
        (c.right ? dialog->m_btnRotateRight : dialog->m_btnRotateLeft).click();
        ASSERT_EQ(Turns().size(), before + 1);
        const QJsonObject turn = Turns().last();
        EXPECT_EQ(Field(turn, "invId"), "7");
        EXPECT_EQ(Field(turn, "angle"), c.sent);
        EXPECT_EQ(Field(turn, "inputType"), "1");
        EXPECT_EQ(QString::number(dialog->m_curInvoice.angle), c.sent);
    }

    InvoiceInfo invoice = Invoice(7, 25);
    invoice.imgPath = "main.jpg";
    invoice.annexid = "12";
    auto form = Open(invoice, 2, {invoice});
    form->m_invoices = {};
    const qsizetype before = Turns().size();
    form->m_btnRotateLeft.click();
    ASSERT_EQ(Turns().size(), before + 1);
    EXPECT_EQ(Field(Turns().last(), "inputType"), "2") << "a form's invoice";

    auto dialog = Open(invoice);
    // Vouchers are off here, so index 2 is 附件1 and not the voucher.
    Choose(*dialog, 2);
    CPageBillInputShowImage* attachment = dialog->m_tabPages.value("附件1");
    ASSERT_NE(attachment, nullptr);
    // A quarter turn swaps width and height, which only a picture that is not square can show.
    const QSize upright = attachment->GetImageSize();
    dialog->m_btnRotateRight.click();
    EXPECT_EQ(attachment->GetImageSize(), upright.transposed()) << "the attachment page turns";
    EXPECT_EQ(Turns().size(), before + 1) << "and nothing is stored";
    EXPECT_EQ(dialog->m_curInvoice.angle, 0);
    Choose(*dialog, 1);
    dialog->m_btnRotateRight.click();
    dialog->m_btnZoomIn.click();
    // The buttons are disabled on this tab and their click() does nothing, so the direct call
    // shows that the handler itself refuses to turn the drawn invoice.
    dialog->OnBnClickedRotateRight();
    EXPECT_EQ(Turns().size(), before + 1) << "the drawn invoice does not turn";
    EXPECT_EQ(attachment->GetImageSize(), upright.transposed());

    const double zoom = dialog->m_pageImage.GetZoom();
    Choose(*dialog, 0);
    dialog->m_btnZoomIn.click();
    EXPECT_DOUBLE_EQ(dialog->m_pageImage.GetZoom(), zoom + 0.1);
    dialog->m_btnRestore.click();
    EXPECT_DOUBLE_EQ(dialog->m_pageImage.GetZoom(), 1.0);
    // No button is clicked for the half turn; the handler is called directly. The angle goes from
    // 0 to 180 and is stored like a quarter turn.
    dialog->OnBnClickedRotate180();
    EXPECT_EQ(Field(Turns().last(), "angle"), "180") << "the hidden half turn";
}
