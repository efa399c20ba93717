// A travel form's whole way against the stand-in: created and filled by 李四,
// agreed by both levels of his approval chain (张三, then 陈总), passed in
// 赵敏's finance review; and a refusal that sends the form back.
#include "FormCallsTest.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Keeps the result next to the data, so that a test can also expect a failed read, such as 31001
// for a deleted form.
struct FormView {
    int result = -1;
    ReimburseBillInfo form;
    QList<InvoiceInfo> invoices;
};

FormView ReadForm(int bid) {
    FormView view;
    view.result = g_ServiceClient.GetReimByBid(bid, view.form, view.invoices, {});
    return view;
}

// Signs the approver in and leaves them signed in. The Agree, Refuse and RedSpot calls that follow
// in the tests act as this person, so moving or dropping a StatusFor call changes who is acting.
int StatusFor(const DemoUser& approver, int bid) {
    QString message;
    EXPECT_EQ(g_ServiceClient.Login(approver.mobile, approver.password, g_CurrentUser, 1, message), 0);
    // Outside the statuses expected in these tests (-1, 0, 1 and 2), so a status that was not
    // written stands out.
    int status = -9;
    EXPECT_EQ(g_ServiceClient.GetInvoiceStatus(bid, status, message), 0);
    return status;
}

// Flattens each event to the user's name, a space and the event, so that the whole chain and its
// order can be compared at once.
QStringList Steps(int bid) {
    QList<InvoiceEvent> events;
    QString message;
    EXPECT_EQ(g_ServiceClient.ApprovalDetailInfo(bid, events, message), 0);
    QStringList steps;
    for (const InvoiceEvent& event : events) steps.append(event.userName + ' ' + event.event);
    return steps;
}

}  // namespace

class FormFlow : public FormCallsTest {
protected:
    // A new travel form of 李四's with two invoices: a VAT invoice typed by
    // its key fields and a taxi receipt's picture, recognised once its time
    // has come.
    int NewTravelFormWithTwoInvoices() {
        SignInAs(kLiSi);
        QString message;
        QString barcode;
        EXPECT_EQ(g_ServiceClient.GetBarcode(1, barcode, message), 0);
        int bid = 0;
        EXPECT_EQ(g_ServiceClient.CreatedBill(kLiSi.uid, U("李四"), 1, U("销售部"), kLiSi.uid, U("李四"), U("四月深圳出差"), 1,
                                              "2024", "4", bid, barcode, 301, message),
                  0)
            << message.toStdString();
        EXPECT_EQ(g_ServiceClient.VerInvoiceReimb(kLiSi.uid, 0, "3100232130", "04571311", "20240322", "2512.50", "", 3,
                                                  1, "2839.13", U("会议室"), bid, message),
                  0)
            << message.toStdString();

        // Recognition waits for the test to move the clock on, however slow the machine.
        DevService::Instance().SetData({{"recognitionSeconds", 3600}});
        const QString picture = m_folder.filePath("taxi.jpg");
        QFile file(picture);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2000, 'j'));
        // Writes are buffered, so the file has to be closed before the upload reads it, or it
        // could find fewer than the 2000 bytes.
        file.close();
        EXPECT_EQ(g_ServiceClient.InputInvoiceReimb(picture, "taxi.jpg", kLiSi.uid, 5, bid, "", message), 0);
        QList<InvoiceInfo> shown, all;
        EXPECT_EQ(g_ServiceClient.GetReim(bid, 2, shown, all, message, {}), 0);
        EXPECT_EQ(shown.size(), 2) << "the picture in recognition shows under every filter";
        // value(1) gives a default invoice when the list is too short. The size check above does
        // not stop the function, so indexing directly could run past the end.
        EXPECT_EQ(shown.value(1).examineState, 4);
        // The same 3600 seconds as set before the upload, so the picture is due and the next read
        // finds it recognised.
        AdvanceRecognitionClock(3600);
        return bid;
    }

    // Belongs to the fixture, so the picture exists for the whole test and is removed with it.
    QTemporaryDir m_folder;
};

