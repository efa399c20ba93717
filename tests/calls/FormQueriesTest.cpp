// The form queries over real HTTP against the stand-in's demo forms.
#include "FormCallsTest.h"

#include <set>

namespace {

// A set drops order and duplicates, so a test compares which states occur, not how many invoices
// carry them.
std::set<int> ExamineStatesOf(const QList<InvoiceInfo>& invoices) {
    std::set<int> states;
    for (const InvoiceInfo& invoice : invoices) states.insert(invoice.examineState);
    return states;
}

}  // namespace

class FormQueries : public FormCallsTest {
protected:
    // gtest calls only the most derived SetUp, so the base set-up has to be called here. The
    // sign-in follows it and holds for each test of this fixture.
    void SetUp() override {
        FormCallsTest::SetUp();
        SignInAs(kLiSi);
    }
};

// The same form and lists go through two calls, so what the first one filled in shows what the
// second one clears and what it leaves.
TEST_F(FormQueries, FormByIdHasItsSummaryFeesAndInvoicesWithTheAttachmentBehindItsInvoice) {
    ReimburseBillInfo form;
    QList<InvoiceInfo> invoices;
    ASSERT_EQ(g_ServiceClient.GetReimByBid(kOpenTravelForm, form, invoices, {}), 0);
    EXPECT_EQ(form.billName, U("三月上海出差"));
    EXPECT_EQ(form.subId, kLiSi.uid);
    EXPECT_EQ(form.billInfo.feeAmount, "12.500000");
    EXPECT_EQ(form.billInfo.subsidyAmount, "300.000000");
    ASSERT_EQ(form.billInfo.fee.size(), 1);
    EXPECT_EQ(form.billInfo.fee[0].amount, "12.500000");
    ASSERT_EQ(form.userfee.size(), 1);
    EXPECT_EQ(form.userfee[0].key, U("差旅补贴/天"));
    EXPECT_EQ(form.userfee[0].value, "150");
    // 9003 is bound to 9002; 9004 is an attachment bound to nothing.
    EXPECT_EQ(IdsOf(invoices), (QList<int>{9001, 9002, 9003, 9004}));
    // The form's own list is shorter than the full one: 9003 is dropped because 9002 claims it,
    // while 9004 stays because it is bound to nothing.
    EXPECT_EQ(IdsOf(form.invoices), (QList<int>{9001, 9002, 9004}));
    EXPECT_EQ(invoices[0].mome, (QMap<QString, QString>{{"mome1", "P-2024-031"}})) << "only configured custom fields";
    ASSERT_EQ(invoices[0].allopatry.size(), 1);
    EXPECT_EQ(invoices[0].allopatry[0].amount, "553.000000");

    // Code 0 without "成功": nothing is read, the emptied lists stay empty.
    DevService::Instance().InjectFault("/reimbillManage/getReimByBid", "message", 0, U("处理中"));
    EXPECT_EQ(g_ServiceClient.GetReimByBid(kOpenTravelForm, form, invoices, {}), 0);
    EXPECT_TRUE(invoices.isEmpty());
    EXPECT_TRUE(form.invoices.isEmpty());
    EXPECT_TRUE(form.userfee.isEmpty());
    EXPECT_TRUE(form.billInfo.fee.isEmpty());
    // Unlike the lists, the name survives from the first call. A return of 0 alone therefore does
    // not tell that the form was read anew.
    EXPECT_EQ(form.billName, U("三月上海出差"));
}

// State 4 passes each of the filters: filter 2, for example, shows states 2 and 4, and filter 3
// shows 3 and 4. Filter 0 lets through all seven states of the sample form.
TEST_F(FormQueries, ExamineFilterKeepsItsStatesAndPendingInvoices) {
    struct Case {
        int filter;
        std::set<int> states;
    };
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7}}, {1, {1, 4, 6, 7}}, {2, {2, 4}}, {3, {3, 4}}, {4, {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // The leftover entry gives the call something to replace in the shown list.
        QList<InvoiceInfo> shown{InvoiceInfo{}}, all;
        QString message;
        ASSERT_EQ(g_ServiceClient.GetReim(kExamineSampleForm, c.filter, shown, all, message, {}), 0);
        EXPECT_EQ(message, U("成功"));
        EXPECT_EQ(ExamineStatesOf(shown), c.states);
        // The full list does not depend on the filter. 9068 breaks the number order because a
        // bound attachment is placed behind its invoice, here 9061.
        EXPECT_EQ(IdsOf(all), (QList<int>{9061, 9068, 9062, 9063, 9064, 9065, 9066, 9067}));
        EXPECT_FALSE(IdsOf(shown).contains(9068)) << "the bound attachment is never shown";
    }
}

