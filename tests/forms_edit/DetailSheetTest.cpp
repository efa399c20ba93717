/*
 * Checks the detail sheet of a reimbursement form: its layout, deductible amounts, sums, line
 * wrapping, scrolling and keys. A test builds a bill from small helpers, hands it to a page inside
 * a host widget and draws the sheet into a recording device context. It then looks records up by
 * text or by the exact edges of a column. Deduction rates and rules come from the global
 * configuration, which the fixture replaces and puts back. Columns and rules are set before the
 * sheet is recorded, since the drawing depends on them.
 */
#include "FormPageTest.h"

#include <CAppConfig.h>
#include <CPageBillinputReimDetail.h>
#include <FormMessages.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <GdiFont.h>

#include <QFontMetrics>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The host of a detail page, taking the shortcuts it forwards.
class SheetHost : public QWidget {
public:
    // The page is a child of the host and is deleted with it. Neither is shown on the screen, yet
    // both count as visible and get a layout.
    explicit SheetHost(int width = 1000, int height = 500) {
        page = new CPageBillinputReimDetail(this);
        page->SetShortcutTarget(this);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        setAttribute(Qt::WA_DontShowOnScreen);
        show();
        page->resize(width, height);
        // Adds what the frame and scroll bar take, so that the viewport gets the requested size.
        // If a first resize to 1000 leaves a viewport of 984, the second one asks for 2000 - 984 =
        // 1016.
        page->resize(2 * width - page->viewport()->width(), 2 * height - page->viewport()->height());
    }
    QList<std::pair<quintptr, qintptr>> shortcuts;
    CPageBillinputReimDetail* page;

protected:
    void customEvent(QEvent* event) override {
        // The cast below is valid only for this event type, so other custom events are dropped
        // first.
        if (event->type() != CPostedMessageEvent::EventType()) return;
        const auto* message = static_cast<CPostedMessageEvent*>(event);
        if (message->message() == WM_FORM_SHORTCUT) shortcuts.append({message->wParam(), message->lParam()});
    }
};

FieldItem Field(const QString& key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

FieldItem Column(const QString& key, const QString& caption) {
    FieldItem column;
    column.field = key;
    column.fieldCn = caption;
    return column;
}

// Amounts are texts, as in the bill, so a test can pass "abc" or an empty value. The face amount
// set here is the invoice's own member, separate from an entry called amountTax in the field list.
InvoiceInfo Row(int type, const QString& face = {}, const QString& claimed = {}, QList<FieldItem> fields = {}) {
    InvoiceInfo invoice;
    invoice.invoiceType = type;
    invoice.billingDate = QStringLiteral("2024-03-01");
    invoice.amountTax = face;
    invoice.trueAmount = claimed;
    invoice.costType = QStringLiteral("交通费");
    invoice.fields = std::move(fields);
    return invoice;
}

ReimburseBillInfo Sheet(QList<InvoiceInfo> invoices) {
    ReimburseBillInfo bill;
    bill.userName = QStringLiteral("张三");
    bill.department = QStringLiteral("财务部");
    // The time of day is there to be cut off: the sheet shows only the first ten characters.
    bill.createTime = QStringLiteral("2024-03-05 10:11:12");
    bill.invoices = std::move(invoices);
    return bill;
}

// The texts drawn, in drawing order.
QStringList Texts(const CDC& dc) {
    QStringList texts;
    for (const DcRecord& record : dc.GetRecords())
        if (record.call == "DrawText") texts.append(record.text);
    return texts;
}

// Every drawing of a text whose box lies in the column.
QList<DcRecord> InColumn(const CDC& dc, int left, int right) {
    QList<DcRecord> found;
    // Both edges must match, so a cell spanning several columns, such as the label of the totals
    // row, is not found under the serial numbers although it starts at the same left edge.
    for (const DcRecord& record : Calls(dc, "DrawText"))
        if (record.box.left == left && record.box.right == right) found.append(record);
    return found;
}

// The deduction tables of the organisation for one test.
class DetailSheet : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration is global to the test program, so its values are saved before they are
        // replaced and restored in TearDown.
        m_savedRates = g_AppConfig.TaxRates;
        m_savedRules = g_AppConfig.DeductRules;
        m_savedColumns = g_AppConfig.ExtendColumns;
        // Types 20 and 27 get a rate of 9% and type 10 a factor of 1. Types 1 and 4 have no entry:
        // the first shows its tax without one, the second shows no deductible amount.
        g_AppConfig.TaxRates = {{20, "9%", 0.09}, {27, "9%", 0.09}, {10, "", 1.0}};
        g_AppConfig.DeductRules.clear();
    }
    void TearDown() override {
        g_AppConfig.TaxRates = m_savedRates;
        g_AppConfig.DeductRules = m_savedRules;
        g_AppConfig.ExtendColumns = m_savedColumns;
    }

    // The sheet of the page's form drawn at the page's position into a recorder.
    static std::unique_ptr<CDC> Record(CPageBillinputReimDetail& page, CRect client = CRect(0, 0, 1000, 500)) {
        auto dc = std::make_unique<CDC>();
        dc->SetRecording(true);
        // Draws the page's own copy of the bill, from which SetBill has already dropped the
        // attachments, at the current scroll position.
        page.DrawDetailSheet(dc.get(), client, page.m_bill);
        return dc;
    }