TEST_F(FormFlow, TravelFormPassesBothApproversAndTheFinanceReview) {
    const int bid = NewTravelFormWithTwoInvoices();
    FormView created = ReadForm(bid);
    ASSERT_EQ(created.result, 0);
    EXPECT_EQ(created.form.reimbursementState, 1);
    EXPECT_EQ(created.form.billType, "") << "the form read by its id leaves billType as it was";
    ASSERT_EQ(created.invoices.size(), 2);
    EXPECT_EQ(created.invoices[0].reimbursementState, 1);
    EXPECT_EQ(created.invoices[0].trueAmount, "2839.13");
    EXPECT_EQ(created.invoices[1].invoiceNumber, "72115690");

    QString message;
    // Only the cost type is new. The amount and the cause are sent back as they were read, because
    // the call takes all three together.
    for (const InvoiceInfo& invoice : created.invoices)
        ASSERT_EQ(g_ServiceClient.UpdateReimb(invoice.id, invoice.trueAmount, invoice.cause, U("差旅费"), message), 0);
    // The total of 2884.13 is the typed invoice's 2839.13 plus 45.00 for the receipt.
    const QString summary = R"({"allopatry":[],"subsidy":{"days":0.000000,"amount":0.000000,"invCount":0,)"
                            R"("invAmount":0.000000},"fee":[{"invIds":"1","feeType":"差旅费","invCount":2,)"
                            R"("amount":2884.13}],"allopatryCount":0,"allopatryAmount":0.000000,"subsidyCount":0,)"
                            R"("subsidyAmount":0.000000,"feeCount":2,"feeAmount":2884.13})";
    ASSERT_EQ(g_ServiceClient.SubmitBill(bid, 2, summary, "2884.13", U("贰仟捌佰捌拾肆元壹角叁分"), U("深圳客户拜访"),
                                         U("中国建设银行上海分行"), "6217000055556666", U("李四"), "", message),
              0);
    EXPECT_EQ(message, U("成功"));
    FormView submitted = ReadForm(bid);
    EXPECT_EQ(submitted.form.reimbursementState, 2);
    EXPECT_EQ(submitted.form.billInfo.feeAmount, "2884.130000");
    EXPECT_EQ(submitted.form.billInfo.fee[0].feeType, U("差旅费"));
    EXPECT_EQ(submitted.invoices[0].reimbursementState, 2);
    EXPECT_EQ(Steps(bid), (QStringList{U("李四 发起审批"), U("张三 待审批"), U("陈总 待审批"), U("财务 待审核")}));

    // The order of these two checks matters: the second one leaves the second approver signed in,
    // and it is that person's early Agree that is refused with 31007.
    EXPECT_EQ(StatusFor(kZhangSan, bid), 1);
    EXPECT_EQ(StatusFor(kChen, bid), 0) << "the second level has not been reached";
    EXPECT_EQ(g_ServiceClient.Agree(bid, U("同意"), message), 31007);
    // Starts true so that the false expected below must have been written by the call.
    bool waiting = true;
    ASSERT_EQ(g_ServiceClient.RedSpot(waiting, message), 0);
    EXPECT_FALSE(waiting) << "nothing waits for 陈总 yet";

    EXPECT_EQ(StatusFor(kZhangSan, bid), 1);
    ASSERT_EQ(g_ServiceClient.Agree(bid, U("同意>>>???"), message), 0);
    EXPECT_EQ(LastBody(), "bid=" + Coded(QString::number(bid)) + "&msg=5ZCM5oSPPj4*Pz8-&mome=''&format=json");
    // The first approver is still signed in, so a repeated agreement meets the same refusal as one
    // given too early.
    EXPECT_EQ(g_ServiceClient.Agree(bid, U("同意"), message), 31007) << "it is the next approver's turn";
    EXPECT_EQ(StatusFor(kZhangSan, bid), 2);
    // Also signs in the second approver, for whom the red spot now shows and who then agrees
    // without a comment.
    EXPECT_EQ(StatusFor(kChen, bid), 1);
    ASSERT_EQ(g_ServiceClient.RedSpot(waiting, message), 0);
    EXPECT_TRUE(waiting);
    ASSERT_EQ(g_ServiceClient.Agree(bid, "", message), 0);
    // Agreement by both levels does not change the form's state; only DoPass below takes it from 2
    // to 4.
    EXPECT_EQ(ReadForm(bid).form.reimbursementState, 2) << "waiting for the finance review";
    EXPECT_EQ(Steps(bid), (QStringList{U("李四 发起审批"), U("张三 已通过"), U("陈总 已通过"), U("财务 待审核")}));

    SignInAs(kZhaoMin);
    QList<ReimburseBillInfo> month;
    // Asks for the year and month given when the form was created, and expects it to be the only
    // one listed there.
    ASSERT_EQ(g_ServiceClient.GetBillTimeNodeDetail(1, "2024", "4", month), 0);
    ASSERT_EQ(month.size(), 1);
    EXPECT_EQ(month[0].bid, bid);
    EXPECT_EQ(month[0].billName, U("四月深圳出差"));
    ASSERT_EQ(g_ServiceClient.DoPass(bid, kZhaoMin.uid, U("赵敏"), 0, message), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"bid", "operatorId", "operator", "examineType", "mome", "format"}));
    FormView passed = ReadForm(bid);
    EXPECT_EQ(passed.form.reimbursementState, 4);
    EXPECT_EQ(passed.form.operatorName, U("赵敏"));
    EXPECT_EQ(passed.form.examineCount, 1);
    EXPECT_FALSE(passed.form.examineTime.isEmpty());
    // The invoices follow their form's state, as they did with 1 and 2 earlier.
    EXPECT_EQ(passed.invoices[1].reimbursementState, 4);
    // The reviewer's entry takes the place of the pending finance step, now under the reviewer's
    // own name.
    EXPECT_EQ(Steps(bid).last(), U("赵敏 通过"));
    EXPECT_EQ(g_ServiceClient.DoPass(bid, kZhaoMin.uid, U("赵敏"), 0, message), 31006) << "passed once";
}

