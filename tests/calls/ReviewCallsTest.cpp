// The finance review calls and the trees of time over real HTTP.
#include "FormCallsTest.h"

namespace {

// Ids of two forms in the demo data, told apart by how the service treats them: 504 can be given a
// voucher number, a PDF and a push, while 505 can be rejected and restored but is refused a push.
constexpr int kPassedForm = 504;
constexpr int kWaitingForReview = 505;

// Asks the service again through GetReimByBid, so a test sees what a verdict stored and not what
// the verdict's own reply said. The check on the return code is an EXPECT, since ASSERT cannot be
// used in a function that returns a value; after a failed call the form's default state comes
// back.
int FormState(int bid) {
    ReimburseBillInfo form;
    QList<InvoiceInfo> invoices;
    EXPECT_EQ(g_ServiceClient.GetReimByBid(bid, form, invoices, {}), 0);
    return form.reimbursementState;
}

}  // namespace

class ReviewCalls : public FormCallsTest {
protected:
    // The base set-up has to run before the sign-in. The tests pass kZhaoMin.uid as the reviewer,
    // and the service compares that with the account signed in, so a change of account here breaks
    // the verdict calls.
    void SetUp() override {
        FormCallsTest::SetUp();
        SignInAs(kZhaoMin);
    }
};

TEST_F(ReviewCalls, RejectionMarksTheInvoicesAndAVerdictCanBeUndone) {
    QString message;
    // This rejects the form as a whole: the reason sits under "bill" and no invoice is named.
    ASSERT_EQ(g_ServiceClient.DoReject(kWaitingForReview, "", R"({"fee":{},"bill":"重复报销"})", kZhaoMin.uid, U("赵敏"),
                                       2, message),
              0);
    // An empty invoice text still goes out as an empty field, in its fixed place before errorInfo.
    EXPECT_TRUE(LastBody().startsWith("bid=" + Coded("505") + "&invoInfo=&errorInfo=")) << LastBody().toStdString();
    EXPECT_EQ(FormState(kWaitingForReview), 3);
    // Taking the verdict back moves the form from 3 to 2, the state in which it can be rejected
    // again below.
    ASSERT_EQ(g_ServiceClient.DeApprove(kWaitingForReview, kZhaoMin.uid, U("赵敏"), message), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"bid", "operatorId", "operator", "mome", "format"}));
    EXPECT_EQ(FormState(kWaitingForReview), 2);

    // Now one invoice has a reason of its own, keyed by 9051. It comes back as the rejectInfo of
    // the form's single invoice, whose own state turns to 3 as well.
    ASSERT_EQ(g_ServiceClient.DoReject(kWaitingForReview, R"({"9051":"发票重复"})", R"({"fee":{},"bill":"重复"})",
                                       kZhaoMin.uid, U("赵敏"), 1, message),
              0);
    QList<InvoiceInfo> shown, all;
    ASSERT_EQ(g_ServiceClient.GetReim(kWaitingForReview, 0, shown, all, message, {}), 0);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].reimbursementState, 3);
    EXPECT_EQ(all[0].rejectInfo, U("发票重复"));

    EXPECT_EQ(g_ServiceClient.DoPass(kFormInApproval, kZhaoMin.uid, U("赵敏"), 0, message), 31006)
        << "still with its approvers";
    EXPECT_EQ(g_ServiceClient.DoPass(kWaitingForReview, kZhangSan.uid, U("张三"), 0, message), 31021)
        << "the reviewer named must be the one signed in";
}