private:
    QList<TaxRateItem> m_savedRates;
    QList<DeductRule> m_savedRules;
    QList<FieldItem> m_savedColumns;
};

// Sheet rectangle (10, 5, 990, 495): W = 980, u = 28, X(f) = 10 + trunc(980 f).
constexpr int kL = 10, kR = 990;
// Truncates as the layout does, so edges can be compared exactly: X(0.15) is 10 + 147 = 157. The
// tests use kL to X(0.05) for serial numbers, X(0.7) to X(0.8) for face amounts, up to X(0.9) for
// claimed amounts, and from there to kR for deductible ones.
constexpr int X(double f) { return kL + static_cast<int>(980 * f); }

}  // namespace

TEST_F(DetailSheet, UnitsFontsAndColumnsFollowTheClientSize) {
    SheetHost host;
    host.page->SetBill(Sheet({Row(10, "100", "100")}));
    auto dc = Record(*host.page);

    struct FontCase { const char* text; const char* face; int height; int weight; };
    // One sample text for each kind of cell: title, date, column caption, body cell, totals label
    // and the line with the claimant. Only the title has a weight.
    const FontCase fonts[] = {{"报销明细表", "华文楷体", 30, 600}, {"创建日期:2024-03-05", "华文楷体", 21, 0},
                              {"序号", "黑体", 16, 0}, {"1", "黑体", 14, 0}, {"总          计", "黑体", 14, 0},
                              {"报销人:张三", "黑体", 14, 0}};
    for (const FontCase& font : fonts) {
        const DcRecord* record = Text(*dc, QString::fromUtf8(font.text));
        ASSERT_NE(record, nullptr) << font.text;
        EXPECT_EQ(record->font.face, QString::fromUtf8(font.face)) << font.text;
        EXPECT_EQ(record->font.height, font.height) << font.text;
        EXPECT_EQ(record->font.weight, font.weight) << font.text;
    }
    const DcRecord* title = Text(*dc, "报销明细表");
    EXPECT_EQ(title->box.left, kL);
    EXPECT_EQ(title->box.right, kR);
    EXPECT_EQ(title->box.top, 4);  // trunc(0.01 × 495)
    EXPECT_EQ(Text(*dc, "创建日期:2024-03-05")->format, UINT(DT_RIGHT | DT_BOTTOM | DT_SINGLELINE));

    // Without extended columns o = trunc(0.45 × 980 / 2) = 220.
    const DcRecord* type = Text(*dc, "发票类型");
    const DcRecord* cause = Text(*dc, "事由");
    EXPECT_EQ(type->box.left, X(0.15));
    EXPECT_EQ(type->box.Width(), 220);
    EXPECT_EQ(cause->box.left, X(0.15) + 220);
    // The two columns share 441 pixels, and truncation drops the half pixel of each. The cause
    // therefore ends at 157 + 440 = 597, one pixel before the fee type starts at X(0.6) = 598.
    EXPECT_EQ(cause->box.Width(), 220);
    const CRect feeType = Text(*dc, "费用类型")->box;
    EXPECT_EQ(feeType, CRect(X(0.6), feeType.top, X(0.7), feeType.top + 30));
    // One header line of h = 30: the body's first row starts right below it.
    EXPECT_EQ(Text(*dc, "1")->box.top, feeType.top + 30);
    EXPECT_EQ(Text(*dc, "1")->box.Height(), 28);
}

