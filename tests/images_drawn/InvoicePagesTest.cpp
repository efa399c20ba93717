/*
 * Drives both invoice pages with mouse clicks, paints and recorded draw calls, and checks the
 * goods-list link, the layout picked by type code and the PDF output. A click on the link ends in
 * the opener callback, which GoodsListSpy replaces while it lives, so a spy has to exist before
 * the click. SetInvoice clears the link rectangle and painting fills it in, so the click helper
 * places its own rectangle after SetInvoice has run. The PDF test finishes its file first and then
 * reads it back with command-line tools.
 */
#include "DrawnPageSupport.h"

#include <CDC.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CPageBillManageShowVirtualImage.h>
#include <GoodsListOpener.h>
#include <InvoiceLayouts.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

struct OpenedList {
    QList<GoodsRow> rows;
    InvoiceInfo invoice;
};

// Stands in for the goods-list dialog and keeps what each click handed over.
class GoodsListSpy {
public:
    GoodsListSpy() {
        // The callback captures this, so the spy must stay where it was built; the destructor
        // resets the opener before m_opened is destroyed, and no later click can reach a dead
        // list.
        SetGoodsListOpener([this](QList<GoodsRow> rows, InvoiceInfo invoice) {
            m_opened.append({std::move(rows), std::move(invoice)});
        });
    }
    ~GoodsListSpy() { ResetGoodsListOpener(); }
    const QList<OpenedList>& Opened() const { return m_opened; }

private:
    QList<OpenedList> m_opened;
};

// Entries are joined by && and each is name:value, so this string gives two goods rows, the second
// with 打印纸 as its first value.
const QString kGoods = QStringLiteral("commodityName:办公用品&&commodityName:打印纸");

// The order of the fields matters: the tests read and overwrite fields[1], the purchaser's name.
InvoiceInfo GoodsInvoice() {
    return Invoice(1, {Field(QStringLiteral("invoiceLists"), kGoods),
                       Field(QStringLiteral("purchaserName"), QStringLiteral("示例科技有限公司"))});
}

// Expects a page whose invoice is already set. An empty expectedInvoiceValue means that the page
// must hand over an invoice without fields.
template <typename Page>
void ExpectClicksOpenOnlyStrictlyInside(Page& page, const QString& expectedInvoiceValue) {
    page.resize(400, 300);
    GoodsListSpy spy;
    page.m_rtSalesList = CRect(100, 100, 300, 130);
    // x = 100 is the left border and y = 130 below is the bottom one. PtInRect would accept the
    // left border, so this click tells a strict comparison from a plain PtInRect test.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(100, 115));
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(200, 130));
    QTest::mouseClick(&page, Qt::RightButton, {}, QPoint(200, 115));
    EXPECT_TRUE(spy.Opened().isEmpty()) << "the border and other buttons open nothing";
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(200, 115));
    // The fatal checks guard the indexing below; they leave this helper on failure, not the
    // calling test.
    ASSERT_EQ(spy.Opened().size(), 1);
    ASSERT_EQ(spy.Opened()[0].rows.size(), 2);
    EXPECT_EQ(spy.Opened()[0].rows[1][0].value, QStringLiteral("打印纸"));
    if (expectedInvoiceValue.isEmpty())
        EXPECT_TRUE(spy.Opened()[0].invoice.fields.isEmpty());
    else
        EXPECT_EQ(spy.Opened()[0].invoice.fields[1].value, expectedInvoiceValue);
}

}  // namespace

TEST(InvoicePages, LedgerLinkClickHandsOnlyTheGoodsRowsOver) {
    CPageBillManageShowVirtualImage page;
    page.SetInvoice(GoodsInvoice());
    ExpectClicksOpenOnlyStrictlyInside(page, QString());
}

TEST(InvoicePages, EntryLinkClickHandsTheListCopyOver) {
    CPageBillInputShowVirtualImage page;
    page.SetInvoice(GoodsInvoice());
    // The page keeps a second copy, taken in SetInvoice, and hands that one over; changing
    // m_objInvoice afterwards must not show in the click's result.
    page.m_objInvoice.fields[1].value = QStringLiteral("changed after SetInvoice");
    ExpectClicksOpenOnlyStrictlyInside(page, QStringLiteral("示例科技有限公司"));
}

TEST(InvoicePages, SetInvoiceForgetsTheLinkOfTheInvoiceBefore) {
    CPageBillManageShowVirtualImage ledger;
    // A stale rectangle is planted first: if SetInvoice left it, a click could open a link that
    // the new invoice has not drawn.
    ledger.m_rtSalesList = CRect(100, 100, 300, 130);
    ledger.SetInvoice(GoodsInvoice());
    EXPECT_TRUE(ledger.m_rtSalesList.IsRectNull());
    CPageBillInputShowVirtualImage entry;
    entry.m_rtSalesList = CRect(100, 100, 300, 130);
    entry.SetInvoice(GoodsInvoice());
    EXPECT_TRUE(entry.m_rtSalesList.IsRectNull());
}

