/*
 * Checks that the free function for an entry page draws what the entry page widget draws. A
 * recording CDC turns a drawing into a list of DcRecord entries, which the helpers reduce to
 * strings. One side comes from InvoiceLayouts::DrawEntryPage, the other from the widget's layout
 * methods or from grab(). Both sides need the same invoice and the same client size, since the
 * boxes follow from the client. The last test compares pixels instead, with the free function
 * running on a worker thread.
 */
#include "DrawnPageSupport.h"

#include <CDC.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CPageBillManageShowVirtualImage.h>
#include <GoodsRows.h>
#include <InvoiceLayouts.h>

#include <QApplication>
#include <QImage>

#include <thread>

namespace {

// The widgets are resized to kPage while the free function draws into kClient, so the two must
// stay equal or the compared boxes drift apart.
const QSize kPage(900, 520);
const CRect kClient(0, 0, 900, 520);

// Packs rows the way BuildGoodsRows splits them: items joined by &0_0&, rows by &&. Three rows
// number their goods 0 to 2; zero rows give an empty text.
QString GoodsText(int rows) {
    QStringList texts;
    for (int i = 0; i < rows; ++i)
        texts.append(QStringLiteral("commodityName:货物%1&0_0&unit:件&0_0&quantity:1&0_0&amount:10.00").arg(i));
    return texts.join(QStringLiteral("&&"));
}

// The type goes in twice, as the invoice's own type and as the text of its invoiceType field, so
// the layout chosen and the type shown agree.
InvoiceInfo TypedInvoice(int type, int goodsRows = 2) {
    InvoiceInfo invoice = Invoice(type, {Field(QStringLiteral("invoiceCode"), QStringLiteral("044001900111"), QStringLiteral("发票代码")),
                                         Field(QStringLiteral("purchaserName"), QStringLiteral("示例科技有限公司"), QStringLiteral("购买方")),
                                         Field(QStringLiteral("invoiceType"), QString::number(type), QStringLiteral("发票类型")),
                                         Field(QStringLiteral("amountTax"), QStringLiteral("123.40"), QStringLiteral("价税合计")),
                                         Field(QStringLiteral("invoiceLists"), GoodsText(goodsRows))});
    invoice.invoiceNumber = QStringLiteral("12345678");
    invoice.origFileName = QStringLiteral("扫描件.ofd");
    return invoice;
}

CheckItem Check(int code, const QString& message) {
    CheckItem check;
    check.code = code;
    check.msg = message;
    return check;
}

// What a drawing shows, call by call: the texts with their boxes, faces and colours.
QStringList Drawing(const QList<DcRecord>& records) {
    // Font height, pen, brush and format stay out of the line, so drawings that differ only in
    // those compare equal.
    QStringList lines;
    for (const DcRecord& record : records)
        lines.append(QStringLiteral("%1 %2 (%3,%4,%5,%6) %7 %8")
                         .arg(record.call, record.text)
                         .arg(record.box.left).arg(record.box.top).arg(record.box.right).arg(record.box.bottom)
                         .arg(record.font.face)
                         .arg(record.textColour));
    return lines;
}

// Leaves the boxes out, so layouts that place the same texts differently can still be compared.
QStringList TextsOf(const QList<DcRecord>& records) {
    QStringList texts;
    for (const DcRecord& record : records)
        if (record.call == QLatin1String("DrawText") || record.call == QLatin1String("TextOut"))
            texts.append(QStringLiteral("%1 %2 %3").arg(record.text, record.font.face).arg(record.textColour));
    return texts;
}

template <typename Draw>
QList<DcRecord> Record(Draw draw) {
    // No image stands behind this CDC; the records are the whole result, so recording goes on
    // before the draw.
    CDC dc;
    dc.SetRecording(true);
    draw(dc);
    return dc.GetRecords();
}

QList<DcRecord> EntryPage(const InvoiceInfo& invoice) {
    const QList<GoodsRow> rows = BuildGoodsRows(invoice, GoodsRowsSide::Entry);
    return Record([&](CDC& dc) { InvoiceLayouts::DrawEntryPage(dc, {invoice, rows}, kClient); });
}

class EntryPage_ : public DrawnPageTest {
protected:
    void SetUp() override {
        DrawnPageTest::SetUp();
        // g_AppConfig is global, so the type names are set afresh for each test of this fixture.
        g_AppConfig.InvoiceFields = {Type(QStringLiteral("增值税专用发票"), 1), Type(QStringLiteral("附件"), 101),
                                     Type(QStringLiteral("其他发票"), 99)};
    }
};

}  // namespace