TEST_F(DetailSheet, AttachmentsAreDroppedAndTheCreationDateIsCut) {
    SheetHost host;
    // Type 101 marks an attachment. Two of them stand between the invoices, so gaps in the
    // numbering would show.
    host.page->SetBill(Sheet({Row(10, "1"), Row(101, "50"), Row(20, "2"), Row(101, "60"), Row(4, "3")}));
    EXPECT_EQ(host.page->m_bill.invoices.size(), 3);
    // The factor 5 is the three remaining invoices plus 2, not the five entries passed in. With
    // the attachments counted the height would be 100 + 7 × 20 + 80 = 320.
    EXPECT_EQ(host.page->m_nCanvasHeight, 280);  // 0.2 × 500 + 5 × 20 + 80
    EXPECT_EQ(host.page->m_nClientHeight, 500);
    // A canvas of 280 fits into the client height of 500, so there is nothing to scroll.
    EXPECT_EQ(host.page->verticalScrollBar()->maximum(), 0);

    auto dc = Record(*host.page);
    const QList<DcRecord> serials = InColumn(*dc, kL, X(0.05));
    QStringList serialTexts;
    for (const DcRecord& record : serials) serialTexts.append(record.text);
    EXPECT_EQ(serialTexts, (QStringList{"序号", "1", "2", "3"}));
    EXPECT_NE(Text(*dc, "6.00"), nullptr) << "the face amounts 1 + 2 + 3 without the attachments";
    EXPECT_NE(Text(*dc, "创建日期:2024-03-05"), nullptr);

    ReimburseBillInfo shortTime = Sheet({});
    // Shorter than ten characters, so the date must come out whole.
    shortTime.createTime = QStringLiteral("2024-3-5");
    host.page->SetBill(shortTime);
    EXPECT_NE(Text(*Record(*host.page), "创建日期:2024-3-5"), nullptr);
}

