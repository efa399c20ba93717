/*
 * Checks the layout of the expense form, and which of its fields can be edited, by reading back
 * drawing calls instead of pixels. A test gives a page a bill, lets it draw into a recording CDC
 * and looks up the recorded texts and lines by content or box. Table positions are counted in rows
 * of 19 down from T, the bottom of the claimant line, so T is found first. The page's field map
 * and bill are read after drawing.
 */
#include "FormPageTest.h"

#include <set>

namespace {

// The texts drawn in the box from left to right, in the band from top.
QStringList TextsIn(const CDC& dc, int left, int right, int top) {
    // Left, right and top must match exactly, while the bottom is ignored. An empty list means
    // that nothing was drawn there, not even an empty text.
    QStringList texts;
    for (const DcRecord& record : Calls(dc, "DrawText"))
        if (record.box.left == left && record.box.right == right && record.box.top == top) texts.append(record.text);
    return texts;
}

}  // namespace

class ExpenseFormDrawing : public FormPageTest {
protected:
    // T of a 735 × 500 page: the canvas top 45, the title and one row of 19.
    int TableTop(const CDC& dc) {
        const DcRecord* claimant = Text(dc, U("报销人员:陈总"));
        // EXPECT, because a gtest ASSERT cannot be used in a function that returns a value.
        // Without the claimant line the test runs on with a T of 0.
        EXPECT_NE(claimant, nullptr);
        return claimant == nullptr ? 0 : claimant->box.bottom;
    }
    void Record(CPageBillinputReimMain& page, CDC& dc) {
        dc.SetRecording(true);
        page.DrawExpenseForm(&dc, page.ClientRect());
    }
    // The names 费0, 费1 and so on differ, so each invoice gets a fee row of its own. At an amount
    // of 1 the total equals the count: 3 invoices give 叁圆整.
    static QList<InvoiceInfo> Categories(int count, const QString& amount = "1") {
        QList<InvoiceInfo> invoices;
        for (int i = 0; i < count; ++i) invoices.append(Invoice(i + 1, QStringLiteral("费%1").arg(i), amount));
        return invoices;
    }
};

