// The claimant's form commands over real HTTP: the stand-in keeps what they
// change, and the queries read it back.
#include "FormCallsTest.h"

namespace {

// Fixes everything but the name: the claimant acts for himself, the month is April 2024, and the
// barcode is empty. The id comes back through bid, and the result is left for the caller to judge,
// since some tests expect a refusal.
int CreateTravelForm(const QString& name, int& bid, QString& message) {
    return g_ServiceClient.CreatedBill(kLiSi.uid, U("李四"), 1, U("销售部"), kLiSi.uid, U("李四"), name, 1, "2024", "4",
                                       bid, "", 301, message);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// read the test is marked as failed but still gets a form to go on with, so later mismatches may
// only be consequences.
ReimburseBillInfo FormById(int bid) {
    ReimburseBillInfo form;
    QList<InvoiceInfo> invoices;
    EXPECT_EQ(g_ServiceClient.GetReimByBid(bid, form, invoices, {}), 0);
    return form;
}

}  // namespace

class FormCommands : public FormCallsTest {
protected:
    void SetUp() override {
        FormCallsTest::SetUp();
        // Has to follow the base SetUp, which seeds the data and signs in as uid 1001. The later
        // login counts, and the forms used below belong to this user.
        SignInAs(kLiSi);
    }
};

TEST_F(FormCommands, CreatedFormGetsItsIdOnlyWithSuccess) {
    // A start value that is neither 0 nor a possible new id, so that an untouched bid can be told
    // from a written one.
    int bid = -3;
    QString message;
    ASSERT_EQ(CreateTravelForm(U("四月出差"), bid, message), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"uid", "userName", "orgId", "department", "subId", "subName",
                                                "billName", "reimbursementType", "year", "month", "barcode",
                                                "billTypeId", "mome", "format"}));
    EXPECT_GT(bid, 3001);
    const ReimburseBillInfo created = FormById(bid);
    EXPECT_EQ(created.billName, U("四月出差"));
    EXPECT_EQ(created.reimbursementState, 1);
    EXPECT_EQ(created.billInfo.feeAmount, "0") << "a new form's summary is empty";

    // Created, but the reply's message is not "成功": the id stays the caller's.
    DevService::Instance().InjectFault("/invoicereim/createdBill", "message", 0, U("处理中"));
    // The result is 0 in this case too, so the result alone does not tell a caller that the id was
    // filled in.
    int kept = -3;
    EXPECT_EQ(CreateTravelForm(U("五月出差"), kept, message), 0);
    EXPECT_EQ(kept, -3);
    EXPECT_EQ(message, U("处理中"));

    // A name of blanks only counts as empty and is refused, and the id stays untouched as well.
    EXPECT_EQ(CreateTravelForm(U("  "), kept, message), 31012);
    EXPECT_EQ(message, U("报销单名称不能为空"));
    EXPECT_EQ(kept, -3);
}

