/*
 * Checks how the travel form is drawn, once as recorded calls with their boxes, fonts and texts,
 * and once as pixels of a rendered image. Each test hands a form to the page with SetBill, draws
 * it, and only then reads the page's bill and its map of editable fields, since totals, bank data
 * and field boxes are expected to be in place after a draw. Positions are worked out for a client
 * of 735 x 500, where a row is 23 high. Configuration that decides which blocks appear is set
 * before the drawing.
 */
#include "FormPageTest.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <set>

namespace {

constexpr COLORREF kEdit = RGB(200, 255, 255);

int CountColour(const QImage& image, COLORREF colour) {
    // A COLORREF keeps red in its lowest byte, while qRgb takes red, green and blue in turn. Both
    // sides carry full alpha for an RGB32 image, so whole pixels can be compared.
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == wanted;
    return count;
}

}  // namespace

class TravelFormDrawing : public FormPageTest {
protected:
    // The drawing of the page's form at scroll 0, recorded.
    static void Record(CPageBillinputReimMain& page, CDC& dc) {
        // Recording has to be on before the page draws. The scroll position is not reset here, so
        // a page scrolled beforehand is recorded scrolled; callers pass a fresh CDC to keep
        // drawings apart.
        dc.SetRecording(true);
        page.DrawTravelForm(&dc, page.ClientRect());
    }

    static QImage Render(CPageBillinputReimMain& page) {
        // The image starts with undefined pixels, so what the tests count must come from the
        // page's own painting over the whole viewport.
        QImage image(page.viewport()->size(), QImage::Format_RGB32);
        CDC dc(&image);
        page.OnEraseBkgnd(&dc);
        return image;
    }

    static ReimburseBillInfo Submitted(ReimburseBillInfo form) {
        form.reimbursementState = 2;
        return form;
    }
};

TEST_F(TravelFormDrawing, CanvasFontsAndColumnsFollowTheClientSize) {
    auto page = MakePage(735, 500);
    page->SetBill(Form(1, {Fare(1, {Trip("2019-05-01", "2019-05-03", 0, "0")})}));
    CDC dc;
    Record(*page, dc);
    // The canvas (36, 23, 700, 475): W 664, L 18, e 23.
    const DcRecord* title = Text(dc, U("示例科技有限公司  差旅报销"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->box.left, 36);
    EXPECT_EQ(title->box.right, 700);
    EXPECT_EQ(title->box.top, 23);
    EXPECT_EQ(title->font.face, U("华文楷体"));
    EXPECT_EQ(title->font.height, 18);
    EXPECT_EQ(title->font.weight, 600);
    const DcRecord* claimant = Text(dc, U("出差人: 陈总"));
    ASSERT_NE(claimant, nullptr);
    // The claimant's row follows the title row: 23 for the canvas top plus one row of 23 gives the
    // top of 46.
    EXPECT_EQ(claimant->font, (FontSpec{U("宋体"), 12, 0, 0}));
    EXPECT_EQ(claimant->box.top, 46);
    EXPECT_EQ(claimant->box.Height(), 23);
    EXPECT_EQ(claimant->textColour, RGB(0, 0, 0));
    EXPECT_EQ(claimant->bkMode, TRANSPARENT);
    EXPECT_EQ(claimant->format, UINT(DT_LEFT | DT_SINGLELINE | DT_VCENTER));
    EXPECT_EQ(Text(dc, U("创建日期: 2019-05-04"))->format, UINT(DT_RIGHT | DT_SINGLELINE | DT_VCENTER));
    EXPECT_EQ(Text(dc, U("部门: 研发部"))->box.left, 36 + 199);

    // The trip reason row starts at T = 23 + 23 + 23; the header rows below it.
    const int T = 69;
    std::set<int> verticals;
    // An upright line has equal left and right. Those from T + 3 rows to T + 9 rows, 138 to 276,
    // cross the data area, which is six rows high even for this one trip.
    for (const DcRecord& line : Calls(dc, "LineTo"))
        if (line.box.left == line.box.right && line.box.top == T + 3 * 23 && line.box.bottom == T + 9 * 23)
            verticals.insert(line.box.left);
    EXPECT_EQ(verticals, (std::set<int>{75, 142, 182, 248, 308, 341, 407, 467, 534, 600, 633}));
    const DcRecord* trip = Text(dc, "05-01");
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->box, CRect(36, T + 69, 75, T + 92));
    EXPECT_EQ(trip->format, UINT(DT_CENTER | DT_SINGLELINE | DT_VCENTER));
    EXPECT_NE(Text(dc, "05-03"), nullptr);
    // Count 0 and amount "0" leave their cells empty.
    int emptyCells = 0;
    // The cells are expected to be drawn with an empty text, not to be skipped, so the calls
    // themselves are counted.
    for (const DcRecord& text : Calls(dc, "DrawText"))
        if (text.box.top == T + 69 && text.text.isEmpty() && (text.box.left == 308 || text.box.left == 341)) ++emptyCells;
    EXPECT_EQ(emptyCells, 2);
    EXPECT_NE(Text(dc, U("出\t发")), nullptr);
    EXPECT_NE(Text(dc, U("到\t达")), nullptr);
    EXPECT_NE(Text(dc, U("小        计")), nullptr);
}

