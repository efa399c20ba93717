/*
 * Checks the goods-list dialog: how it lays out the table, how it scrolls, and how the drawn
 * invoice pages open it. The layout tests fill the dialog's public rows and invoice, let
 * DrawSalesList draw into a recording CDC and search the records by text or by column edges. The
 * scrolling tests show the dialog off screen and compare bar positions and grabbed images. The
 * last test clicks the link on both pages and inspects the modal dialog from a timer, because the
 * click does not return until that dialog closes.
 */
#include "DrawnPageSupport.h"

#include <CDlgShowVirtualImageSalesList.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CPageBillManageShowVirtualImage.h>
#include <DialogUnits.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A client 1050 wide: L 52, R 1001, W 949, u 27.
const CRect kClient(0, 0, 1050, 700);
constexpr int kL = 52;
constexpr int kR = 1001;
// This is kR - kL. Column edges are kL plus a fraction of it, truncated: 0.3 gives 52 + 284.7, so
// 336.
constexpr double kW = 949;

// A goods row carries its keys in the third argument of Field, whereas the invoice fields in
// ListInvoice carry theirs in the first.
GoodsRow Row(const QList<std::pair<const char*, QString>>& items) {
    GoodsRow row;
    for (const auto& [key, value] : items) row.append(Field({}, value, QString::fromLatin1(key)));
    return row;
}

InvoiceInfo ListInvoice() {
    return Invoice(1, {Field("purchaserName", "示例科技有限公司"), Field("salesName", "上海办公用品商行"),
                       Field("invoiceCode", "3100193130"), Field("invoiceNumber", "01234567"),
                       Field("amountTax", "1130.00"), Field("totalTax", "130.00"), Field("remarks", "月结"),
                       Field("billingDate", "2024-03-05")});
}

// Draws without showing the dialog. The call also updates the dialog's content height, which a
// test reads afterwards.
QList<DcRecord> Drawing(CDlgShowVirtualImageSalesList& dialog, const CRect& client = kClient) {
    CDC dc;
    dc.SetRecording(true);
    dialog.DrawSalesList(&dc, client);
    return dc.GetRecords();
}

const DcRecord* FindText(const QList<DcRecord>& records, const QString& text) {
    for (const DcRecord& record : records)
        if (record.call == QLatin1String("DrawText") && record.text == text) return &record;
    return nullptr;
}

const DcRecord* TextStarting(const QList<DcRecord>& records, const QString& start) {
    for (const DcRecord& record : records)
        if (record.call == QLatin1String("DrawText") && record.text.startsWith(start)) return &record;
    return nullptr;
}

// Picks out one column by its exact edges, in drawing order. Wrapped name and model lines start 3
// inside the column's left edge, so searching for them leaves out the caption, while price, rate
// and amount cells share the caption's edges and come after it.
QList<DcRecord> TextsIn(const QList<DcRecord>& records, int left, int right) {
    QList<DcRecord> found;
    for (const DcRecord& record : Calls(records, "DrawText"))
        if (record.box.left == left && record.box.right == right) found.append(record);
    return found;
}

// The bottom of the body: where the verticals at the left edge that start at
// the body's top end last.
int BodyBottom(const QList<DcRecord>& records, int y0) {
    // Starts at y0, so a body without any such line counts as having no height.
    int bottom = y0;
    for (const DcRecord& line : Calls(records, "LineTo"))
        if (line.box.left == kL && line.box.right == kL && line.box.top == y0) bottom = std::max(bottom, line.box.bottom);
    return bottom;
}

// Measured through the drawing layer in the list's row font (黑体 of 16).
struct RowFont {
    CDC dc;
    CFont font;
    RowFont() {
        font.CreateFont(16, 0, FW_NORMAL, QStringLiteral("黑体"));
        dc.SelectObject(&font);
    }
    // The distance between two wrapped lines: the height of the font plus 2.
    int Step() const { return dc.GetTextExtent(QStringLiteral("中")).cy + 2; }
    // A text of "货" that wraps into `lines` lines in a column that wide.
    QString Wrapping(int lines, double column) const {
        // Aims half a line short of full, so that neither truncation nor unused space at line ends
        // changes the line count. With a glyph 16 wide, three lines in a column of 237.25 give 37
        // glyphs, set as 14, 14 and 9.
        const int glyph = dc.GetTextExtent(QStringLiteral("货")).cx;
        return QString(static_cast<int>((lines - 0.5) * column / glyph), QChar(0x8D27));
    }
};