TEST_F(DetailSheet, DeductibleAmountsByInvoiceType) {
    g_AppConfig.DeductRules = {{0, "", {}}};
    // Goods are separated by "&&", the entries of one article by "&0_0&", and a key from its value
    // by a colon. The two taxes add up to 4 + 2 = 6.
    const QString goods = QStringLiteral("commodityName:办公用品&0_0&tax:4&&commodityName:打印纸&0_0&tax:2");
    // An empty expected text means that the cell is drawn blank, not as 0.00.
    struct Case { const char* name; InvoiceInfo invoice; QList<DeductRule> rules; QString shown; };
    // A ticket without a name entry counts, while one whose name is empty does not. The domestic
    // flight gives (700 + 100) × 0.09 = 72.00. A rule starting with 0 excludes goods whose name
    // contains one of its texts, and a rule starting with 1 admits them. One matching article
    // decides for the whole invoice: "打印" matches only the second one, yet the result is blank or
    // the full 6.00, never a part of it.
    const Case cases[] = {
        {"ticket rate × amountTax", Row(20, "100", "100", {Field("amountTax", "100")}), {}, "9.00"},
        {"ticket without a passenger", Row(20, "100", "100", {Field("name", ""), Field("amountTax", "100")}), {}, ""},
        {"international flight", Row(27, "800", "800", {Field("totalAmount", "700"), Field("fuelSurcharge", "100"),
                                                          Field("internationalFlag", "国际")}), {}, ""},
        {"domestic flight", Row(27, "800", "800", {Field("totalAmount", "700"), Field("fuelSurcharge", "100")}), {},
         "72.00"},
        {"special VAT invoice", Row(1, "113", "113", {Field("totalTax", "13.00")}), {}, "13.00"},
        {"goods under a rule for all", Row(10, "106", "106", {Field("invoiceLists", goods)}), {{0, "", {}}}, "6.00"},
        {"goods excluded by a second text", Row(10, "106", "106", {Field("invoiceLists", goods)}),
         {{0, "", {"打印"}}}, ""},
        {"goods admitted by a second text", Row(10, "106", "106", {Field("invoiceLists", goods)}),
         {{1, "", {"餐饮", "打印"}}}, "6.00"},
        {"zero tax", Row(1, "100", "100", {Field("totalTax", "0")}), {}, ""},
        {"type without a rate", Row(4, "100", "100"), {}, ""},
    };
    for (const Case& c : cases) {
        g_AppConfig.DeductRules = c.rules;
        SheetHost host;
        host.page->SetBill(Sheet({c.invoice}));
        auto dc = Record(*host.page);
        const QList<DcRecord> column = InColumn(*dc, X(0.9), kR);
        // Guards the indexes below. The blank cell must be recorded as well, or the count would be
        // 2.
        ASSERT_EQ(column.size(), 3) << c.name;  // caption, the row, the total
        EXPECT_EQ(column[1].text, c.shown) << c.name;
        // A blank row adds nothing, but the total is still written with two decimals.
        EXPECT_EQ(column[2].text, c.shown.isEmpty() ? QString("0.00") : c.shown) << c.name;
    }
}

TEST_F(DetailSheet, SumsReadLeadingNumbersUnderEveryLocale) {
    for (const bool german : {false, true}) {
        const auto locale = GermanLocaleIf(german);
        if (german) {
            // Fails when the locale is not installed, since the second pass would otherwise repeat
            // the first under the same number format.
            ASSERT_TRUE(locale->Installed());
        }
        SheetHost host;
        // A text without a leading number counts as 0, and characters after a number are ignored:
        // 0 + 2.25 = 2.25 and 1.50 + 1.50 = 3.00. Under a decimal comma, locale-dependent reading
        // would stop at the point and make 2.25 a 2.
        host.page->SetBill(Sheet({Row(4, "abc", "1.50"), Row(4, "2.25", "1.50元")}));
        auto dc = Record(*host.page);
        const QList<DcRecord> face = InColumn(*dc, X(0.7), X(0.8));
        const QList<DcRecord> claimed = InColumn(*dc, X(0.8), X(0.9));
        // The caption, two rows and the total.
        ASSERT_EQ(face.size(), 4);
        EXPECT_EQ(face[1].text, "abc") << "amounts are shown as they stand";
        EXPECT_EQ(face[3].text, "2.25") << german;
        EXPECT_EQ(claimed[3].text, "3.00") << german;
    }

    SheetHost empty;
    empty.page->SetBill(Sheet({}));
    auto dc = Record(*empty.page);
    const DcRecord* header = Text(*dc, "票面金额");
    const DcRecord* total = Text(*dc, "总          计");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->box.top, header->box.bottom) << "the totals row right below the header";
    EXPECT_EQ(total->box, CRect(kL, header->box.bottom, X(0.7), header->box.bottom + 28));
    // The sums of face, claimed and deductible amounts, each written although there are no rows.
    EXPECT_EQ(Texts(*dc).count("0.00"), 3);
    EXPECT_NE(Text(*dc, "报销部门:财务部"), nullptr);
}