TEST_F(ExpenseFormDrawing, CanvasColumnsAndDigitBoxesFollowTheClientSize) {
    auto page = MakePage(735, 500);
    page->SetBill(Form(2, Categories(3)));
    CDC dc;
    Record(*page, dc);
    const DcRecord* title = Text(dc, U("示例科技有限公司  差旅报销"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->box, CRect(36, 45, 700, 45 + title->box.Height()));
    const DcRecord* claimant = Text(dc, U("报销人员:陈总"));
    EXPECT_EQ(claimant->box, CRect(36, title->box.bottom, 700, title->box.bottom + 19));
    EXPECT_EQ(claimant->font.height, 12);
    EXPECT_EQ(Text(dc, U("创建日期:2019-05-04"))->format, UINT(DT_RIGHT | DT_SINGLELINE | DT_VCENTER));
    const int T = TableTop(dc);
    std::set<int> fees, whole, digits;
    for (const DcRecord& line : Calls(dc, "LineTo")) {
        if (line.box.left != line.box.right) continue;
        // The height of a vertical line tells what it divides: 8 rows (152) the fees, 12 rows
        // (228) the whole table, and the 4 rows between them the digit boxes. The pen width of 1
        // leaves out thicker lines of full height.
        if (line.box.top == T && line.box.bottom == T + 8 * 19) fees.insert(line.box.left);
        if (line.box.top == T && line.box.bottom == T + 12 * 19 && line.pen.width == 1) whole.insert(line.box.left);
        if (line.box.top == T + 8 * 19 && line.box.bottom == T + 12 * 19) digits.insert(line.box.left);
    }
    EXPECT_EQ(fees, (std::set<int>{122, 221, 354}));
    EXPECT_EQ(whole, (std::set<int>{421, 520}));
    // The nine boxes are 20 wide and end at 700. The left edge of the first, 520, is in the other
    // set because that line already starts at T.
    EXPECT_EQ(digits, (std::set<int>{540, 560, 580, 600, 620, 640, 660, 680, 700}));
    EXPECT_EQ(page->GetBill().totalAcount, QString());
}

TEST_F(ExpenseFormDrawing, FeeRowsFillFromTheTopAndTheLastRowStaysEmpty) {
    struct Case {
        int categories;
        // 3 categories still get 6 rows and 8 get 8, with one more empty row below. The capitals
        // follow at T + 8 * 19 for n = 6 and at T + 10 * 19 for n = 8.
        int n;
        const char* capitals;
    };
    auto page = MakePage(735, 500);
    for (const Case& c : {Case{3, 6, "叁圆整"}, Case{8, 8, "捌圆整"}}) {
        page->SetBill(Form(2, Categories(c.categories)));
        CDC dc;
        Record(*page, dc);
        const int T = TableTop(dc);
        int rules = 0;
        for (const DcRecord& line : Calls(dc, "LineTo"))
            rules += line.box.left == 122 && line.box.right == 421 && line.box.top == line.box.bottom;
        EXPECT_EQ(rules, c.n) << c.categories;  // n + 1 rows below the header
        for (int k = 0; k < c.categories; ++k)
            EXPECT_EQ(TextsIn(dc, 122, 221, T + (k + 1) * 19), QStringList{QStringLiteral("费%1").arg(k)});
        EXPECT_EQ(TextsIn(dc, 122, 221, T + (c.categories + 1) * 19), QStringList());
        EXPECT_EQ(Text(dc, U("申请金额（大写）:") + U(c.capitals))->box.top, T + (c.n + 2) * 19);
    }
}

TEST_F(ExpenseFormDrawing, TheAmountFillsTheDigitBoxesFromTheRightOrStandsInFigures) {
    struct Case {
        const char* amount;
        QStringList digits;  // the boxes 佰 拾 万 仟 佰 拾 元 角 分 from the left; "" for an empty one
        const char* figures;
    };
    // 123.45 fills five boxes from the right, with the ¥ in front of them. 999999.99 needs eight
    // digits and the ¥, which is all nine boxes. 1000000 has nine digits with its decimals and
    // leaves no box for the ¥, so figures replace the grid.
    const Case cases[] = {
        {"123.45", {"", "", "", "¥", "1", "2", "3", "4", "5"}, nullptr},
        {"999999.99", {"¥", "9", "9", "9", "9", "9", "9", "9", "9"}, nullptr},
        {"1000000", {"", "", "", "", "", "", "", "", ""}, "¥1,000,000.00"},
    };
    const int edges[10] = {520, 540, 560, 580, 600, 620, 640, 660, 680, 700};
    auto page = MakePage(735, 500);
    // German writes a decimal comma, yet the same texts are expected, so amounts must not be read
    // or formatted by the locale.
    for (bool german : {false, true}) {
        const auto locale = GermanLocaleIf(german);
        ASSERT_TRUE(locale == nullptr || locale->Installed()) << "the locale de_DE.UTF-8 is not installed";
        for (const Case& c : cases) {
            page->SetBill(Form(2, {Invoice(1, "办公费", c.amount)}));
            CDC dc;
            Record(*page, dc);
            const int T = TableTop(dc);
            // One category leaves the fee table at its 6 rows, so the band starts 8 rows below T.
            // Its first row holds the units and its second the digits.
            const int band = T + 8 * 19;
            for (int i = 0; i < 9; ++i) {
                const QStringList texts = TextsIn(dc, edges[i], edges[i + 1], band + 19);
                EXPECT_EQ(texts, c.digits[i].isEmpty() ? QStringList() : QStringList{c.digits[i]})
                    << c.amount << " box " << i;
                const QStringList units = TextsIn(dc, edges[i], edges[i + 1], band);
                EXPECT_EQ(units.size(), c.figures == nullptr ? 1 : 0) << c.amount << " box " << i;
            }
            if (c.figures != nullptr) {
                const DcRecord* figures = Text(dc, U(c.figures));
                ASSERT_NE(figures, nullptr);
                EXPECT_EQ(figures->box, CRect(520, band, 700, band + 2 * 19));
                EXPECT_EQ(figures->format, UINT(DT_CENTER | DT_SINGLELINE | DT_VCENTER));
            }
        }
    }
}

TEST_F(ExpenseFormDrawing, TheDepartmentRunsDownItsCellOneCharacterALine) {
    auto page = MakePage(735, 500);
    ReimburseBillInfo form = Form(2, Categories(1));
    form.department = U("市场一部");
    page->SetBill(form);
    CDC dc;
    Record(*page, dc);
    const int T = TableTop(dc);
    QList<DcRecord> characters;
    for (const DcRecord& record : Calls(dc, "DrawText"))
        if (record.text.size() == 1 && U("市场一部").contains(record.text) && record.box.right <= 122)
            characters.append(record);
    ASSERT_EQ(characters.size(), 4);
    const int ch = characters[0].box.Height();
    // The four lines are centred in the 7 rows under the header. With a character height of 12
    // that is (133 - 48) * 0.5 = 42.5, so the text starts at T + 61 once int has dropped the half.
    const int y0 = int(T + 19 + (7 * 19 - 4 * ch) * 0.5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(characters[i].text, U("市场一部").mid(i, 1));
        EXPECT_EQ(characters[i].box.top, y0 + i * ch);
        EXPECT_NEAR(characters[i].box.left + characters[i].box.right, 36 + 122, 1) << "centred in 36 to 122";
        EXPECT_EQ(characters[i].format, UINT(DT_CENTER | DT_SINGLELINE | DT_TOP));
    }
}

TEST_F(ExpenseFormDrawing, OnlyTheRemarksFieldsAreEditable) {
    auto page = MakePage(735, 500);
    for (int payeeSwitch : {1, 0}) {
        // Set before the form is drawn, since the switch decides which fields the page offers. It
        // is global, and the order 1, 0 leaves it at 0.
        g_AppConfig.payeeSwitch = payeeSwitch;
        ReimburseBillInfo form = Form(2, Categories(2));
        form.accountNo = " ";
        form.payee = "  ";
        page->SetBill(form);
        CDC dc;
        Record(*page, dc);
        const QStringList keys = page->m_mapFieldRect.keys();
        EXPECT_EQ(keys, payeeSwitch ? QStringList({U("其他信息"), U("开户银行"), U("收款人姓名/账号名称"), U("账号")})
                                    : QStringList({U("其他信息")}));
        // Without blanks the account and the payee are empty: the user's are taken, with the payee block only.
        EXPECT_EQ(page->GetBill().accountNo, payeeSwitch ? "6222000033334444" : " ");
        EXPECT_EQ(page->GetBill().payee, payeeSwitch ? U("张三") : "  ");
    }
}