TEST(InvoicePages, LedgerPagePaintsTheFieldTableOfATypeWithoutLayout) {
    CPageBillManageShowVirtualImage page;
    page.resize(600, 400);
    page.SetInvoice(Invoice(99, {Field(QStringLiteral("invoiceCode"), QStringLiteral("0440"), QStringLiteral("发票代码"))}));
    const QImage image = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgb(240, 240, 240));
    EXPECT_EQ(image.pixel(599, 399), qRgb(240, 240, 240));
    // Glyph edges vary with font and smoothing, so orange-like pixels are counted instead of
    // comparing exact ones. The background (240, 240, 240) fails the green and blue limits and
    // adds nothing.
    int labelInk = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const QColor colour = image.pixelColor(x, y);
            labelInk += colour.red() > 180 && colour.green() < 140 && colour.blue() < 80;  // near (205, 102, 0)
        }
    EXPECT_GT(labelInk, 10);
}

TEST(InvoicePages, FieldTableOnAPdfPageKeepsItsTextsAndEmbedsACjkFont) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fields.pdf"));
    {
        // The inner block ends before the tools run: dc is destroyed first and stops painting,
        // then the writer completes the file. Without the block pdftotext could meet an unfinished
        // PDF.
        QPdfWriter writer(path);
        SetInvoicePage(writer);
        CPageBillManageShowVirtualImage page;
        page.SetInvoice(Invoice(99, {Field(QStringLiteral("invoiceCode"), QStringLiteral("044001900111"), QStringLiteral("发票代码")),
                                     Field(QStringLiteral("purchaserName"), QStringLiteral("示例科技有限公司"), QStringLiteral("购买方名称"))}));
        CDC dc(&writer);
        page.DrawFieldTable(&dc, 0, 0, writer.width(), writer.height(), 1);
    }
    // The dash makes pdftotext write to standard output instead of a file beside the PDF.
    const QString text = RunTool(QStringLiteral(BW_PDFTOTEXT), {path, QStringLiteral("-")});
    for (const char* expected : {"发票代码:", "044001900111", "购买方名称:", "示例科技有限公司"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
    const QString fonts = RunTool(QStringLiteral(BW_PDFFONTS), {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("UKai"))) << fonts.toStdString();  // 楷体
    // Name and yes must stand on the same pdffonts line, so an embedded font of another name does
    // not count.
    bool embedded = false;
    for (const QString& line : fonts.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("UKai")) && line.contains(QStringLiteral(" yes "))) embedded = true;
    EXPECT_TRUE(embedded) << fonts.toStdString();
}

TEST(InvoicePages, LedgerPageChoosesTheLayoutByTypeCode) {
    // Each text marks the layout expected for its code; 99 and 0 fall back to the field table,
    // which adds the colon to the label. Texts are compared whole, so the spaces inside them
    // count.
    const struct {
        int type;
        const char* text;
    } cases[] = {{1, "价税合计(大写)"}, {2, "价税合计(大写)"}, {4, "价税合计(大写)"}, {8, "价税合计(大写)"},
                 {10, "价税合计(大写)"}, {14, "价税合计(大写)"}, {21, "价税合计(大写)"}, {11, "合计金额(小写) "},
                 {3, "机 动 车 销 售 统 一 发 票"}, {15, "二 手 车 销售 统 一 发 票"}, {27, "航空运输电子客票行程单"},
                 {20, "限乘当日当次车"}, {23, "通用定额发票"}, {25, "出租车专用发票"}, {99, "发票代码:"}, {0, "发票代码:"}};
    for (const auto& c : cases) {
        const InvoiceInfo invoice = Invoice(c.type, {Field(QStringLiteral("invoiceCode"), QStringLiteral("0440"), QStringLiteral("发票代码"))});
        const QList<GoodsRow> rows;
        CDC dc;
        // Recording has to be on before the drawing, as the check reads the recorded texts and not
        // pixels.
        dc.SetRecording(true);
        InvoiceLayouts::DrawLedgerPage(dc, {invoice, rows}, CRect(0, 0, 1000, 600), 1);
        int found = 0;
        for (const DcRecord& record : dc.GetRecords()) found += record.text == QString::fromUtf8(c.text);
        EXPECT_EQ(found, 1) << "type " << c.type;
    }
}

TEST(InvoicePages, PaintingAVatInvoiceKeepsItsGoodsListLink) {
    QStringList goods;
    for (int i = 0; i < 9; ++i) goods.append(QStringLiteral("commodityName:货物%1").arg(i));
    CPageBillManageShowVirtualImage page;
    page.resize(1000, 600);
    page.SetInvoice(Invoice(1, {Field(QStringLiteral("invoiceLists"), goods.join(QStringLiteral("&&")))}));
    EXPECT_TRUE(page.m_rtSalesList.IsRectNull());
    // grab() runs the paint handler without showing the window; the link is still null until then.
    page.grab();
    EXPECT_FALSE(page.m_rtSalesList.IsRectNull()) << "the paint handler stores the link it drew";
    GoodsListSpy spy;
    const CRect link = page.m_rtSalesList;
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint((link.left + link.right) / 2, (link.top + link.bottom) / 2));
    ASSERT_EQ(spy.Opened().size(), 1);
    EXPECT_EQ(spy.Opened()[0].rows.size(), 9);
}