TEST_F(ReviewCalls, NoteThePdfAndThePush) {
    QString message;
    ASSERT_EQ(g_ServiceClient.UpdateBillVoucherNo(kPassedForm, U("记-0043"), message), 0);
    // Values travel as base64 of their UTF-8 bytes, with the padding sign left unescaped: 504
    // becomes NTA0, and the voucher number becomes 6K6wLTAwNDM=. The closing format field is sent
    // as it is.
    EXPECT_EQ(LastBody(), "bid=NTA0&voucherNo=6K6wLTAwNDM=&format=json");
    ReimburseBillInfo form;
    QList<InvoiceInfo> invoices;
    ASSERT_EQ(g_ServiceClient.GetReimByBid(kPassedForm, form, invoices, {}), 0);
    EXPECT_EQ(form.voucherNo, U("记-0043"));

    QString pdf = "kept";
    ASSERT_EQ(g_ServiceClient.Creatpdf(kPassedForm, pdf, message), 0);
    EXPECT_EQ(pdf, "reimbill/pdf/504_form.pdf");
    // A success whose data names no file must clear the path, or the caller would open the PDF of
    // an earlier call. The injected reply serves one request, so the call for form 9999 further
    // down reaches the real handler, and that failure leaves the path alone.
    DevService::Instance().InjectReply("/reimbillManage/creatpdf", Reply(QJsonObject{}));
    ASSERT_EQ(g_ServiceClient.Creatpdf(kPassedForm, pdf, message), 0);
    EXPECT_EQ(pdf, "");
    pdf = "kept";
    EXPECT_EQ(g_ServiceClient.Creatpdf(9999, pdf, message), 31001);
    EXPECT_EQ(pdf, "kept");

    QString key = "old";
    ASSERT_EQ(g_ServiceClient.PushDate(kPassedForm, 1, key, message), 0);
    EXPECT_FALSE(key.isEmpty());
    // Starting from true shows that the first poll writes false itself. The service needs two
    // polls to report this job as finished.
    bool done = true;
    ASSERT_EQ(g_ServiceClient.ReimbillPushProcess(key, done, message), 0);
    EXPECT_EQ(LastBody(), "key=" + Coded(key) + "&mome=''&format=json");
    EXPECT_FALSE(done);
    ASSERT_EQ(g_ServiceClient.ReimbillPushProcess(key, done, message), 0);
    EXPECT_TRUE(done);

    // The reply does carry a job key, but with 0 as the second argument the call drops it and
    // empties the caller's key.
    DevService::Instance().InjectReply("/reimbillManage/pushDate", Reply("job-7"));
    ASSERT_EQ(g_ServiceClient.PushDate(kPassedForm, 0, key, message), 0);
    EXPECT_EQ(key, "") << "a push at once has no job";
    EXPECT_EQ(g_ServiceClient.PushDate(kWaitingForReview, 1, key, message), 31023);
    // The data says true while the code is 3. The code wins, so a failed poll cannot be taken for
    // a finished job.
    DevService::Instance().InjectReply("/reimbillManage/reimbillPushProcess", Reply(true, 3, "x"));
    done = true;
    EXPECT_EQ(g_ServiceClient.ReimbillPushProcess("job-7", done, message), 3);
    EXPECT_FALSE(done);
}