TEST_F(FormCommands, PartsOfAFormAreSavedOneValueAtATime) {
    int bid = 0;
    QString message;
    ASSERT_EQ(CreateTravelForm(U("四月出差"), bid, message), 0);

    ASSERT_EQ(g_ServiceClient.UpdateSubsidy(bid, SubsidyUpdate{}), 0);
    // Built in sending order, because the whole body is compared. Only the id has a value; the 15
    // other keys still travel with nothing after the equals sign, and the closing mome and format
    // pairs are not encoded.
    QString expected = "bid=" + Coded(QString::number(bid));
    for (const char* key : {"billInfo", "totalAcount", "totalAcountCn", "invId", "allopatry", "invInfo", "subsidy",
                            "openingBank", "accountNo", "payee", "otherInfo", "invoiceType", "trueAmount", "cause",
                            "costtype"})
        expected += QStringLiteral("&%1=").arg(key);
    EXPECT_EQ(LastBody(), expected + "&mome=''&format=json");

    SubsidyUpdate allowance;
    // Holds the nested allowance but none of the top-level totals. That is why the 2 days can be
    // read back below while subsidyAmount stays "0" instead of becoming 300.
    allowance.billInfo = R"({"subsidy":{"days":2,"amount":300,"invCount":0,"invAmount":0}})";
    ASSERT_EQ(g_ServiceClient.UpdateSubsidy(bid, allowance), 0);
    // Leaves billInfo empty. The form is read only after this second update, so finding the 2 days
    // again shows that an empty value does not wipe what was saved earlier.
    SubsidyUpdate reason;
    reason.subsidy = U("客户拜访");
    reason.payee = U("李四");
    ASSERT_EQ(g_ServiceClient.UpdateSubsidy(bid, reason), 0);
    ReimburseBillInfo form = FormById(bid);
    EXPECT_FLOAT_EQ(form.billInfo.days, 2.0f);
    EXPECT_EQ(form.billInfo.subsidyAmount, "0") << "an allowance alone carries no totals";
    EXPECT_EQ(form.subsidy, U("客户拜访"));
    EXPECT_EQ(form.payee, U("李四"));

    SubsidyUpdate totals;
    // A single total is enough to make the summary count as having totals: the amounts it lacks
    // then read "0.000000", no longer the plain "0" seen before.
    totals.billInfo = R"({"allopatryCount":2})";
    ASSERT_EQ(g_ServiceClient.UpdateSubsidy(bid, totals), 0);
    form = FormById(bid);
    EXPECT_EQ(form.billInfo.allopatryCount, 2);
    EXPECT_EQ(form.billInfo.allopatryAmount, "0.000000");
    EXPECT_EQ(form.billInfo.feeAmount, "0.000000");

    SubsidyUpdate broken;
    // Cut off in the middle of the JSON. The update is refused as a whole, and the count of 2
    // saved before must still be there.
    broken.billInfo = "{\"subsidy\":";
    EXPECT_EQ(g_ServiceClient.UpdateSubsidy(bid, broken), 31003);
    EXPECT_EQ(FormById(bid).billInfo.allopatryCount, 2);
}

TEST_F(FormCommands, BaseDataBarcodeAndFeeTypes) {
    QString message;
    ASSERT_EQ(g_ServiceClient.JumpBill(kOpenTravelForm, kLiSi.uid, U("李四"), U("销售部"), 1, U("三月上海出差(改)"), 1,
                                       "", "2024", "3", 0, "", 301, message),
              0);
    // The empty invoice list is still sent as a key, directly followed by the year.
    EXPECT_TRUE(LastBody().contains("&invIds=&year=")) << LastBody().toStdString();
    EXPECT_EQ(FormById(kOpenTravelForm).billName, U("三月上海出差(改)"));
    EXPECT_EQ(g_ServiceClient.JumpBill(kFormInApproval, kLiSi.uid, U("李四"), U("销售部"), 1, "x", 1, "", "2024", "3", 0,
                                       "", 301, message),
              31002);
    EXPECT_EQ(message, U("报销单当前状态不能修改"));

    QString barcode = "kept";
    ASSERT_EQ(g_ServiceClient.GetBarcode(1, barcode, message), 0);
    EXPECT_TRUE(barcode.startsWith("BX")) << barcode.toStdString();
    // Sends a barcode along with code 1. The out-value is taken from the data even though the call
    // fails, so a changed barcode is no proof of success.
    DevService::Instance().InjectReply("/invoicereim/getBarcode", Reply("BX-OLD", 1, U("条码已用完")));
    EXPECT_EQ(g_ServiceClient.GetBarcode(1, barcode, message), 1);
    EXPECT_EQ(barcode, "BX-OLD") << "a barcode comes with a failure too";
    // Built by hand because Reply() puts in a data member each time. Without one the call succeeds
    // and the old barcode stays.
    DevService::Instance().InjectReply("/invoicereim/getBarcode", QJsonObject{{"code", 0}, {"msg", U("成功")}});
    EXPECT_EQ(g_ServiceClient.GetBarcode(1, barcode, message), 0);
    EXPECT_EQ(barcode, "BX-OLD");

    QStringList feeTypes{"kept"};
    ASSERT_EQ(g_ServiceClient.GetFeeType(11, feeTypes, message), 0);
    // The names are appended to the caller's list: 1 kept plus 3 received makes 4. Calling again
    // with the same list would add to it, so a caller who wants only the current names has to pass
    // an empty one.
    EXPECT_EQ(feeTypes, (QStringList{"kept", U("交通费"), U("餐饮费"), U("住宿费")}));
    DevService::Instance().InjectReply("/invoicereim/getFeeType", Reply(QJsonValue::Null));
    EXPECT_EQ(g_ServiceClient.GetFeeType(11, feeTypes, message), 0);
    EXPECT_EQ(feeTypes.size(), 4);
}