TEST_F(DetailSheet, WrappedCellsMakeRowsAndHeaderLinesHigher) {
    g_AppConfig.ExtendColumns.clear();
    SheetHost host;
    // Columns o = trunc(0.45 × 980 / 4) = 110 wide: how many characters of
    // the caption font (16) and of the row font (14) fit on a line.
    const auto perLine = [](int height) {
        // Character widths depend on the fonts installed, so the limit is measured instead of
        // fixed. At 14 pixels a character, 110 / 14 gives 7 whole characters on a line.
        return 110 / QFontMetrics(MakeGdiFont("黑体", height)).horizontalAdvance(QChar(0x4E8B));
    };
    // Fills the first line exactly, so that the last two characters form a second line that can be
    // looked up by its own text.
    const QString caption = QString(perLine(16), QChar(0x822A)) + QStringLiteral("航班");
    host.page->SetColumns({Column("flightNo", caption), Column("seat", "座位")});
    // Two flights in one field, each with a number and an empty seat. The column flightNo must
    // show both numbers, joined by a comma.
    InvoiceInfo trip = Row(4, "10", "10", {Field("flights", "flightNo:a&0_0&seat:&&flightNo:b&0_0&seat:")});
    // One character more than two full lines, which makes three. With 7 on a line the 15
    // characters split into 7 + 7 + 1.
    trip.cause = QString(2 * perLine(14) + 1, QChar(0x4E8B));
    host.page->SetBill(Sheet({trip, Row(4, "1", "1")}));
    auto dc = Record(*host.page);

    const int captionTop = Text(*dc, "序号")->box.top;
    const int h = 30, l = 28;
    // Captions of one line stay at the top of the higher header and are not centred in it.
    for (const char* fixed : {"序号", "开票日期", "发票类型", "事由", "抵扣金额"})
        EXPECT_EQ(Text(*dc, fixed)->box.top, captionTop) << fixed;
    const DcRecord* second = Text(*dc, "航班");
    ASSERT_NE(second, nullptr) << "the caption's tenth character wraps";
    EXPECT_EQ(second->box.top, captionTop + h);
    // The body starts below both caption lines, 60 pixels under the top of the header.
    const int T = captionTop + 2 * h;

    // The cause is the last of the four columns, after the invoice type and the two extended ones,
    // hence the offset of 3 × 110.
    const QList<DcRecord> causes = InColumn(*dc, X(0.15) + 3 * 110, X(0.15) + 4 * 110);
    ASSERT_EQ(causes.size(), 4);  // caption and three lines
    // Joined together, the lines give the text back, so no character is lost or repeated at a
    // break.
    EXPECT_EQ(causes[1].text + causes[2].text + causes[3].text, trip.cause);
    EXPECT_EQ(causes[3].box.top, T + 2 * l);
    for (const char* first : {"1", "2024-03-01", "交通费"}) EXPECT_EQ(Text(*dc, first)->box.top, T) << first;
    EXPECT_EQ(Text(*dc, "a,b")->box.top, T) << "the flights gather their values";
    // The cell with the most lines sets the height of the whole row, here 3 × 28 = 84.
    EXPECT_EQ(Text(*dc, "2")->box.top, T + 3 * l) << "the next row below the three lines";
}

TEST_F(DetailSheet, ColumnsNarrowerThanACharacterDrawEveryCharacterOnce) {
    QList<FieldItem> columns;
    // Forty extended columns with the type and the cause make 42, which leaves 10 pixels for each.
    for (int i = 0; i < 40; ++i) columns.append(Column(QStringLiteral("k%1").arg(i), QStringLiteral("宽列")));
    SheetHost host;
    host.page->SetColumns(columns);
    InvoiceInfo invoice = Row(4, "1", "1", {Field("k0", "甲乙丙")});
    invoice.cause = QStringLiteral("出差");
    host.page->SetBill(Sheet({invoice}));
    auto dc = Record(*host.page);
    // o = trunc(0.45 × 980 / 42) = 10: each character alone on its line.
    const int left = X(0.15) + 10;
    // The first extended column starts one column width after the type. Its caption and its value
    // share the same edges, so both are found here, the caption first.
    const QList<DcRecord> first = InColumn(*dc, left, left + 10);
    QStringList pieces;
    for (const DcRecord& record : first) pieces.append(record.text);
    EXPECT_EQ(pieces, (QStringList{"宽", "列", "甲", "乙", "丙"}));
    EXPECT_EQ(first[1].box.top, first[0].box.top + 30);
    EXPECT_EQ(first[4].box.top, first[2].box.top + 2 * 28);
    EXPECT_EQ(Texts(*dc).count("宽"), 40);
}