TEST_F(EntryPage_, TheTypeChoosesTheLayout) {
    CPageBillInputShowVirtualImage page;
    page.resize(kPage);
    struct Case {
        int type;
        void (CPageBillInputShowVirtualImage::*layout)(CDC*);
    };
    // Types 1, 8 and 21 share the VAT form, and 0 and 99 both end at the field table.
    const Case cases[] = {{1, &CPageBillInputShowVirtualImage::DrawVatInvoice},
                          {8, &CPageBillInputShowVirtualImage::DrawVatInvoice},
                          {21, &CPageBillInputShowVirtualImage::DrawVatInvoice},
                          {11, &CPageBillInputShowVirtualImage::DrawRollVatInvoice},
                          {27, &CPageBillInputShowVirtualImage::DrawAirItinerary},
                          {101, &CPageBillInputShowVirtualImage::DrawTypeListTable},
                          {0, &CPageBillInputShowVirtualImage::DrawFieldTable},
                          {99, &CPageBillInputShowVirtualImage::DrawFieldTable}};
    for (const Case& c : cases) {
        page.SetInvoice(TypedInvoice(c.type));
        const QStringList expected = Drawing(Record([&](CDC& dc) { (page.*c.layout)(&dc); }));
        // Two empty drawings would compare equal, so an empty expectation has to stop the test.
        ASSERT_FALSE(expected.isEmpty()) << c.type;
        EXPECT_EQ(Drawing(EntryPage(page.m_objInvoice)), expected) << c.type;
    }
    page.SetInvoice(TypedInvoice(99));
    const QStringList fieldTable = Drawing(EntryPage(page.m_objInvoice));
    // If the layouts drew alike, the loop above would prove nothing about the choice between them.
    EXPECT_NE(fieldTable, Drawing(EntryPage(TypedInvoice(8)))) << "the VAT layout is another drawing";
    EXPECT_NE(fieldTable, Drawing(EntryPage(TypedInvoice(101))));
}

TEST_F(EntryPage_, OnlyTheFirstCodeTwoCheckDecidesTheUnsupportedFileNote) {
    const QString unsupported = QStringLiteral("不支持的文件格式");
    CPageBillInputShowVirtualImage page;
    page.resize(kPage);
    page.SetInvoice(TypedInvoice(99));
    const QStringList layout = Drawing(Record([&](CDC& dc) { page.DrawFieldTable(&dc); }));
    const QStringList note = Drawing(Record([&](CDC& dc) { page.DrawUnsupportedFileNote(&dc); }));
    ASSERT_EQ(note.size(), 1);
    EXPECT_TRUE(note[0].contains(QStringLiteral("文件名称:扫描件.ofd")));
    struct Case {
        QList<CheckItem> checks;
        bool withNote;
    };
    // The first check of code 2 decides, and its message must match exactly. In the first case
    // code 0 is passed over and the note appears; in the second the other message of the first
    // code 2 check rules the note out, although the next check matches. A trailing space is
    // already a mismatch.
    const Case cases[] = {{{Check(0, {}), Check(2, unsupported)}, true},
                          {{Check(2, QStringLiteral("查验失败")), Check(2, unsupported)}, false},
                          {{Check(3, unsupported)}, false},
                          {{Check(2, unsupported + QStringLiteral(" "))}, false},
                          {{}, false}};
    for (const Case& c : cases) {
        InvoiceInfo invoice = TypedInvoice(99);
        invoice.linkInfo = c.checks;
        // The note's record follows those of the layout, so it is drawn on top.
        EXPECT_EQ(Drawing(EntryPage(invoice)), c.withNote ? layout + note : layout) << c.checks.size();
    }
}