TEST_F(TravelFormDrawing, DataRowsAreTheMostOfSixTripsAndFeeLines) {
    struct Case {
        int trips;
        int fees;
        int rows;
    };
    // The row count is the largest of 6, the trips and the fee lines: 2 and 3 give 6, 9 and 0 give
    // 9, 1 and 7 give 7.
    const Case cases[] = {{2, 3, 6}, {9, 0, 9}, {1, 7, 7}};
    auto page = MakePage(735, 500);
    for (const Case& c : cases) {
        QList<TravelItem> trips;
        for (int i = 0; i < c.trips; ++i) trips.append(Trip("2019-05-01", "2019-05-02"));
        QList<InvoiceInfo> invoices{Fare(1, trips)};
        for (int i = 0; i < c.fees; ++i) invoices.append(Invoice(10 + i, QStringLiteral("费%1").arg(i), "1"));
        page->SetBill(Form(1, invoices));
        CDC dc;
        Record(*page, dc);
        // Border frame from T+e to T+(n+5)e, T = 69, e = 23.
        const DcRecord* frameEnd = nullptr;
        // A recorded line keeps its start in left and top and its end in right and bottom,
        // unsorted. The frame closes upwards at (36, 91), so its top holds the lower edge: 69 + 11
        // x 23 = 322 for six rows.
        for (const DcRecord& line : Calls(dc, "LineTo"))
            if (line.pen.width == 2 && line.box.right == 36 && line.box.bottom == 69 + 23 - 1) frameEnd = &line;
        ASSERT_NE(frameEnd, nullptr);
        EXPECT_EQ(frameEnd->box.top, 69 + (c.rows + 5) * 23) << c.trips << " " << c.fees;
        EXPECT_NE(Text(dc, U("小        计")), nullptr);
        // The subtotal row lies directly under the data, which begins three rows below T: with six
        // rows 69 + 9 x 23 = 276.
        EXPECT_EQ(Text(dc, U("小        计"))->box.top, 69 + (c.rows + 3) * 23);
    }
}

TEST_F(TravelFormDrawing, TotalsInFiguresAndCapitalsAreDrawnAndWrittenBack) {
    struct Case {
        const char* fare;
        const char* figures;
        const char* total;
        const char* capitals;
    };
    const Case cases[] = {
        {"1234567.5", "¥1,234,567.50", "1234567.50", "壹佰贰拾叁万肆仟伍佰陆拾柒圆伍角"},
        {"999", "¥999.00", "999.00", "玖佰玖拾玖圆整"},
        {"1000", "¥1,000.00", "1000.00", "壹仟圆整"},
    };
    auto page = MakePage(735, 500);
    // German writes a decimal comma and groups with points. The second pass expects the same
    // texts, so neither reading nor writing the amounts may follow the locale in force.
    for (bool german : {false, true}) {
        const auto locale = GermanLocaleIf(german);
        ASSERT_TRUE(locale == nullptr || locale->Installed()) << "the locale de_DE.UTF-8 is not installed";
        for (const Case& c : cases) {
            ReimburseBillInfo form = Form(1, {Invoice(1, "住宿费", c.fare)});
            form.billTypeId = 0;
            page->SetBill(form);
            CDC dc;
            Record(*page, dc);
            const DcRecord* figures = Text(dc, U(c.figures));
            ASSERT_NE(figures, nullptr) << c.figures;
            EXPECT_EQ(figures->box.left, 534);
            EXPECT_EQ(figures->box.right, 700);
            // The bill keeps the plain number with two decimals; the currency sign and the
            // thousands separators belong to the drawing.
            EXPECT_EQ(page->GetBill().totalAcount, c.total);
            EXPECT_EQ(page->GetBill().totalAcountCn, U(c.capitals));
            EXPECT_NE(Text(dc, U(c.capitals)), nullptr);
        }
    }
}

