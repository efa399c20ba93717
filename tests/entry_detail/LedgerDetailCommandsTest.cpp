// The ledger-side detail dialog's attachment commands over the stand-in, and
// its drawing of the invoice into image files.
#include "LedgerDetailTest.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CDC.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A ledger invoice 7 with the attachments 12 and 13 and a voucher.
class LedgerAttachments : public LedgerDetailTest {
protected:
    void SetUp() override {
        LedgerDetailTest::SetUp();
        // The attachments are ledger records of their own, of type 101, with a picture each; the
        // annexid ties them to invoice 7. The voucher is only a path, and its tab also needs
        // returnVoucher 1.
        QJsonObject invoice = LedgerRecord(7, 1, 1);
        invoice["annexid"] = "12,13";
        invoice["voucherPath"] = "voucher/7.jpg";
        StoreLedger({invoice, LedgerRecord(12, 101, 1), LedgerRecord(13, 101, 1)});
        for (const char* name : {"main7.jpg", "main12.jpg", "main13.jpg", "voucher/7.jpg"}) StoreJpeg(name, Qt::cyan);
        g_AppConfig.returnVoucher = 1;
    }
    void TearDown() override {
        // Both hooks are global and may capture the fixture or locals of a test, so they are
        // removed before those are gone.
        SetAppFileDialogHook({});
        SetAppMessageBoxHook({});
        LedgerDetailTest::TearDown();
    }
    // The invoice was reloaded after the last request to the route.
    static bool ReloadedAfter(const QString& route) {
        // The search for the reload starts at the route's last request, so the load that opened
        // the dialog does not count. The route must have been requested at all; the callers assert
        // that first.
        const QStringList routes = Routes();
        return routes.indexOf("/invoices/invoiceDetail", routes.lastIndexOf(route)) > 0;
    }
    static void Choose(CCDlgBillManageModify& dialog, int tab) {
        // Changing the tab leaves work in the event queue. Delivering it here lets the caller
        // check the result at once, without an event loop of its own.
        dialog.m_tab.TabBar().setCurrentIndex(tab);
        DeliverPosted();
    }
    // What the box asked, answered with `answer`.
    QStringList m_asked;
    void AnswerBoxes(int answer) {
        // The returned number serves as the button pressed. Texts keep piling up in m_asked until
        // a test clears it, so questions and error messages can be checked in their order.
        SetAppMessageBoxHook([this, answer](const QMessageBox& box) {
            m_asked.append(box.text());
            return answer;
        });
    }
};

TEST_F(LedgerAttachments, DeleteAttachmentBelongsToTheAttachmentTabsOfALedgerInvoice) {
    const InvoiceInfo invoice = Loaded(7);
    auto ledger = OpenLedger(invoice, 3);
    ASSERT_EQ(Captions(*ledger), (QStringList{"原始图片", "虚拟图片", "查验凭证", "附件1", "附件2", "添加附件"}));
    EXPECT_TRUE(ledger->m_btnDeleteAnnex.isHidden()) << "after the set-up";
    // The map goes from tab caption to attachment id. The captions are numbered by position, so
    // they have to be mapped anew whenever an attachment goes away.
    EXPECT_EQ(ledger->m_tabAnnexIds, (QMap<QString, QString>{{U("附件1"), "12"}, {U("附件2"), "13"}}));
    struct Case {
        int tab;
        bool shown;
    };
    // Shown and hidden take turns, beginning from the hidden button, so each choice has to change
    // its state and none can pass by leaving it alone.
    for (const Case& c : {Case{3, true}, Case{2, false}, Case{4, true}, Case{0, false}, Case{4, true}, Case{1, false}}) {
        Choose(*ledger, c.tab);
        EXPECT_EQ(!ledger->m_btnDeleteAnnex.isHidden(), c.shown) << c.tab;
    }

    // A form's invoice finds its attachments among the form's entries, and
    // offers neither deleting nor adding.
    auto form = std::make_unique<CCDlgBillManageModify>();
    form->m_curInvoice = invoice;
    // Source 2 is the form's side, where the ledger uses 3. The attachments are then looked up in
    // m_allInvoices, while m_invoices holds just the invoice itself.
    form->m_nSource = 2;
    form->m_invoices = {invoice};
    form->m_allInvoices = {invoice, Loaded(12), Loaded(13)};
    form->OnInitDialog();
    EXPECT_EQ(Captions(*form), (QStringList{"原始图片", "虚拟图片", "查验凭证", "附件1", "附件2"}));
    for (int tab : {2, 3, 4}) {
        Choose(*form, tab);
        EXPECT_TRUE(form->m_btnDeleteAnnex.isHidden()) << tab;
    }
}

