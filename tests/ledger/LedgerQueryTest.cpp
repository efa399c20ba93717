// The filter band and the query: the values one request sends, the
// custom-field filter and its editors, refusals and empty results.
#include "LedgerViewTest.h"

#include <CDateTimeCtrlEX.h>

#include <QComboBox>
#include <QLineEdit>

// Adds the steps a user takes in the filter band: choosing a custom field, finding one of its
// editors by id, pressing the query button. The tests then compare the request the service logged,
// not only what the view displays.
class LedgerQuery : public LedgerViewTest {
protected:
    void ChooseCustomField(const QString& name) {
        QComboBox& combo = view->m_comboCustomField;
        const int index = combo.findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        combo.setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the
        // user, so it is emitted by hand to have the editors rebuilt.
        emit combo.activated(index);
    }
    QLineEdit* CustomEdit(int id) const { return Item<QLineEdit>(id); }
    void Query() { view->m_btnQuery.click(); }
};

TEST_F(LedgerQuery, UntouchedFiltersSendTheirOpenValues) {
    OpenView();
    ForgetRequests();
    Query();
    ASSERT_EQ(Queries().size(), 1);
    const QJsonObject query = Queries().last();
    const std::pair<const char*, const char*> expected[] = {
        {"orgId", "0"},         {"buySale", "-1"},        {"inputType", ""}, {"collectionType", ""},
        {"veragainState", ""},  {"invoiceType", ""},      {"billingDate", ""}, {"page", ""},
        {"fieldKey", "contractNo"}, {"fieldValue", ""},   {"orderBy", ""},   {"sortType", ""}};
    // Field turns a missing key into an empty text as well, so the rows expecting "" also accept a
    // field left out; the rows with 0, -1 and contractNo need the value really sent.
    for (const auto& [key, value] : expected) EXPECT_EQ(Field(query, key), U(value)) << key;
    EXPECT_EQ(Field(query, "length"), view->m_strPageLength);
    // Pages are the 27 invoices divided by the page length, rounded up: with a length of 10, (27 +
    // 9) / 10 gives 3.
    EXPECT_EQ(PageLabel(), U("共%1页  27条").arg((27 + view->m_strPageLength.toInt() - 1) / view->m_strPageLength.toInt()));
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? "" : boxes[0].text.toStdString());
}