TEST_F(DetailSheet, ScrollingRefusesLinesAndClampsTheWheel) {
    SheetHost host(1000, 200);
    QList<InvoiceInfo> rows;
    for (int i = 0; i < 20; ++i) rows.append(Row(4, "1", "1"));
    host.page->SetBill(Sheet(rows));  // 0.2 × 200 + 22 × 20 + 80 = 560
    QScrollBar* bar = host.page->verticalScrollBar();
    // The canvas of 560 less the visible 200.
    ASSERT_EQ(bar->maximum(), 360);
    const auto act = [&](QAbstractSlider::SliderAction action) {
        bar->triggerAction(action);
        return bar->value();
    };
    const auto wheel = [&](int delta) {
        const QPointF at(10, 10);
        // The pixel delta is empty, so the movement comes from the angle delta alone, where 120 is
        // one notch and a negative value scrolls down. The event is sent, not posted, so the new
        // position can be read right after it.
        QWheelEvent event(at, host.page->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host.page->viewport(), &event);
        return bar->value();
    };
    bar->setValue(356);
    // A line is 10 pixels. From 356 it would end at 366, past 360, so the step is refused as a
    // whole instead of being shortened as with the wheel.
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepAdd), 356) << "a line past the end does not move";
    EXPECT_EQ(wheel(-120), 360) << "a notch 4 px before the end stops at the end";
    EXPECT_EQ(wheel(-240), 360);
    EXPECT_EQ(act(QAbstractSlider::SliderPageStepAdd), 360);
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepSub), 350);
    // A page step moves by 5 pixels here, less than a line step.
    EXPECT_EQ(act(QAbstractSlider::SliderPageStepSub), 345);
    bar->setValue(4);
    // The wheel is also shortened at the upper end: from 4 it stops at 0.
    EXPECT_EQ(wheel(120), 0);
    EXPECT_EQ(act(QAbstractSlider::SliderSingleStepSub), 0);

    // The drawing follows the position; bands above the client are left out.
    bar->setValue(0);
    const DcRecord* atTop = Text(*Record(*host.page, CRect(0, 0, 1000, 200)), "报销明细表");
    ASSERT_NE(atTop, nullptr);
    EXPECT_EQ(atTop->box.top, 1);  // trunc(0.01 × 198)
    const int firstRow = Text(*Record(*host.page, CRect(0, 0, 1000, 200)), "1")->box.top;
    bar->setValue(80);
    auto dc = Record(*host.page, CRect(0, 0, 1000, 200));
    // The title has left the client at the top, so it is not drawn at all.
    EXPECT_EQ(Text(*dc, "报销明细表"), nullptr);
    ASSERT_NE(Text(*dc, "3"), nullptr);
    // The offset is truncated towards zero after the scroll position is subtracted. It goes from 1
    // to -78, so 80 pixels of scrolling move the drawing by 79, which explains the added 1.
    EXPECT_EQ(Text(*dc, "3")->box.top, firstRow + 2 * 28 - 80 + 1) << "trunc(1.98 - 80) = -78";
}

TEST_F(DetailSheet, CtrlEnterReachesTheHostAndEnterOrEscAloneDoNothing) {
    SheetHost host;
    host.page->setFocus();
    QTest::keyClick(host.page, Qt::Key_Return);
    QTest::keyClick(host.page, Qt::Key_Escape);
    QTest::keyClick(host.page, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(host.page, Qt::Key_P, Qt::ControlModifier);  // a key of the table, taken without a shortcut
    // The page posts its message to the host, so it arrives only when the event loop runs.
    QCoreApplication::processEvents();
    ASSERT_EQ(host.shortcuts.size(), 1);
    // The virtual key codes of Ctrl and Enter. Enter alone, Esc and Ctrl+P have added no entry.
    EXPECT_EQ(host.shortcuts[0], (std::pair<quintptr, qintptr>(17, 13)));
    // Esc must not have closed the host either.
    EXPECT_TRUE(host.isVisible());
}