// Runs `check` on the goods-list dialog once a click opened it, then closes it.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(CDlgShowVirtualImageSalesList&)> check) : m_check(std::move(check)) {
        // The slot runs inside the dialog's own modal loop, while the click that opened it is
        // still waiting. Since it captures this, the watcher has to stay alive until the click
        // returns.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<CDlgShowVirtualImageSalesList*>(QApplication::activeModalWidget());
            // No list is open yet, so the timer keeps polling. If none ever opens, opened stays 0
            // and the caller's check on it fails.
            if (dialog == nullptr) return;
            // Stopped before the check, so that events handled during the check cannot start it a
            // second time.
            m_timer.stop();
            ++opened;
            m_check(*dialog);
            // Ends the modal loop and lets the click return. A failed ASSERT inside the check
            // leaves only the check, so this line is still reached.
            dialog->reject();
        });
        m_timer.start(10);
    }
    int opened = 0;

private:
    std::function<void(CDlgShowVirtualImageSalesList&)> m_check;
    QTimer m_timer;
};

}  // namespace

TEST(SalesListDialog, MarginsUnitAndFontsFollowTheClientWidth) {
    CDlgShowVirtualImageSalesList dialog;
    dialog.m_vecGoodsRows = {Row({{"commodityName", "打印纸"}})};
    const QList<DcRecord> records = Drawing(dialog);
    const DcRecord* title = FindText(records, QStringLiteral("销售货物或者提供应税劳务、服务清单"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->box.left, kL);
    EXPECT_EQ(title->box.right, kR);
    EXPECT_EQ(title->box.top, 63);  // 10 % of the 630 left by the bottom margin
    EXPECT_EQ(title->font, (FontSpec{QStringLiteral("黑体"), 29, 0, 600, false, false, 0}));
    const struct {
        const char* text;
        int fontHeight;
        int boxHeight;
    } cells[] = {{"序号", 18, 29}, {"税额", 18, 29}, {"1", 16, 27}, {"小计", 18, 27}, {"总计", 18, 27}, {"备注", 18, 27}};
    for (const auto& c : cells) {
        const DcRecord* cell = FindText(records, QString::fromUtf8(c.text));
        ASSERT_NE(cell, nullptr) << c.text;
        EXPECT_EQ(cell->font.height, c.fontHeight) << c.text;
        EXPECT_EQ(cell->box.Height(), c.boxHeight) << c.text;
    }
    // The last column ends at kR itself; its left edge is 52 + 835.12, truncated to 887.
    EXPECT_EQ(FindText(records, QStringLiteral("税额"))->box, CRect(int(kL + 0.88 * kW), FindText(records, QStringLiteral("序号"))->box.top, kR,
                                                                FindText(records, QStringLiteral("序号"))->box.bottom));
    dialog.m_objInvoice = ListInvoice();
    const DcRecord* purchaser = FindText(Drawing(dialog), QStringLiteral("购买方名称:示例科技有限公司"));
    ASSERT_NE(purchaser, nullptr);
    EXPECT_EQ(purchaser->font.height, 24);
}

TEST(SalesListDialog, WrappedNamesAndModelTextsSetTheRowHeight) {
    const RowFont font;
    const int s = font.Step();
    const double nameColumn = 0.3 * kW - 0.05 * kW;
    const double specColumn = 0.4 * kW - 0.3 * kW;
    const struct {
        int nameLines;
        int specLines;
        // This is the larger of the two line counts, not their sum: 3 and 2 give 3. With a step of
        // 18, that row is 27 + 54 = 81 high.
        int steps;      // line steps the row adds to its unit
        // One less than the line count, or 0 without lines. Four lines give three half steps,
        // which puts the number level with the gap between the second and third line.
        int halfSteps;  // how far down the row number stands: beside the middle of the lines
    } cases[] = {{3, 0, 3, 2}, {3, 2, 3, 2}, {1, 4, 4, 3}, {1, 0, 1, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        CDlgShowVirtualImageSalesList dialog;
        GoodsRow row;
        if (c.nameLines > 0) row.append(Field({}, font.Wrapping(c.nameLines, nameColumn), "commodityName"));
        if (c.specLines > 0) row.append(Field({}, font.Wrapping(c.specLines, specColumn), "specificationModel"));
        // Gives the row a field even in the case without a name or model, where it must still be
        // one unit high.
        row.append(Field({}, "个", "unit"));
        dialog.m_vecGoodsRows = {row};
        const QList<DcRecord> records = Drawing(dialog);
        const int y0 = FindText(records, QStringLiteral("序号"))->box.bottom;
        const QList<DcRecord> nameLines = TextsIn(records, int(kL + 0.05 * kW) + 3, int(kL + 0.3 * kW));
        ASSERT_EQ(nameLines.size(), c.nameLines) << c.nameLines << "/" << c.specLines;
        for (int k = 0; k < nameLines.size(); ++k) EXPECT_EQ(nameLines[k].box.top, y0 + k * s);
        EXPECT_EQ(TextsIn(records, int(kL + 0.3 * kW) + 3, int(kL + 0.4 * kW)).size(), c.specLines);
        EXPECT_EQ(BodyBottom(records, y0), y0 + 27 + c.steps * s) << c.nameLines << "/" << c.specLines;
        const DcRecord* number = FindText(records, QStringLiteral("1"));
        ASSERT_NE(number, nullptr);
        // Multiplied before halving, so an odd step loses at most half a pixel: 3 * 19 / 2 is 28,
        // while 3 * (19 / 2) would be 27.
        const int offset = c.halfSteps * s / 2;
        EXPECT_EQ(number->box, CRect(kL, y0 + offset, int(kL + 0.05 * kW), y0 + offset + 27));
        // the subtotal row follows the body at once
        EXPECT_EQ(FindText(records, QStringLiteral("小计"))->box.top, y0 + 27 + c.steps * s);
    }
}

TEST(SalesListDialog, UnitPricesAreCutAndRatesShownAsPercent) {
    // Prices are cut after two decimals, not rounded, which would give 12.35, and short ones are
    // not padded. Rates below 1 show the digits after the point as they stand, so 0.06 keeps its
    // zero and becomes 06%.
    const struct {
        const char* price;
        const char* shownPrice;
        const char* rate;
        const char* shownRate;
    } cases[] = {{"12.3456", "12.34", "1", "100%"}, {"100", "100", "0.13", "13%"}, {"0.5", "0.5", "0.06", "06%"}};
    CDlgShowVirtualImageSalesList dialog;
    for (const auto& c : cases) dialog.m_vecGoodsRows.append(Row({{"unitPrice", c.price}, {"taxRate", c.rate}}));
    const QList<DcRecord> records = Drawing(dialog);
    const QList<DcRecord> prices = TextsIn(records, int(kL + 0.6 * kW), int(kL + 0.7 * kW));
    const QList<DcRecord> rates = TextsIn(records, int(kL + 0.83 * kW), int(kL + 0.88 * kW));
    ASSERT_EQ(prices.size(), 4);  // the caption "单价" first
    ASSERT_EQ(rates.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prices[i + 1].text, QString::fromUtf8(cases[i].shownPrice));
        EXPECT_EQ(prices[i + 1].format, UINT(DT_RIGHT | DT_SINGLELINE | DT_VCENTER));
        EXPECT_EQ(rates[i + 1].text, QString::fromUtf8(cases[i].shownRate));
    }
}

TEST(SalesListDialog, TheInvoiceLinesStandAboveTheTableOnlyWithAnInvoice) {
    CDlgShowVirtualImageSalesList dialog;
    dialog.m_vecGoodsRows = {Row({{"commodityName", "打印纸"}, {"amount", "1000.00"}})};
    const QList<DcRecord> rowsOnly = Drawing(dialog);
    for (const char* start : {"购买方名称:", "销售方名称:", "所属增值税专用发票代码:", "号码:", "填开日期:", "月结"})
        EXPECT_EQ(TextStarting(rowsOnly, QString::fromUtf8(start)), nullptr) << start;
    const DcRecord* subtotal = FindText(rowsOnly, QStringLiteral("小计"));
    // The goods row has an amount of its own, so the column is not empty; its texts just have to
    // end above the subtotal.
    for (const DcRecord& text : TextsIn(rowsOnly, int(kL + 0.7 * kW), int(kL + 0.83 * kW)))
        EXPECT_LT(text.box.top, subtotal->box.top) << "no amounts in the subtotal and total rows";
    ASSERT_NE(FindText(rowsOnly, QStringLiteral("备注")), nullptr);
    ASSERT_NE(FindText(rowsOnly, QStringLiteral("销售方（章）:")), nullptr);

    dialog.m_objInvoice = ListInvoice();
    const QList<DcRecord> full = Drawing(dialog);
    const DcRecord* code = FindText(full, QStringLiteral("所属增值税专用发票代码:3100193130"));
    const DcRecord* number = FindText(full, QStringLiteral("号码:01234567"));
    const DcRecord* purchaser = FindText(full, QStringLiteral("购买方名称:示例科技有限公司"));
    const DcRecord* seller = FindText(full, QStringLiteral("销售方名称:上海办公用品商行"));
    ASSERT_TRUE(code && number && purchaser && seller);
    const int cy = code->box.Height();
    const int th = FindText(full, QStringLiteral("销售货物或者提供应税劳务、服务清单"))->box.Height();
    // Each invoice line adds its height cy and a gap of 20, below a title that starts at 63.
    EXPECT_EQ(purchaser->box.top, 63 + th + 20);
    EXPECT_EQ(seller->box.top, 63 + th + cy + 40);
    EXPECT_EQ(code->box.top, 63 + th + 2 * cy + 60);
    EXPECT_EQ(number->box.top, code->box.top);
    EXPECT_EQ(number->box.left, code->box.right + 20);
    EXPECT_EQ(FindText(full, QStringLiteral("序号"))->box.top, 63 + th + 3 * cy + 80);
    // Without an invoice the three line heights drop out but the gaps remain, so the table still
    // starts 80 below the title.
    EXPECT_EQ(FindText(rowsOnly, QStringLiteral("序号"))->box.top, 63 + th + 80);
    // Both totals rows carry the invoice's amount and tax.
    const QList<DcRecord> amounts = TextsIn(full, int(kL + 0.7 * kW), int(kL + 0.83 * kW));
    ASSERT_EQ(amounts.size(), 4);  // caption, the row, subtotal, total
    // The totals come from the invoice's amountTax, not from adding up the rows, whose only amount
    // is 1000.00.
    EXPECT_EQ(amounts[2].text, QStringLiteral("1130.00"));
    EXPECT_EQ(amounts[3].text, QStringLiteral("1130.00"));
    // Caption, subtotal and total: the goods row has no tax, and a missing value draws no text.
    EXPECT_EQ(TextsIn(full, int(kL + 0.88 * kW), kR).size(), 3);
    const DcRecord* date = FindText(full, QStringLiteral("填开日期:2024-03-05"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->format, UINT(DT_RIGHT | DT_BOTTOM | DT_SINGLELINE));
}

TEST(SalesListDialog, WithoutGoodsTheTableIsItsHeaderTotalsAndRemarks) {
    CDlgShowVirtualImageSalesList dialog;
    const QList<DcRecord> records = Drawing(dialog);
    QStringList texts;
    for (const DcRecord& text : Calls(records, "DrawText")) texts.append(text.text);
    EXPECT_EQ(texts, QStringList({"销售货物或者提供应税劳务、服务清单", "序号", "货物(劳务)名称", "规格型号", "单位", "数量", "单价",
                                  "金额", "税率", "税额", "小计", "总计", "备注", "销售方（章）:"}));
    const int y0 = FindText(records, QStringLiteral("序号"))->box.bottom;
    EXPECT_EQ(FindText(records, QStringLiteral("小计"))->box.top, y0);
    // content: the stamp line 3 units below the total row's end, 80 more and a fifth of the client
    const int stamp = FindText(records, QStringLiteral("销售方（章）:"))->box.top;
    // Subtotal and total take 27 each, and the stamp line follows three units further down, 135
    // below the header in all.
    EXPECT_EQ(stamp, y0 + 2 * 27 + 3 * 27);
    EXPECT_EQ(dialog.m_nContentHeight, stamp + 80 + 140);
    // The content height follows the rectangle passed to the drawing, 700 high here, but the page
    // height follows the dialog's own client area.
    EXPECT_EQ(dialog.m_nPageHeight, dialog.ClientRect().Height());
}

class SalesListScrolling : public ::testing::Test {
protected:
    void SetUp() override {
        // 200 rows make the list far taller than the window, so the bar has a range to move in.
        for (int i = 0; i < 200; ++i) dialog.m_vecGoodsRows.append(Row({{"commodityName", QStringLiteral("货物%1").arg(i)}}));
        dialog.setAttribute(Qt::WA_DontShowOnScreen);
        dialog.show();
    }
    // The band limit is static and shared by all dialogs, so a test that lowers it would otherwise
    // affect the ones after it.
    void TearDown() override { CDlgShowVirtualImageSalesList::SetBandLimit(32767); }
    QScrollBar& Bar() { return *dialog.ScrollBar(); }
    CDlgShowVirtualImageSalesList dialog;
};

TEST_F(SalesListScrolling, StepsStopAtTheEndsAndOnlyAWholeNotchMoves) {
    ASSERT_EQ(Bar().maximum(), dialog.m_nContentHeight - dialog.m_nPageHeight);
    // Leaves room for a jump of 500 from 100 without reaching the end.
    ASSERT_GT(Bar().maximum(), 1000);
    // A single step moves by 10 and a page step by only 5. A negative from counts back from the
    // maximum; such cases must stop at the maximum, and their to is not used.
    const struct {
        int from;
        QAbstractSlider::SliderAction action;
        int to;
    } steps[] = {{100, QAbstractSlider::SliderSingleStepAdd, 110}, {100, QAbstractSlider::SliderSingleStepSub, 90},
                 {100, QAbstractSlider::SliderPageStepAdd, 105},   {100, QAbstractSlider::SliderPageStepSub, 95},
                 {4, QAbstractSlider::SliderSingleStepSub, 0},     {2, QAbstractSlider::SliderPageStepSub, 0},
                 {-3, QAbstractSlider::SliderSingleStepAdd, 0},    {-2, QAbstractSlider::SliderPageStepAdd, 0}};
    for (const auto& step : steps) {
        const int from = step.from >= 0 ? step.from : Bar().maximum() + step.from;
        const int to = step.from >= 0 ? step.to : Bar().maximum();
        Bar().setValue(from);
        Bar().triggerAction(step.action);
        EXPECT_EQ(Bar().value(), to) << "from " << from << " action " << step.action;
    }
    // One notch of 120 moves by 500 against its sign. Neither half a notch nor a double one, -240,
    // moves the list at all.
    const struct {
        int from;
        int delta;
        int to;
    } wheel[] = {{100, -120, 600}, {600, 120, 100}, {100, -240, 100}, {100, 60, 100}, {300, 120, 0}, {-200, -120, 0}};
    for (const auto& turn : wheel) {
        const int from = turn.from >= 0 ? turn.from : Bar().maximum() + turn.from;
        const int to = turn.from >= 0 ? turn.to : Bar().maximum();
        Bar().setValue(from);
        dialog.OnMouseWheel(turn.delta);
        EXPECT_EQ(Bar().value(), to) << "from " << from << " delta " << turn.delta;
    }
}

TEST_F(SalesListScrolling, TheWindowShrinksByTheBarAndPaintsTheListAtThePosition) {
    const int bar = Bar().sizeHint().width();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("货物清单"));
    EXPECT_EQ(dialog.size(), DialogUnitsToPixels(0, 0, 752, 463).size() - QSize(bar, 0));
    EXPECT_EQ(dialog.m_nPageHeight, dialog.height());
    const QImage top = dialog.grab().toImage();
    Bar().setValue(500);
    const QImage scrolled = dialog.grab().toImage();
    ASSERT_EQ(top.size(), scrolled.size());
    EXPECT_NE(top, scrolled);
    const int width = dialog.ClientRect().Width();
    // Scrolling by 500 must shift the picture by exactly 500 rows, so the overlapping parts are
    // equal. The width stops at the client area because the bar's slider looks different at each
    // position.
    EXPECT_EQ(scrolled.copy(0, 0, width, top.height() - 500), top.copy(0, 500, width, top.height() - 500));

    // The same list kept in bands of 97 rows paints the same pixels.
    CDlgShowVirtualImageSalesList::SetBandLimit(97);
    CDlgShowVirtualImageSalesList banded;
    banded.m_vecGoodsRows = dialog.m_vecGoodsRows;
    banded.setAttribute(Qt::WA_DontShowOnScreen);
    banded.show();
    // Both bars are set to the same position, and the maximum is included so that the end of the
    // list is compared as well.
    for (int position : {0, 500, Bar().maximum()}) {
        Bar().setValue(position);
        banded.ScrollBar()->setValue(position);
        EXPECT_EQ(banded.grab().toImage().copy(0, 0, width, top.height()),
                  dialog.grab().toImage().copy(0, 0, width, top.height()))
            << "at " << position;
    }
}

TEST(SalesListDialog, TheLinkOfBothDrawnPagesOpensTheWholeList) {
    QStringList goods;
    for (int i = 0; i < 12; ++i) goods.append(QStringLiteral("commodityName:货物%1&0_0&amount:%2.00").arg(i).arg(i + 10));
    InvoiceInfo invoice = ListInvoice();
    invoice.fields.prepend(Field("invoiceLists", goods.join(QStringLiteral("&&"))));
    CPageBillManageShowVirtualImage ledger;
    CPageBillInputShowVirtualImage entry;
    const auto open = [&](QWidget& page, CRect& link, bool withInvoice) {
        page.resize(1000, 600);
        // Painting the page is what fills in the link's rectangle, so it has to happen before the
        // link is read. That is also why link is passed by reference.
        page.grab();
        ASSERT_FALSE(link.IsRectNull());
        ModalWatcher watcher([&](CDlgShowVirtualImageSalesList& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("货物清单"));
            EXPECT_EQ(dialog.parentWidget(), nullptr);
            const QList<DcRecord> records = Drawing(dialog, dialog.ClientRect());
            // The row numbers 1 to 12 prove that the dialog received the whole list; the names
            // count from 0, so the last one is 货物11.
            for (int i = 1; i <= 12; ++i) EXPECT_NE(FindText(records, QString::number(i)), nullptr) << i;
            EXPECT_NE(FindText(records, QStringLiteral("货物11")), nullptr);
            EXPECT_EQ(TextStarting(records, QStringLiteral("购买方名称:")) != nullptr, withInvoice);
        });
        // Blocks until the watcher has closed the dialog, so the watcher must exist before the
        // click.
        QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint((link.left + link.right) / 2, (link.top + link.bottom) / 2));
        EXPECT_EQ(watcher.opened, 1);
    };
    ledger.SetInvoice(invoice);
    // The ledger page opens the list without the invoice lines, the entry page with them, although
    // both were given the same invoice.
    open(ledger, ledger.m_rtSalesList, false);
    entry.SetInvoice(invoice);
    open(entry, entry.m_rtSalesList, true);
}