TEST_F(TravelFormDrawing, AnEditableFormLeavesSevenFieldsAndFillsThem) {
    g_AppConfig.payeeSwitch = 1;
    auto page = MakePage(735, 500);
    page->SetBill(Form(1, {Fare(1, {Trip("2019-05-01", "2019-05-03")})}));
    CDC dc;
    Record(*page, dc);
    const QStringList keys = page->m_mapFieldRect.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{U("出差事由"), "days", "subsidyAmount", U("开户银行"), U("账号"), U("收款人姓名/账号名称"),
                             U("其他信息")}));
    const int T = 69;
    // A field is its cell drawn in by two pixels on each side: the cell 467 to 534 by T + 69 to T
    // + 92 becomes 469 to 532 by T + 71 to T + 90. The subsidy lies one row of 23 lower.
    EXPECT_EQ(page->m_mapFieldRect["days"], CRect(469, T + 71, 532, T + 90));
    EXPECT_EQ(page->m_mapFieldRect["subsidyAmount"], CRect(469, T + 94, 532, T + 113));
    int fills = 0;
    for (const DcRecord& fill : Calls(dc, "FillRect")) fills += fill.brush.colour == kEdit;
    EXPECT_EQ(fills, 7);
    // The threshold is low on purpose of the text drawn over the fills: the days field alone
    // covers 63 x 19 = 1197 pixels.
    EXPECT_GT(CountColour(Render(*page), kEdit), 1000);

    // The signed-in user's bank data and payee fill the empty remarks.
    EXPECT_EQ(page->GetBill().openingBank, U("中国银行上海分行"));
    EXPECT_EQ(page->GetBill().accountNo, "6222000033334444");
    EXPECT_EQ(page->GetBill().payee, U("张三"));
    EXPECT_EQ(Text(dc, "6222000033334444")->box, page->m_mapFieldRect[U("账号")]);

    page->verticalScrollBar()->setValue(40);
    CDC scrolled;
    Record(*page, scrolled);
    // The map follows the scroll position, shifted by 39 like the drawing, so a field's box stays
    // on its drawn cell.
    EXPECT_EQ(page->m_mapFieldRect["days"], CRect(469, T + 71 - 40 + 1, 532, T + 90 - 40 + 1));
}

TEST_F(TravelFormDrawing, ASubmittedFormHasNoFieldsAndShowsItsOwnSwitches) {
    g_AppConfig.payeeSwitch = 1;
    auto page = MakePage(735, 500);
    ReimburseBillInfo form = Submitted(Form(1, {}));
    form.operatorName = U("赵敏");
    // The configuration's payee switch stays 1 in both passes, so the pass with false shows that a
    // submitted form follows its own switches.
    for (bool payee : {false, true}) {
        form.payeeSwitch = payee;
        form.approvalSignature = payee;
        page->SetBill(form);
        CDC dc;
        Record(*page, dc);
        EXPECT_TRUE(page->m_mapFieldRect.isEmpty());
        EXPECT_EQ(CountColour(Render(*page), kEdit), 0);
        EXPECT_EQ(Text(dc, U("1、开户银行及账号:")) != nullptr, payee);
        EXPECT_EQ(Text(dc, U("其他信息:")) != nullptr, !payee);
        EXPECT_EQ(Text(dc, U("审核:赵敏")) != nullptr, payee);
        // Text finds a whole drawn text, not a part of one, so the label without a name and the
        // label with it can be told apart.
        EXPECT_EQ(Text(dc, U("审核:")) != nullptr, !payee);
        // Even with the payee block shown, a submitted form is not filled from the signed-in user,
        // unlike one that can still be edited.
        EXPECT_EQ(page->GetBill().accountNo, QString());
    }
}

TEST_F(TravelFormDrawing, EmptyBankDataIsTakenFromTheUserOnlyWithThePayeeBlock) {
    BillTemplate withPayee;
    withPayee.id = 301;
    withPayee.payeeSwitch = 1;
    withPayee.approvalSignature = 0;
    BillTemplate withoutPayee;
    withoutPayee.id = 302;
    withoutPayee.approvalSignature = 1;
    g_AppConfig.BillTemplates = {withPayee, withoutPayee};
    auto page = MakePage(735, 500);
    for (int templateId : {302, 301}) {
        ReimburseBillInfo form = Form(1, {});
        form.billTypeId = templateId;
        form.operatorName = U("赵敏");
        // A bank name of blanks counts as empty and does not keep the user's data out.
        form.openingBank = "  ";
        page->SetBill(form);
        CDC dc;
        Record(*page, dc);
        const bool shown = templateId == 301;
        EXPECT_EQ(page->GetBill().accountNo, shown ? "6222000033334444" : "") << templateId;
        EXPECT_EQ(page->GetBill().payee, shown ? U("张三") : QString());
        // Without the payee block the bank, account and payee fields go, which leaves four of the
        // seven.
        EXPECT_EQ(page->m_mapFieldRect.size(), shown ? 7 : 4);
        // The template hides the reviewer's name, the form without it shows it.
        EXPECT_EQ(Text(dc, U("审核:")) != nullptr, shown);
        EXPECT_EQ(Text(dc, U("审核:赵敏")) != nullptr, !shown);
    }
}

TEST_F(TravelFormDrawing, ThePageCopiesTheDrawingAndRulesArePlainBlack) {
    auto page = MakePage(735, 500);
    page->SetBill(Form(1, {}));
    const QImage image = Render(*page);
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    // The vertical rule at x = 75 through the data rows, one pixel wide.
    const int y = 69 + 4 * 23 + 10;
    // The row y = 171 lies between the horizontal rules at 161 and 184, so nothing but upright
    // rules can darken it.
    EXPECT_EQ(image.pixel(75, y), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(74, y), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(76, y), qRgb(255, 255, 255));
    // The border rule at x = 407 is two pixels wide.
    int dark = 0;
    // Counting over a small span leaves open on which side of 407 the second pixel falls.
    for (int x = 404; x <= 410; ++x) dark += image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_EQ(dark, 2);
    // Leaves the rendered form in the temporary folder for a look by eye; the result of saving is
    // not checked.
    image.save(QDir::temp().filePath("travel-form.png"));
}