TEST_F(FormCommands, InvoicesOfAFormAreChangedAndDeletedWhileItIsOpen) {
    QString message;
    ASSERT_EQ(g_ServiceClient.UpdateReimb(9002, "10.00", U("早餐"), U("餐饮费"), message), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"reimbId", "trueAmount", "cause", "costtype", "mome", "format"}));
    // Several invoices go in one call as a comma-separated list of ids.
    ASSERT_EQ(g_ServiceClient.DeleteReim("9001,9004", message), 0);
    EXPECT_EQ(LastField("invIds").toString(), "9001,9004");
    ReimburseBillInfo form;
    QList<InvoiceInfo> invoices;
    ASSERT_EQ(g_ServiceClient.GetReimByBid(kOpenTravelForm, form, invoices, {}), 0);
    EXPECT_EQ(IdsOf(invoices), (QList<int>{9002, 9003}));
    // Invoice 9002 has moved up to index 0 because 9001 was deleted; this reads back the change
    // made before the deletion.
    EXPECT_EQ(invoices[0].trueAmount, "10.00");
    EXPECT_EQ(invoices[0].costType, U("餐饮费"));

    EXPECT_EQ(g_ServiceClient.UpdateReimb(9021, "1.00", "", "", message), 31002) << "its form is in approval";
    EXPECT_EQ(g_ServiceClient.DeleteReim("9021", message), 31002);
    // Comes last because the form is gone afterwards, and reading it then yields 31001.
    ASSERT_EQ(g_ServiceClient.DeleteBill(kOpenTravelForm, message), 0);
    EXPECT_EQ(g_ServiceClient.GetReimByBid(kOpenTravelForm, form, invoices, {}), 31001);
}

TEST_F(FormCommands, SubmittedFormIsTakenBackToBeChangedAgain) {
    QString message;
    int bid = 0;
    ASSERT_EQ(CreateTravelForm(U("四月出差"), bid, message), 0);
    EXPECT_EQ(g_ServiceClient.SubmitBill(bid, 0, "", "0.00", U("零元整"), "", "", "", "", "", message), 31004);
    EXPECT_EQ(message, U("报销单中没有发票"));

    // Mixes number spellings on purpose for the checks below: the body must carry this text
    // unchanged, with 12.50, whereas the form read back gives the same amount with six decimals,
    // "12.500000".
    const QString summary = R"({"allopatry":[],"subsidy":{"days":0.000000,"amount":0.000000,"invCount":0,)"
                            R"("invAmount":0.000000},"fee":[],"allopatryCount":0,"allopatryAmount":0.000000,)"
                            R"("subsidyCount":0,"subsidyAmount":0.000000,"feeCount":1,"feeAmount":12.50})";
    ASSERT_EQ(g_ServiceClient.SubmitBill(kOpenTravelForm, 2, summary, "565.50", U("伍佰陆拾伍元伍角"), U("客户拜访"),
                                         U("中国建设银行上海分行"), "6217000055556666", U("李四"), "", message),
              0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"bid", "invSum", "billInfo", "totalAcount", "totalAcountCn",
                                                "subsidy", "openingBank", "accountNo", "payee", "otherInfo", "mome",
                                                "format"}));
    EXPECT_EQ(LastField("billInfo").toString(), summary) << "the summary travels as the caller wrote it";
    ReimburseBillInfo form = FormById(kOpenTravelForm);
    EXPECT_EQ(form.reimbursementState, 2);
    EXPECT_EQ(form.billInfo.feeAmount, "12.500000");
    EXPECT_EQ(g_ServiceClient.DeleteBill(kOpenTravelForm, message), 31002);

    // Taking back moves the form from state 2 to 1, in which it can be edited again. A second
    // attempt finds nothing submitted and gets 31020.
    ASSERT_EQ(g_ServiceClient.RollbackReimb(kOpenTravelForm, message), 0);
    EXPECT_EQ(FormById(kOpenTravelForm).reimbursementState, 1);
    EXPECT_EQ(g_ServiceClient.RollbackReimb(kOpenTravelForm, message), 31020) << "nothing to take back";
}