TEST_F(EntryPage_, TheEntryVatLayoutIsTheLedgersWithoutItsInset) {
    const InvoiceInfo invoice = TypedInvoice(1);
    CPageBillManageShowVirtualImage ledger;
    ledger.resize(kPage);
    ledger.SetInvoice(invoice);
    CPageBillInputShowVirtualImage entry;
    entry.resize(kPage);
    entry.SetInvoice(invoice);
    const QList<DcRecord> ledgerDrawing = Record([&](CDC& dc) { ledger.DrawVatInvoice(&dc, 0, 0, 0, 0, 0); });
    const QList<DcRecord> entryDrawing = Record([&](CDC& dc) { entry.DrawVatInvoice(&dc); });
    ASSERT_FALSE(TextsOf(entryDrawing).isEmpty());
    EXPECT_EQ(TextsOf(entryDrawing), TextsOf(ledgerDrawing));
    // Both fill and watermark the client less the margins ...
    ASSERT_GE(entryDrawing.size(), 2);
    // Left is 900 × 0.02 = 18 and bottom 520 × 0.95 = 494. Right then loses 0.02 of the remaining
    // 882, 17.64, and lands on 882; top is 0.02 of 494, 9.88 cut to 9.
    EXPECT_EQ(entryDrawing[0].box, CRect(18, 9, 882, 494));
    EXPECT_EQ(ledgerDrawing[0].box, entryDrawing[0].box);
    // ... and the entry page draws its form right in that box, the ledger 0.5 % inside.
    const auto titleBox = [](const QList<DcRecord>& records) {
        // A missing title gives an empty CRect, which fails the comparisons below instead of
        // reading past the list.
        for (const DcRecord& record : records)
            if (record.text == QStringLiteral("增值税专用发票")) return record.box;
        return CRect();
    };
    EXPECT_EQ(titleBox(entryDrawing), CRect(18, 9, 882, 67));
    // Taking 0.005 of the 864 by 485 box moves left to 22.32 and bottom to 491.575, then right to
    // 877.7 and top to 11.41, each cut to a whole number.
    EXPECT_EQ(titleBox(ledgerDrawing), CRect(22, 11, 877, 68));
}

TEST_F(EntryPage_, MoreThanEightGoodsRowsLeaveTheLinkWithThePage) {
    CPageBillInputShowVirtualImage page;
    page.resize(kPage);
    page.SetInvoice(TypedInvoice(1, 9));
    CRect drawnLink;
    for (const DcRecord& record : EntryPage(page.m_objInvoice))
        if (record.text == QStringLiteral("(详见销货清单)")) drawnLink = record.box;
    ASSERT_FALSE(drawnLink.IsRectNull());
    // Painting is what stores m_rtSalesList, so grab() must come before the member is read.
    page.grab();
    EXPECT_EQ(page.m_rtSalesList, drawnLink) << "the paint keeps the link";
    // The same page is used again, so the rectangle left by nine rows has to be gone after this
    // paint.
    page.SetInvoice(TypedInvoice(1, 8));
    page.grab();
    EXPECT_TRUE(page.m_rtSalesList.IsRectNull()) << "eight rows draw no link";
}

TEST_F(EntryPage_, AWorkerThreadDrawsWhatThePageWidgetPaints) {
    InvoiceInfo invoice = TypedInvoice(1, 9);
    // Nine rows and this check bring both the sales list link and the file note into the pixel
    // comparison.
    invoice.linkInfo = {Check(2, QStringLiteral("不支持的文件格式"))};
    CPageBillInputShowVirtualImage page;
    page.resize(kPage);
    page.SetInvoice(invoice);
    const QImage painted = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor background = page.palette().color(QPalette::Window);
    const QList<QWidget*> widgetsBefore = QApplication::allWidgets();
    QImage drawn;
    std::thread worker([&] {
        const QList<GoodsRow> rows = BuildGoodsRows(invoice, GoodsRowsSide::Entry);
        QImage image(kPage, QImage::Format_RGB32);
        // The VAT layout fills only inside its margins, so the border must start in the widget's
        // background colour to match the grab.
        image.fill(background);
        CDC dc(&image);
        InvoiceLayouts::DrawEntryPage(dc, {invoice, rows}, kClient);
        drawn = image;
    });
    // The worker writes drawn, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(QApplication::allWidgets(), widgetsBefore);
    ASSERT_EQ(drawn.size(), painted.size());
    EXPECT_TRUE(drawn == painted);
    EXPECT_NE(drawn.pixel(450, 300), background.rgb()) << "the layout drew";
}