TEST_F(LedgerQuery, CheckedTypesDatesAndARangeWithOnlyItsUpperBound) {
    OpenView();
    ASSERT_EQ(view->m_comboInvoiceType.GetCount(), 15) << "全部 and the demo dictionary's 14 types";
    ASSERT_EQ(view->m_comboInvoiceType.GetLBText(6), U("电子发票(普通发票)"));
    // Entries are checked by position but sent by code: positions 1 and 6 become 1,10 in the
    // request.
    view->m_comboInvoiceType.SetCheck(1, 1);
    view->m_comboInvoiceType.SetCheck(6, 1);
    Item<CDateTimeCtrlEX>(CViewBillManage::IDC_DATE_FROM)->SetTime(QDate(2024, 1, 5));
    Item<CDateTimeCtrlEX>(CViewBillManage::IDC_DATE_TO)->SetTime(QDate(2024, 3, 20));
    Item<QComboBox>(CViewBillManage::IDC_COMBO_BUY_SALE)->setCurrentIndex(2);
    Item<QComboBox>(CViewBillManage::IDC_COMBO_BILL_KIND)->setCurrentIndex(2);
    Item<QComboBox>(CViewBillManage::IDC_COMBO_INPUT_WAY)->setCurrentIndex(2);
    Item<QComboBox>(CViewBillManage::IDC_COMBO_RECHECK)->setCurrentIndex(1);
    // Forgetting before the field is chosen lets the next check prove that the choice sent
    // nothing, and leaves exactly one request to count after Query.
    ForgetRequests();
    ChooseCustomField(U("预算金额"));
    EXPECT_TRUE(Queries().isEmpty()) << "choosing another field only rebuilds its editors";
    ASSERT_EQ(view->m_vecCustomEditors.size(), 3);
    ASSERT_NE(CustomEdit(52002), nullptr);
    // The lower editor stays blank and the comma is still sent, so ,100 marks the number as the
    // upper bound.
    QTest::keyClicks(CustomEdit(52002), "100");
    Query();
    ASSERT_EQ(Queries().size(), 1);
    const std::pair<const char*, const char*> expected[] = {
        {"invoiceType", "1,10"}, {"billingDate", "2024-01-05#2024-03-20"}, {"fieldKey", "budget"},
        {"fieldValue", ",100"},  {"buySale", "2"}, {"inputType", "2"}, {"collectionType", "3"}, {"veragainState", "2"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(LastQueryField(key), U(value)) << key;

    // The first date alone, and "全部" checked: no type filter.
    Item<CDateTimeCtrlEX>(CViewBillManage::IDC_DATE_TO)->SetTime(QDate());
    view->m_comboInvoiceType.SetCheck(3, 1);
    // Entry 0 outweighs the others: entries 1, 3 and 6 were checked before it, yet the type goes
    // out empty.
    view->m_comboInvoiceType.SetCheck(0, 1);
    Query();
    EXPECT_EQ(LastQueryField("billingDate"), "2024-01-05#");
    EXPECT_EQ(LastQueryField("invoiceType"), "");
}

TEST_F(LedgerQuery, CustomFieldsSendTheirKeyAndValueByKind) {
    OpenView();
    struct Case {
        const char* name;
        int editors;
        QList<std::pair<int, const char*>> typed;
        const char* key;
        const char* value;
    };
    // Order matters: the second 预算金额 row expects blank editors although the first typed 5 and 80,
    // and the checks after the loop read the result of the last row. A range with neither bound
    // sends an empty text, not a lone comma.
    const Case cases[] = {
        {"合同编号", 1, {{52000, "HT-2024"}}, "contractNo", "HT-2024"},
        {"件数", 1, {{52000, "12"}}, "pieces", "12"},
        {"预算金额", 3, {{52000, "5"}, {52002, "80"}}, "budget", "5,80"},
        {"预算金额", 3, {}, "budget", ""},
        {"到期日", 3, {}, "dueDate", ""},
        // A query field named as an organisation field: the latter's key.
        {"项目编号", 2, {{52000, "XM-2024-017"}}, "mome1", "XM-2024-017"},
        {"成本中心", 1, {{52000, "行政"}}, "mome2", "行政"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseCustomField(U(c.name));
        ASSERT_EQ(view->m_vecCustomEditors.size(), c.editors);
        for (const auto& [id, text] : c.typed) CustomEdit(id)->setText(U(text));
        Query();
        EXPECT_EQ(LastQueryField("fieldKey"), c.key);
        EXPECT_EQ(LastQueryField("fieldValue"), U(c.value));
    }
    EXPECT_EQ(view->m_vecCustomEditors[0].window->geometry().topLeft(), view->m_rcCustomValue.topLeft());
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 1) << "mome2 行政部 of invoice 201";

    // The choice of an enum field sends its number and queries at once.
    ChooseCustomField(U("付款方式"));
    auto* choices = Item<QComboBox>(CViewBillManage::IDC_CUSTOM_VALUE_ENUM);
    ASSERT_NE(choices, nullptr);
    ASSERT_EQ(choices->count(), 2);
    // Counted after the field is chosen, so the one request more can only come from picking the
    // enum value; the query button is not pressed.
    const qsizetype before = Queries().size();
    choices->setCurrentIndex(1);
    emit choices->activated(1);
    ASSERT_EQ(Queries().size(), before + 1);
    EXPECT_EQ(LastQueryField("fieldKey"), "payWay");
    EXPECT_EQ(LastQueryField("fieldValue"), "2");
    EXPECT_EQ(view->m_nTotal, 2) << "invoices 301 and 306";
}

TEST_F(LedgerQuery, ARefusalSaysWhyWhileNoMatchIsAnEmptyPage) {
    OpenView();
    const QString counts = PageLabel();
    ASSERT_GT(view->m_listInvoice.GetItemCount(), 0);
    // The box says what the call said: the service's message, the
    // transport's text for a reply that cannot be read, else a text of its own.
    const struct {
        const char* kind;
        int code;
        const char* message;
        const char* shown;
    } refusals[] = {{"code", 1, "服务器繁忙", "服务器繁忙"},
                    {"http500", -1, "", "客户端数据解析异常,请联系客服！"},
                    {"notbase64", -1, "", "客户端数据解析异常,请联系客服！"},
                    {"noreply", -1, "", "客户端数据解析异常,请联系客服！"},
                    {"code", 10008, "", "查询失败！"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.shown);
        boxes.clear();
        // No line takes the fault back, and the query typed after the loop expects a normal
        // answer, so the test relies on a fault lasting for one request.
        DevService::Instance().InjectFault("/invoices/getInvoices", refusal.kind, refusal.code, U(refusal.message));
        Query();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, U(refusal.shown));
        EXPECT_EQ(boxes[0].caption, "Corvanta");
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(view->m_listInvoice.GetItemCount(), 0);
        EXPECT_EQ(PageLabel(), counts) << "the counts of the last page found";
    }

    boxes.clear();
    auto* code = Item<QLineEdit>(CViewBillManage::IDC_EDIT_CODE);
    code->setFocus();
    // Focus arrives through the event loop, so the test waits for it before typing; Return in this
    // editor then starts the query without the button.
    ASSERT_TRUE(WaitUntil([&] { return code->hasFocus(); }));
    QTest::keyClicks(code, "nomatch");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(LastQueryField("invoiceCode"), "nomatch");
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 0);
    // An answered query without matches rewrites the label, whereas a refusal left it alone: 0
    // invoices give 0 pages, not 1.
    EXPECT_EQ(PageLabel(), U("共0页  0条"));
}