TEST_F(FormQueries, FailedInvoiceQueryRebuildsTheShownListFromTheCallersList) {
    QList<InvoiceInfo> all(3);
    // Filter 1 takes states 1, 4, 6 and 7. Invoice 1 with state 2 falls out, invoice 2 with state
    // 7 stays, and 3 is an attachment (type 101) bound to 2, so it is not shown.
    all[0].id = 1;
    all[0].examineState = 2;
    all[1].id = 2;
    all[1].examineState = 7;
    all[1].annexid = "3";
    all[2].id = 3;
    all[2].invoiceType = 101;
    all[2].annexid = "2";
    DevService::Instance().InjectFault("/invoicereim/getReim", "code", 20021, U("自定义字段已变更"));
    QList<InvoiceInfo> shown;
    QString message;
    EXPECT_EQ(g_ServiceClient.GetReim(kExamineSampleForm, 1, shown, all, message, {}), 20021);
    EXPECT_EQ(message, U("自定义字段已变更"));
    EXPECT_EQ(IdsOf(all), (QList<int>{1, 2, 3}));
    EXPECT_EQ(IdsOf(shown), (QList<int>{2}));
}

TEST_F(FormQueries, MyFormsByMonthAndByNameAndTheOpenForm) {
    QList<ReimburseBillInfo> forms;
    ASSERT_EQ(g_ServiceClient.GetMyBill(kLiSi.uid, "2024", "3", forms), 0);
    QList<int> bids;
    for (const ReimburseBillInfo& form : forms) bids.append(form.bid);
    EXPECT_EQ(bids, (QList<int>{501, 502, 506, 3001}));
    EXPECT_EQ(forms[0].payee, U("李四")) << "a form with a trip reason carries its payee data";
    EXPECT_EQ(forms[1].openingBank, "") << "one without carries none";
    EXPECT_EQ(forms[1].reimbursementState, 2);
    EXPECT_EQ(forms[0].billInfo.hasSubsidy, 1);
    // The list is not cleared between calls, so the four forms of March 2024 are still there after
    // a month without forms.
    ASSERT_EQ(g_ServiceClient.GetMyBill(kLiSi.uid, "2023", "3", forms), 0);
    EXPECT_EQ(forms.size(), 4) << "an empty month adds nothing";

    // The service lists the newest month first; the groups come by their names.
    QList<BillGroup> groups;
    QString message;
    ASSERT_EQ(g_ServiceClient.GetMyBillByBillName(kLiSi.uid, U("出差"), groups, message), 0);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].label, "2024-2");
    EXPECT_EQ(groups[1].label, "2024-3");
    ASSERT_EQ(groups[1].bills.size(), 1);
    EXPECT_EQ(groups[1].bills[0].bid, kOpenTravelForm);

    // One group is an empty array and the other an object. Both become groups, and they are
    // appended to the two already held, which makes four.
    DevService::Instance().InjectReply("/invoicereim/getMyBillByBillName",
                                       Reply(QJsonObject{{"a", QJsonArray{}}, {"b", QJsonObject{}}}, 0, "ok"));
    ASSERT_EQ(g_ServiceClient.GetMyBillByBillName(kLiSi.uid, "x", groups, message), 0);
    ASSERT_EQ(groups.size(), 4) << "read on code 0 whatever the message, empty groups too";
    EXPECT_EQ(groups[2].label, "a");
    EXPECT_EQ(groups[3].label, "b");
    EXPECT_EQ(message, "ok");

    ReimburseBillInfo open;
    ASSERT_EQ(g_ServiceClient.GetReimByUser(kLiSi.uid, 11, open), 0);
    EXPECT_EQ(open.bid, kExamineSampleForm) << "the newest form not yet submitted";
    EXPECT_EQ(open.reimbursementState, 1);
    // Seven is the eight invoices of this form in the filter test less the bound attachment 9068.
    EXPECT_EQ(open.invoices.size(), 7) << "its invoices without the attachment";
}