TEST_F(LedgerAttachments, DeletingAsksAndSendsTheTabsAttachment) {
    auto dialog = OpenLedger(Loaded(7), 3);
    // Tabs count from 0, so 3 is the first attachment, id 12, after the two pictures and the
    // voucher.
    Choose(*dialog, 3);
    // Refusing the question first proves that nothing is sent before the answer.
    AnswerBoxes(IDCANCEL);
    dialog->OnCommand(CCDlgBillManageModify::IDC_BTN_DELETE_ANNEX);
    EXPECT_EQ(m_asked, QStringList{U("确定删除当前附件？")});
    EXPECT_TRUE(RequestsTo("/invoices/deleteAnnex").isEmpty());

    AnswerBoxes(IDOK);
    dialog->OnCommand(CCDlgBillManageModify::IDC_BTN_DELETE_ANNEX);
    const QList<QJsonObject> deletes = RequestsTo("/invoices/deleteAnnex");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(Field(deletes[0], "invId"), "7");
    EXPECT_EQ(Field(deletes[0], "annexId"), "12");
    EXPECT_TRUE(ReloadedAfter("/invoices/deleteAnnex"));
    EXPECT_EQ(Captions(*dialog), (QStringList{"原始图片", "虚拟图片", "查验凭证", "附件1", "添加附件"}));
    // Attachment 13 has moved up to the caption its deleted neighbour had. With the old map,
    // deleting on this tab would send 12 a second time.
    EXPECT_EQ(dialog->m_tabAnnexIds, (QMap<QString, QString>{{U("附件1"), "13"}}));
    EXPECT_EQ(dialog->m_tab.GetCurSel(), 0);
    EXPECT_EQ(dialog->m_invoices.first().annexid, "13") << "the list holds the reloaded invoice";

    // A refusal shows the service's message and changes nothing.
    Choose(*dialog, 3);
    DevService::Instance().InjectFault("/invoices/deleteAnnex", "code", 31010, U("附件不存在"));
    m_asked.clear();
    // A reload has already happened in this test, so the refusal is judged by an unchanged count
    // and not by an empty list.
    const qsizetype reloads = RequestsTo("/invoices/invoiceDetail").size();
    dialog->OnCommand(CCDlgBillManageModify::IDC_BTN_DELETE_ANNEX);
    // The hook answers both boxes: first the question, accepted with IDOK, then the message that
    // came with the refusal.
    EXPECT_EQ(m_asked, (QStringList{U("确定删除当前附件？"), U("附件不存在")}));
    EXPECT_EQ(RequestsTo("/invoices/invoiceDetail").size(), reloads);
}