TEST_F(FormFlow, RefusedFormIsRejectedAndTakenBackToBeChanged) {
    const int bid = NewTravelFormWithTwoInvoices();
    QString message;
    // The summary and the texts may all be empty; what a submission needs is invoices on the form,
    // as FormCommands shows with 31004.
    ASSERT_EQ(g_ServiceClient.SubmitBill(bid, 2, "", "", "", "", "", "", "", "", message), 0);
    EXPECT_EQ(StatusFor(kZhangSan, bid), 1);
    ASSERT_EQ(g_ServiceClient.Refuse(bid, U("缺少行程单"), message), 0);
    EXPECT_EQ(StatusFor(kZhangSan, bid), -1);

    // The first approver is still signed in from StatusFor, so the claimant has to sign in again
    // before looking at his form and taking it back.
    SignInAs(kLiSi);
    EXPECT_EQ(ReadForm(bid).form.reimbursementState, 3);
    QList<InvoiceEvent> events;
    ASSERT_EQ(g_ServiceClient.ApprovalDetailInfo(bid, events, message), 0);
    // A refusal ends the chain: the second approver and the finance review, still pending in an
    // ordinary submission, are no longer listed.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].event, U("驳回"));
    EXPECT_EQ(events[1].note, U("缺少行程单"));
    QString months;
    QMap<QString, int> states;
    ASSERT_EQ(g_ServiceClient.GetTimeNode(kLiSi.uid, months, states), 0);
    EXPECT_TRUE(months.startsWith("2024-4#"));
    // The map is keyed by the part before the "#", and the month carries the rejected form's
    // state, 3.
    EXPECT_EQ(states.value("2024-4"), 3);

    // Works from the rejected state as well as from the submitted one. Back in state 1 the form
    // can be deleted, which a submitted form refuses with 31002.
    ASSERT_EQ(g_ServiceClient.RollbackReimb(bid, message), 0);
    EXPECT_EQ(ReadForm(bid).form.reimbursementState, 1);
    ASSERT_EQ(g_ServiceClient.DeleteBill(bid, message), 0);
    EXPECT_EQ(ReadForm(bid).result, 31001);
}
