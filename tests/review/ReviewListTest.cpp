// The review list's rows: texts by column key, colours, paper clips and the
// first invoice waiting for review selected.
#include "ReviewTest.h"

#include <CAppUtility.h>

namespace {

// The colours are compared exactly, so these values have to match what the list's model returns.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kAmber = RGB(237, 175, 31);

FieldItem DisplayField(const char* key, const QString& value) {
    FieldItem field;
    field.field = QString::fromLatin1(key);
    field.value = value;
    return field;
}

// Gives a verified invoice with a plain amount; a test then alters just the fields its row is
// about, so an unexpected cell can be traced to them.
InvoiceInfo Invoice(int id, int reimbursementState) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = 20;
    invoice.examineState = 2;
    invoice.examineStateDesc = U("查验成功");
    invoice.costType = U("差旅费");
    invoice.totalAmount = "100.00";
    invoice.collectionTypeDesc = U("扫描仪");
    invoice.reimbursementState = reimbursementState;
    return invoice;
}

}  // namespace

class ReviewList : public ReviewTest {
protected:
    // The columns are configured before the list is shown, because showing it is its initial
    // update. Their orders 1 to 7 are the column numbers the cases below use; column 0 lies in
    // front of them and carries the paper clip.
    void SetUp() override {
        ReviewTest::SetUp();
        g_AppConfig.CustomFieldSetup.openMome = 0;
        g_AppConfig.TitleFields = {Column("examineState", "查验状态", 1), Column("costType", "费用类型", 2),
                                   Column("collectionType", "采集方式", 3), Column("totalAmount", "金额", 4),
                                   Column("rejectInfo", "驳回原因", 5), Column("invoiceLists", "货物明细", 6),
                                   Column("index", "序号", 7)};
        OpenList();
    }
    void Show(const QList<InvoiceInfo>& invoices) {
        ReimburseBillInfo form;
        form.bid = 601;
        form.userName = U("李四");
        form.reimbursementState = 2;
        form.invoices = invoices;
        list->SetBill(form, invoices);
    }
    QString Text(int row, int column) const { return list->m_list.GetItemText(row, column); }
    // A cell without a colour reads as RGB(1, 2, 3), which is none of the three colours above, so
    // "no colour" can't pass for black.
    COLORREF Colour(int row, int column) const {
        return list->m_list.Model().TextColor(row, column).value_or(RGB(1, 2, 3));
    }
};

TEST_F(ReviewList, RowsByColumnKeyWithTheirColours) {
    InvoiceInfo suspected = Invoice(1, 4);
    suspected.examineState = 5;
    suspected.examineStateDesc = U("疑似错票");
    InvoiceInfo rejected = Invoice(2, 3);
    rejected.rejectInfo = U("金额不符");
    rejected.costType.clear();  // the fee-type rules decide
    // "&&" parts the goods lines and "&0_0&" the fields within a line. The first line gives the
    // captions with "A" and an empty quantity, shown as a blank, the second "B", and each line
    // ends in a semicolon.
    rejected.fields = {DisplayField("invoiceLists", "commodityName:A&0_0&quantity:&&commodityName:B")};
    InvoiceInfo attachment = Invoice(3, 2);
    attachment.invoiceType = 101;
    // The empty amountTax comes first and must be passed over: the amount cell is expected to read
    // "50.00", not blank and not the total of 100.00.
    attachment.fields = {DisplayField("amountTax", ""), DisplayField("amountTax", "50.00"), DisplayField("invoiceLists", "commodityName:C")};
    InvoiceInfo withAttachments = Invoice(4, 2);
    withAttachments.annexid = "9001,9002";
    // An attachment that has an annexid itself gets a row without text or colour. The row still
    // counts, so the long goods after it are found in row 5.
    InvoiceInfo bound = Invoice(5, 2);
    bound.invoiceType = 101;
    bound.annexid = "9001";
    InvoiceInfo longGoods = Invoice(6, 2);
    QStringList lines;
    // Twelve padded digits, a colon and a semicolon make at least 14 characters a line, so 20
    // lines give 280 or more, well past the 150 checked below.
    for (int i = 0; i < 20; ++i) lines.append(QStringLiteral("commodityName:%1").arg(i, 12, 10, QChar('0')));
    longGoods.fields = {DisplayField("invoiceLists", lines.join("&&"))};
    Show({suspected, rejected, attachment, withAttachments, bound, longGoods});

    const QString caption = CAppUtility::GetFieldCaption("commodityName");
    const QString quantity = CAppUtility::GetFieldCaption("quantity");
    struct Case {
        int row, column;
        QString text;
        COLORREF colour;
    };
    const Case cases[] = {
        {0, 1, U("疑似错票"), kAmber},
        {0, 3, U("扫描仪"), kAmber},
        {0, 7, "1", kAmber},
        {1, 1, U("查验成功"), kBlack},
        {1, 2, g_AppConfig.GetFeeTypeName(rejected), kBlack},
        {1, 5, U("金额不符"), kRed},
        {1, 6, caption + ":A," + quantity + ": ;" + caption + ":B;", kBlack},
        {2, 1, "", kBlack},
        {2, 2, "", kBlack},
        {2, 3, "", kBlack},
        {2, 4, "50.00", kBlack},
        {2, 6, caption + ":C;", kBlack},
        {2, 7, "3", kBlack},
        {3, 1, U("查验成功"), kBlack},
        {4, 1, "", RGB(1, 2, 3)},
        {4, 7, "", RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(c.row).arg(c.column).toStdString());
        EXPECT_EQ(Text(c.row, c.column), c.text);
        EXPECT_EQ(Colour(c.row, c.column), c.colour);
    }
    const QString goods = Text(5, 6);
    EXPECT_TRUE(goods.endsWith("......")) << goods.toStdString();
    // The six dots are taken off first, so at least 150 characters of the goods text itself must
    // remain.
    EXPECT_GE(goods.size() - 6, 150);

    const std::optional<CellImage> clip = list->m_list.Model().Image(3, 0);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->image, 1);
    EXPECT_EQ(clip->selectedImage, 2);
    EXPECT_EQ(Colour(3, 0), kRed);
    EXPECT_FALSE(list->m_list.Model().Image(0, 0).has_value());
}

TEST_F(ReviewList, TheFirstInvoiceWaitingForReviewIsSelected) {
    struct Case {
        QList<int> states;
        int selected;  // -1: none
    };
    // In {4, 3, 2, 2} the first state 2 is at row 2, and the one at row 3 must not win. Without a
    // state 2, or without rows, GetNextItem returns -1.
    const Case cases[] = {{{4, 3, 2, 2}, 2}, {{2, 4}, 0}, {{4, 3}, -1}, {{}, -1}};
    // One list serves all the cases in turn, so row 0 selected by {2, 4} must not linger when {4,
    // 3} follows.
    for (const Case& c : cases) {
        QList<InvoiceInfo> invoices;
        for (int state : c.states) invoices.append(Invoice(int(invoices.size()) + 1, state));
        Show(invoices);
        EXPECT_EQ(list->m_list.GetNextItem(-1, LVNI_SELECTED), c.selected) << c.states.size();
        EXPECT_EQ(list->m_list.GetItemCount(), c.states.size());
    }

    ReimburseBillInfo none;
    // With a bid of -1 the list control itself is hidden, not just emptied.
    none.bid = -1;
    list->SetBill(none, {});
    EXPECT_FALSE(list->m_list.isVisible()) << "no form, no list";
}