TEST_F(LedgerAttachments, AddingUploadsTheChosenFilesAndACancelStillReloads) {
    QTemporaryDir folder;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath("a.jpeg"), "JPG"));
    QFile pdf(folder.filePath("b.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // One line is enough here, because the checks below look at the file's name and the number of
    // parts, not at its pages.
    pdf.write("%PDF-1.4 not really\n");
    pdf.close();
    QStringList filters;
    QStringList chosen{folder.filePath("a.jpeg"), folder.filePath("b.pdf")};
    // chosen is captured by reference, so changing it later changes what the next file dialog
    // returns without a new hook.
    SetAppFileDialogHook([&](const QFileDialog& dialog) {
        filters = dialog.nameFilters();
        return chosen;
    });

    auto dialog = OpenLedger(Loaded(7), 3);
    // The last tab works as a button: selecting it opens the file dialog.
    Choose(*dialog, 5);  // "添加附件"
    EXPECT_EQ(filters.first(), U("JPG格式(*.jpg,*.jpeg) (*.jpg *.jpeg)"));
    const QList<QJsonObject> uploads = RequestsTo("/invoices/addAnnex");
    ASSERT_EQ(uploads.size(), 1);
    // The names are joined with a bar, and a.jpeg goes out as a.jpg.
    EXPECT_EQ(Field(uploads[0], "origFileName"), "a.jpg|b.pdf");
    EXPECT_EQ(Field(uploads[0], "invId"), "7");
    const QJsonArray parts = uploads[0]["parts"].toArray();
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_EQ(parts[0]["name"].toString(), "files");
    // The files travel nested: one outer part named "files" holds an inner part for each file.
    EXPECT_EQ(parts[0]["parts"].toArray().size(), 2);
    EXPECT_TRUE(ReloadedAfter("/invoices/addAnnex"));
    EXPECT_EQ(Captions(*dialog),
              (QStringList{"原始图片", "虚拟图片", "查验凭证", "附件1", "附件2", "附件3", "附件4", "添加附件"}));
    // The selection goes back to the first tab. QTabBar reports only a change of the current tab,
    // so an add tab left selected could not be chosen again.
    EXPECT_EQ(dialog->m_tab.GetCurSel(), 0);
    EXPECT_FALSE(dialog->m_pageImage.isHidden());

    // An empty list is a cancelled file dialog. The two new attachments have pushed the add tab
    // from 5 to 7.
    chosen.clear();
    const qsizetype reloads = RequestsTo("/invoices/invoiceDetail").size();
    Choose(*dialog, 7);
    EXPECT_EQ(RequestsTo("/invoices/addAnnex").size(), 1) << "nothing chosen, nothing sent";
    EXPECT_EQ(RequestsTo("/invoices/invoiceDetail").size(), reloads + 1);
    EXPECT_EQ(dialog->m_tab.GetCurSel(), 0);
}

// A type-1 invoice with every goods item valued, so that the page's rows and
// the file's rows read alike.
InvoiceInfo DrawnVat() {
    InvoiceInfo invoice;
    invoice.id = 7;
    invoice.invoiceType = 1;
    invoice.invoiceCode = "044001900111";
    invoice.invoiceNumber = "12345678";
    invoice.billingDate = U("2024年03月01日");
    invoice.totalAmount = "113.00";
    FieldItem goods;
    goods.field = "invoiceLists";
    // "&&" parts the goods items, "&0_0&" the fields of an item and ":" a key from its value, so
    // this text holds two items with a name, a unit and a quantity each.
    goods.value = U("commodityName:*纸*复印纸&0_0&unit:包&0_0&quantity:2&&commodityName:*笔*签字笔&0_0&unit:支&0_0&quantity:5");
    FieldItem seller;
    seller.field = "salesName";
    seller.value = U("深圳市办公用品有限公司");
    invoice.fields = {seller, goods};
    return invoice;
}

QStringList Texts(const QList<DcRecord>& records) {
    QStringList texts;
    // Keeps the drawing order and skips the calls that draw no text, so comparing two lists also
    // compares the order of their texts.
    for (const DcRecord& record : records)
        if (record.call == "DrawText" || record.call == "TextOut") texts.append(record.text);
    return texts;
}

// The density of a JFIF file, read from its APP0 segment.
QPair<int, int> JfifDensity(const QByteArray& jpeg) {
    // The marker "JFIF" with its closing zero stands at byte 6, the unit at byte 13, where 1 means
    // dots per inch, and the two densities follow, high byte first: 0x01 0x2C is 1 * 256 + 44 =
    // 300. The explicit length 5 keeps the zero in the comparison. A file that is too short, or
    // has another marker or unit, gives -1 twice.
    if (jpeg.size() < 18 || jpeg.mid(6, 5) != QByteArray("JFIF\0", 5) || jpeg[13] != 1) return {-1, -1};
    return {int(quint8(jpeg[14])) << 8 | quint8(jpeg[15]), int(quint8(jpeg[16])) << 8 | quint8(jpeg[17])};
}

using LedgerDrawing = LedgerDetailTest;

TEST_F(LedgerDrawing, TheDrawnInvoiceIsWrittenInTheFormatAskedFor) {
    QTemporaryDir folder;
    QImage reference(1, 1, QImage::Format_RGB32);
    // One pixel will do for the reference device, since the size of the written picture comes from
    // the arguments.
    CDC host(&reference);
    CCDlgBillManageModify dialog;
    dialog.SetVirtualInvoice(DrawnVat());
    struct Case {
        int format;
        const char* target;
        const char* written;  // nullptr: nothing
        const char* type;
    };
    // The format number decides the file type, and the name only gets the fitting extension added
    // where it lacks it, whatever the case of its letters: x.png becomes x.png.jpg for JPEG, x.JPG
    // stays. Format 4 writes nothing and returns false.
    const Case cases[] = {
        {1, "x.png", "x.png.jpg", "jpeg"}, {1, "x.JPG", "x.JPG", "jpeg"}, {2, "y", "y.png", "png"},
        {3, "z.bmp", "z.bmp", "bmp"},      {4, "w.jpg", nullptr, ""},
    };
    for (const Case& c : cases) {
        // At the 300 dpi checked below, 2834 by 1653 pixels come to about 240 by 140 mm.
        const bool result =
            dialog.DrawVirtualImageToFile(&host, folder.filePath(c.target), c.format, 80, 10, 10, 2834, 1653);
        EXPECT_EQ(result, c.written != nullptr) << c.target;
        if (c.written == nullptr) continue;
        QImageReader reader(folder.filePath(c.written));
        EXPECT_EQ(reader.format(), QByteArray(c.type)) << c.written;
        EXPECT_EQ(reader.size(), QSize(2834, 1653)) << c.written;
    }
    // The whole listing is compared, so a stray x.png or w.jpg would fail as well.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{"x.JPG", "x.png.jpg", "y.png", "z.bmp"}));
    QFile jpeg(folder.filePath("x.png.jpg"));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    EXPECT_EQ(JfifDensity(jpeg.readAll()), qMakePair(300, 300));

    EXPECT_FALSE(dialog.DrawVirtualImageToFile(nullptr, folder.filePath("n.jpg"), 1, 80, 0, 0, 2834, 1653));
    // A plain file takes the place of the folder in the path, so the write fails whatever rights
    // the test runs with.
    QFile plain(folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(dialog.DrawVirtualImageToFile(&host, folder.filePath("plain/v.jpg"), 1, 80, 0, 0, 2834, 1653))
        << "a file that cannot be written is no success";
}

TEST_F(LedgerDrawing, TheFileShowsWhatTheDrawnTabShowsAndNoWidgetIsMade) {
    StoreLedger({LedgerRecord(1), LedgerRecord(2)});
    const QList<InvoiceInfo> page{Loaded(1), Loaded(2)};
    const QSet<QWidget*> before(QApplication::allWidgets().cbegin(), QApplication::allWidgets().cend());
    auto dialog = OpenLedger(page[0], 3, page);
    // The step leaves the dialog on another invoice, so the texts compared later have to come from
    // the one given to SetVirtualInvoice.
    dialog->OnBnClickedNext();
    QImage reference(1, 1, QImage::Format_RGB32);
    CDC host(&reference);
    QTemporaryDir folder;
    dialog->SetVirtualInvoice(DrawnVat());
    ASSERT_TRUE(dialog->DrawVirtualImageToFile(&host, folder.filePath("v.jpg"), 1, 80, 0, 0, 2834, 1653));
    for (QWidget* widget : QApplication::allWidgets())
        EXPECT_TRUE(before.contains(widget) || widget == dialog.get() || dialog->isAncestorOf(widget))
            << widget->metaObject()->className();

    // What the file drew, from the state the dialog handed over, against the
    // drawn tab painting the same invoice at that size.
    QList<DcRecord> fileRecords;
    // Writes a second file straight from the drawn page's state, this time collecting the drawing
    // calls in fileRecords.
    ASSERT_TRUE(VirtualImageFile::DrawVirtualImageToFile(dialog->m_pageDraw.State(), folder.filePath("w.jpg"), 1, 80,
                                                         2834, 1653, &fileRecords));
    dialog->m_pageVirtual.SetInvoice(DrawnVat());
    // The page gets the file's pixel size, so that both sides lay out their texts in the same
    // space.
    dialog->m_pageVirtual.resize(2834, 1653);
    QImage picture(2834, 1653, QImage::Format_RGB32);
    CDC pageDc(&picture);
    pageDc.SetRecording(true);
    dialog->m_pageVirtual.DrawVatInvoice(&pageDc, 0, 0, 0, 0, 0);
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_GT(Texts(fileRecords).size(), 10);
    EXPECT_TRUE(Texts(fileRecords).contains(U("*笔*签字笔")));
    EXPECT_EQ(Texts(fileRecords), Texts(pageDc.GetRecords()));
}

}  // namespace