TEST_F(ReviewCalls, TreesOfTheLedgerTheReviewAndMyForms) {
    // Rows of one company and month merge only while they follow each other.
    const QJsonArray days{
        QJsonObject{{"orgId", 1}, {"yeared", 2024}, {"monthed", 3}, {"dayed", 21}},
        QJsonObject{{"orgId", 1}, {"yeared", 2024}, {"monthed", 3}, {"dayed", 2}},
        QJsonObject{{"orgId", 1}, {"yeared", 2024}, {"monthed", 2}, {"dayed", 9}},
        QJsonObject{{"orgId", 2}, {"yeared", 2024}, {"monthed", 2}, {"dayed", 1}},
        QJsonObject{{"orgId", 1}, {"yeared", 2024}, {"monthed", 3}, {"dayed", 1}}};
    DevService::Instance().InjectReply("/invoices/getSysTimeNode", Reply(days));
    QMap<int, QList<TimeNode>> ledger;
    // An entry for a company that the reply does not mention, to show that the call leaves it in
    // place; with companies 1 and 2 the map then holds three.
    ledger[7] = {TimeNode{}};
    ASSERT_EQ(g_ServiceClient.GetSysTimeNode(1, ledger), 0);
    ASSERT_EQ(ledger[1].size(), 3);
    EXPECT_EQ(ledger[1][0].children, (QList<int>{21, 2}));
    EXPECT_EQ(ledger[1][1].monthed, 2);
    EXPECT_EQ(ledger[1][2].monthed, 3);
    EXPECT_EQ(ledger[1][2].children, QList<int>{1});
    EXPECT_EQ(ledger[2].size(), 1);
    EXPECT_EQ(ledger.size(), 3) << "added to what the caller held";
    // The call adds to the map, so without this the demo rows would mix with the injected ones.
    ledger.clear();
    ASSERT_EQ(g_ServiceClient.GetSysTimeNode(1, ledger), 0);
    ASSERT_EQ(ledger[1].size(), 1);
    EXPECT_EQ(ledger[1][0].children, QList<int>{21}) << "the demo ledger's one day";

    QMap<int, QList<TimeNode>> review;
    QString message;
    ASSERT_EQ(g_ServiceClient.GetBillTimeNode(1, review, message), 0);
    ASSERT_EQ(review.keys(), (QList<int>{1, 2}));
    ASSERT_EQ(review[1].size(), 3);
    EXPECT_EQ(review[1][0].monthed, 3);
    EXPECT_EQ(review[1][0].count, 1);
    EXPECT_EQ(review[1][1].count, 2);
    // The code stays 0 and only the message changes. The call still returns 0, so an empty map
    // after a success does not prove that there are no forms.
    DevService::Instance().InjectFault("/reimbillManage/getBillTimeNode", "message", 0, "ok");
    EXPECT_EQ(g_ServiceClient.GetBillTimeNode(1, review, message), 0);
    EXPECT_TRUE(review.isEmpty()) << "emptied, and filled only with 成功";

    QList<ReimburseBillInfo> entries;
    ASSERT_EQ(g_ServiceClient.GetBillTimeNodeDetail(1, "2024", "2", entries), 0);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].billName, U("二月办公用品"));
    EXPECT_EQ(entries[0].reimbursementType, 2);
    EXPECT_EQ(entries[1].bid, kRejectedForm);
    EXPECT_EQ(entries[1].reimbursementState, 3);

    // Forms of one company and month share a group wherever they stand.
    const QJsonObject kind{{"value", 1}, {"description", "k"}};
    // The two nested members differ in shape: the type keeps its number under "value", the state
    // under "val".
    const auto entry = [&kind](int bid, int orgId, int year, int month) {
        return QJsonObject{{"bid", bid}, {"timeLinked", "f"}, {"reimbursementType", kind}, {"orgId", orgId},
                           {"reimbursementState", QJsonObject{{"val", 2}}}, {"yeared", year}, {"monthed", month}};
    };
    // Forms 1 and 4 both fall in 2023-5 and meet in one group, although forms 2 and 3 stand
    // between them. Groups keep the order of first appearance, and the month in the label has no
    // leading zero.
    DevService::Instance().InjectReply(
        "/reimbillManage/getBillByBillName",
        Reply(QJsonArray{entry(1, 1, 2023, 5), entry(2, 1, 2023, 12), entry(3, 2, 2023, 5), entry(4, 1, 2023, 5)}));
    QMap<int, QList<BillGroup>> groups;
    ASSERT_EQ(g_ServiceClient.GetBillByBillName(1, "f", groups, message), 0);
    ASSERT_EQ(groups[1].size(), 2);
    EXPECT_EQ(groups[1][0].label, "2023-5");
    ASSERT_EQ(groups[1][0].bills.size(), 2);
    EXPECT_EQ(groups[1][0].bills[1].bid, 4);
    EXPECT_EQ(groups[1][1].label, "2023-12");
    EXPECT_EQ(groups[2].size(), 1);
    groups.clear();
    ASSERT_EQ(g_ServiceClient.GetBillByBillName(1, U("三月"), groups, message), 0);
    EXPECT_EQ(groups[1].size(), 1);
    EXPECT_EQ(groups[2][0].label, "2024-3");

    SignInAs(kLiSi);
    QString months = "kept";
    // The old entry must be gone after the call, because the comparison below is with the whole
    // map.
    QMap<QString, int> states{{"old", 1}};
    ASSERT_EQ(g_ServiceClient.GetTimeNode(kLiSi.uid, months, states), 0);
    EXPECT_EQ(months, "2024-3#2024-2");
    EXPECT_EQ(states, (QMap<QString, int>{{"2024-3", 1}, {"2024-2", 3}})) << "3 marks the month with a rejected form";
    // Without a network the two outputs part ways: the month text keeps its last value while the
    // states are emptied. The switch is turned back at once, before the checks.
    NetworkState::ForceOffline(true);
    EXPECT_EQ(g_ServiceClient.GetTimeNode(kLiSi.uid, months, states), -100);
    NetworkState::ForceOffline(false);
    EXPECT_EQ(months, "2024-3#2024-2");
    EXPECT_TRUE(states.isEmpty());
}
