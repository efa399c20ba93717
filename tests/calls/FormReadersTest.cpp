// The form and form-invoice readers, through the real calls, with replies of
// fixed shapes that the stand-in sends in place of its own.
#include "FormCallsTest.h"

namespace {

const QString kTravelKind = U("差旅费报销单");

// The shape in which the replies here send a type: its number under "value" beside a description.
QJsonObject Kind(int value, const QString& description) {
    return QJsonObject{{"value", value}, {"description", description}};
}

// The number's key is a parameter because the key decides whether a reader finds the state: the
// open-form call looks for the form's state under "value" and gets 0 when it was sent under "val".
QJsonObject Classified(const char* numberKey, int number, const QString& description) {
    return QJsonObject{{numberKey, number}, {"description", description}};
}

}  // namespace

class FormReaders : public FormCallsTest {};

TEST_F(FormReaders, FormByIdReadsItsMembersFeesSummaryAndInvoices) {
    // The totals are chosen so that their source shows. The fee total of 45 differs from the
    // single fee line of 33.30, so it can only come from "feeAmount" and not from adding up lines.
    // The amounts mix numbers and a text, because the two are formatted differently.
    const QJsonObject summary{
        {"allopatry", QJsonArray{QJsonObject{{"invId", 5}, {"leaveDate", "2024-03-05"}, {"from", U("北京")},
                                             {"arriveDate", "2024-03-06"}, {"to", U("上海")}, {"vehicle", U("飞机")},
                                             {"invCount", 1}, {"amount", 12.5}}}},
        {"subsidy", QJsonObject{{"days", 2.5}, {"amount", 300}, {"invCount", 1}, {"invAmount", 12.5}}},
        {"fee", QJsonArray{QJsonObject{{"invIds", "5,8"}, {"feeType", U("交通费")}, {"invCount", 2}, {"amount", "33.30"}}}},
        {"allopatryCount", 1}, {"allopatryAmount", 12.5}, {"subsidyCount", 1}, {"feeCount", 1}, {"feeAmount", 45}};
    // Some members are decoys: "billType" must not be read, and "subId" 999 must lose against
    // "usbId" 1002. The summary travels as a JSON text inside the form, so the reader has to parse
    // a second time to reach it.
    const QJsonObject form{
        {"bid", 77}, {"vid", 3}, {"billName", U("三月出差")}, {"reimbursementType", Kind(1, kTravelKind)},
        {"billType", "ignored"}, {"examineCount", 2}, {"usbId", 1002}, {"subId", 999}, {"subName", U("李四")},
        {"uid", 1006}, {"userName", U("孙七")}, {"orgId", 2}, {"department", U("综合部")},
        {"createTime", "2024-03-04 09:00:00"}, {"approvalSignature", true}, {"billTime", "2024-3"}, {"invSum", 2},
        {"reimbursementState", Classified("val", 2, U("审核中"))}, {"operatorId", 1004}, {"operator", U("赵敏")},
        {"errorInfo", ""}, {"payeeSwitch", 1}, {"voucherNo", "V-1"}, {"subsidy", U("客户拜访")}, {"payee", U("孙七")},
        {"barpath", "bar/77.png"}, {"barcode", "BX77"}, {"billInfo", JsonText(summary)}};
    // The attachment 6 is sent first although it is bound to 5, which comes last. The reader must
    // find the pair by "annexid" and not by position: 6, 8, 5 becomes 8, 5, 6.
    const QJsonArray invoices{
        QJsonObject{{"reimbId", 6}, {"invoiceType", Kind(101, U("附件"))}, {"annexid", "5"}},
        QJsonObject{{"reimbId", 8}, {"invoiceType", Kind(10, "")}},
        QJsonObject{{"reimbId", 5}, {"invoiceType", Kind(1, "")}, {"annexid", "6"},
                    {"examineState", Classified("val", 2, U("查验成功"))},
                    {"reimbursementState", Classified("val", 3, U("已驳回"))}, {"rejectInfo", U("金额不符")},
                    {"allopatry", JsonText(QJsonArray{QJsonObject{{"from", "A"}, {"amount", 7}}, QJsonObject{}})}}};
    // The fee limits' text, members in descending order of their code page 936 bytes.
    const QString fees = U(R"({"住宿费":"300","交通费":"800","餐饮费":"200"})");
    DevService::Instance().InjectReply("/reimbillManage/getReimByBid",
                                       Reply(QJsonObject{{"userfee", fees}, {"reimBill", form}, {"invoices", invoices}}));

    // The form and both lists start with old contents. The lists must be replaced, while a member
    // that the reply lacks, here examineTime, must keep its value.
    ReimburseBillInfo bill;
    bill.examineTime = "kept";
    bill.userfee = {{"old", "1"}};
    bill.invoices = {InvoiceInfo{}};
    QList<InvoiceInfo> all{InvoiceInfo{}};
    ASSERT_EQ(g_ServiceClient.GetReimByBid(77, bill, all, {}), 0);
    // Only the form number is encoded; the two closing parameters go out as plain text.
    EXPECT_EQ(LastBody(), "bid=Nzc=&mome=''&format=json");

    EXPECT_EQ(bill.bid, 77);
    EXPECT_EQ(bill.reimbursementTypeDesc, kTravelKind);
    EXPECT_EQ(bill.billType, "") << "not read by this call";
    EXPECT_EQ(bill.subId, 1002) << "this reply names the entering user usbId";
    EXPECT_EQ(bill.examineCount, 2);
    EXPECT_EQ(bill.reimbursementState, 2);
    EXPECT_EQ(bill.operatorName, U("赵敏"));
    EXPECT_TRUE(bill.approvalSignature);
    EXPECT_TRUE(bill.payeeSwitch);
    EXPECT_EQ(bill.examineTime, "kept");
    EXPECT_EQ(bill.billTime, "2024-3");
    EXPECT_EQ(bill.subsidy, U("客户拜访"));
    EXPECT_EQ(bill.payee, U("孙七"));
    EXPECT_EQ(bill.voucherNo, "V-1");
    EXPECT_EQ(bill.barpath, "bar/77.png");

    ASSERT_EQ(bill.userfee.size(), 3);
    // The fees were sent the other way round. They come back by rising code page 936 bytes, with
    // the first bytes B2, BD and D7, so the order is neither that of the reply nor that of
    // Unicode.
    EXPECT_EQ(bill.userfee[0].key, U("餐饮费"));
    EXPECT_EQ(bill.userfee[1].key, U("交通费"));
    EXPECT_EQ(bill.userfee[2].key, U("住宿费"));
    EXPECT_EQ(bill.userfee[2].value, "300");

    const ReimburseSummary& read = bill.billInfo;
    EXPECT_EQ(read.allopatryCount, 1);
    EXPECT_EQ(read.allopatryAmount, "12.500000");
    // The 300 inside "subsidy" does not stand in for the missing total. The total is looked up
    // only as a member of the summary itself, and an absent one is written as a zero with six
    // decimals.
    EXPECT_EQ(read.subsidyAmount, "0.000000") << "absent beside allopatryCount";
    EXPECT_EQ(read.feeAmount, "45.000000");
    ASSERT_EQ(read.allopatry.size(), 1);
    EXPECT_EQ(read.allopatry[0].vehicle, U("飞机"));
    EXPECT_EQ(read.allopatry[0].amount, "12.500000");
    EXPECT_FLOAT_EQ(read.days, 2.5f);
    EXPECT_EQ(read.invCount, 1);
    EXPECT_EQ(read.hasSubsidy, 0) << "only the list readers mark the allowance";
    ASSERT_EQ(read.fee.size(), 1);
    EXPECT_EQ(read.fee[0].invIds, "5,8");
    EXPECT_EQ(read.fee[0].amount, "33.30") << "an amount sent as a text stays as sent";

    EXPECT_EQ(IdsOf(all), (QList<int>{8, 5, 6})) << "the attachment stands behind its invoice";
    EXPECT_EQ(IdsOf(bill.invoices), (QList<int>{8, 5})) << "without the bound attachment";
    const InvoiceInfo& rejected = all[1];
    EXPECT_EQ(rejected.reimbursementState, 3);
    EXPECT_EQ(rejected.reimbursementStateDesc, U("已驳回"));
    EXPECT_EQ(rejected.rejectInfo, U("金额不符"));
    ASSERT_EQ(rejected.allopatry.size(), 2);
    // A number gets six decimals, so 7 becomes "7.000000".
    EXPECT_EQ(rejected.allopatry[0].amount, "7.000000");
    EXPECT_EQ(rejected.allopatry[1].amount, "") << "an invoice's line keeps an absent amount empty";
    // Invoice 8 was sent without any state. This call leaves such states at 0 and their
    // descriptions empty, where GetReim fills in defaults of its own.
    EXPECT_EQ(all[0].examineState, 0);
    EXPECT_EQ(all[0].reimbursementState, 0);
    EXPECT_EQ(all[0].reimbursementStateDesc, "");
}

// The presence of "allopatryCount" decides how the totals are written. With it an absent total
// reads "0.000000"; without it all three are the bare "0", even if an amount was sent, as the 5 in
// the third case. The allowance is read independently: the same case still gets its 3 days.
TEST_F(FormReaders, SummaryTotalsAreTheCharacterZeroWithoutAllopatryCount) {
    struct Case {
        int kind;
        const char* billInfo;
        int allopatryCount;
        const char* amounts;  // all three amount texts
        float days;  // -1: the allowance stays as it was
    };
    const Case cases[] = {
        {1, "", 0, "0", -1},
        {1, "{not json", 0, "0", -1},
        {1, R"({"subsidy":{"days":3},"allopatryAmount":5})", 0, "0", 3},
        {1, R"({"allopatryCount":2})", 2, "0.000000", -1},
        {2, R"({"allopatryCount":2,"subsidy":{"days":3}})", -1, "kept", -1},  // no summary for other kinds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billInfo);
        const QJsonObject form{{"bid", 9}, {"reimbursementType", Kind(c.kind, "")}, {"billInfo", c.billInfo}};
        DevService::Instance().InjectReply("/reimbillManage/getReimByBid", Reply(QJsonObject{{"reimBill", form}}));
        ReimburseBillInfo bill;
        // The starting values differ from anything the reader writes by default, so -1 and "kept"
        // prove that a member was not touched. For kind 2 that holds for the whole summary.
        bill.billInfo.allopatryCount = -1;
        bill.billInfo.allopatryAmount = bill.billInfo.subsidyAmount = bill.billInfo.feeAmount = "kept";
        bill.billInfo.days = -1;
        QList<InvoiceInfo> invoices;
        ASSERT_EQ(g_ServiceClient.GetReimByBid(9, bill, invoices, {}), 0);
        EXPECT_EQ(bill.billInfo.allopatryCount, c.allopatryCount);
        EXPECT_EQ(bill.billInfo.allopatryAmount, c.amounts);
        EXPECT_EQ(bill.billInfo.subsidyAmount, c.amounts);
        EXPECT_EQ(bill.billInfo.feeAmount, c.amounts);
        EXPECT_FLOAT_EQ(bill.billInfo.days, c.days);
    }
}

TEST_F(FormReaders, ListedFormsTakeTheirOwnKeysAndDefaults) {
    // The presence of the "subsidy" key, the trip reason, decides whether payee data is read, and
    // an empty text counts as present. Form 1 lacks the key and loses its bank; form 2 sends it
    // empty and keeps the bank. Form 1 also carries "usbId" 5 as a decoy, since the list takes
    // "subId".
    const QJsonArray forms{
        QJsonObject{{"bid", 1}, {"reimbursementType", Kind(1, kTravelKind)}, {"billType", ""}, {"subId", 1002},
                    {"usbId", 5}, {"openingBank", "no trip reason, so not read"}, {"billTime", "2024-3"},
                    {"barpath", "b.png"}, {"billInfo", R"({"subsidy":null})"}},
        QJsonObject{{"bid", 2}, {"reimbursementType", Kind(2, U("费用报销单"))}, {"billType", U("日常费用")},
                    {"billTypeId", 302}, {"subsidy", ""}, {"openingBank", U("招商银行")},
                    {"billInfo", R"({"subsidy":{"days":1}})"}},
        QJsonObject{{"bid", 3}, {"reimbursementType", Kind(1, kTravelKind)}, {"billInfo", R"({"subsidy":{"days":2}})"}}};
    DevService::Instance().InjectReply("/invoicereim/getMyBill", Reply(forms));
    QList<ReimburseBillInfo> bills(1);
    bills[0].bid = -5;
    ASSERT_EQ(g_ServiceClient.GetMyBill(kLiSi.uid, "2024", "3", bills), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"uid", "year", "month", "mome", "format"}));
    ASSERT_EQ(bills.size(), 4);
    EXPECT_EQ(bills[0].bid, -5) << "appended behind what the list held";

    // Index 0 is the entry from before the call, so the three listed forms are at 1 to 3.
    EXPECT_EQ(bills[1].billType, kTravelKind) << "an empty billType takes the kind's description";
    EXPECT_EQ(bills[1].subId, 1002);
    EXPECT_EQ(bills[1].openingBank, "");
    EXPECT_EQ(bills[1].barpath, "b.png");
    EXPECT_FALSE(bills[1].payeeSwitch);
    EXPECT_EQ(bills[1].billInfo.hasSubsidy, 0) << "a null allowance is no allowance";
    // The summary text holds no "allopatryCount", hence the bare "0" without decimals.
    EXPECT_EQ(bills[1].billInfo.feeAmount, "0");

    EXPECT_EQ(bills[2].billType, U("日常费用"));
    EXPECT_EQ(bills[2].billTypeId, 302);
    EXPECT_EQ(bills[2].openingBank, U("招商银行")) << "read with the trip reason";
    EXPECT_EQ(bills[2].payee, "");
    EXPECT_EQ(bills[2].barpath, "");
    EXPECT_EQ(bills[2].billInfo.hasSubsidy, 0) << "not a travel form";

    // The mark needs both a travel form and an allowance that is not null. Form 1 fails on the
    // second, form 2 on the first, and only form 3 meets both.
    EXPECT_EQ(bills[3].billInfo.hasSubsidy, 1);
    EXPECT_FLOAT_EQ(bills[3].billInfo.days, 2.0f);

    // Neither read nor cleared: the list keeps its four entries although the call returns 0.
    DevService::Instance().InjectReply("/invoicereim/getMyBill", Reply(forms, 0, "ok"));
    EXPECT_EQ(g_ServiceClient.GetMyBill(kLiSi.uid, "2024", "3", bills), 0);
    EXPECT_EQ(bills.size(), 4) << "read only with the message 成功";
}

TEST_F(FormReaders, OpenFormReadsStateByValueAndFewerInvoiceMembers) {
    // Eleven checks go in and eight labels come out. The cross-year, false-print and
    // address-and-bank checks are not reported by this call, and the remaining ones come in the
    // reader's fixed order.
    QJsonObject checks;
    for (const char* key : {"addrAndBankCheck", "falsePrint", "checkCrossYear", "repeatEntry", "goodsBlacklist",
                            "orgBlacklist", "disHead", "autoVer", "breakLaw", "redChapter", "ocrRecog"})
        checks[key] = QJsonObject{{"code", 1}, {"msg", "ok"}};
    // A train ticket, type 20, whose date and total are rewritten for forms: the date gets hyphens
    // and the total loses its 元. The tax amount, cost type and several descriptions are sent to
    // show that this call passes over them.
    const QJsonObject ticket{
        {"reimbId", 41}, {"invoiceType", Kind(20, U("火车票"))}, {"collectionType", Kind(2, "x")},
        {"billingDate", U("2024年03月15日")}, {"totalAmount", U("662.00元")}, {"amountTax", "662.00"},
        {"examineState", Classified("val", 2, "ignored")}, {"costType", "ignored"}, {"imgPath", "p/41.jpg"},
        {"linkInfo", JsonText(checks)}, {"reimbursementState", Classified("val", 1, "ignored")}};
    const QJsonObject form{{"bid", 31}, {"usbId", 1002}, {"reimbursementType", Kind(1, kTravelKind)},
                           {"reimbursementState", Classified("val", 1, "")}, {"billInfo", R"({"allopatryCount":1})"}};
    DevService::Instance().InjectReply("/invoicereim/getReim",
                                       Reply(QJsonObject{{"reimBill", form}, {"reimbList", QJsonArray{ticket}}}));
    // The old invoice and the old fee total must both outlive the call, since it appends invoices
    // and leaves the summary alone.
    ReimburseBillInfo bill;
    bill.invoices = {InvoiceInfo{}};
    bill.billInfo.feeAmount = "kept";
    ASSERT_EQ(g_ServiceClient.GetReimByUser(kLiSi.uid, 11, bill), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"uid", "setId", "mome", "format"}));
    EXPECT_EQ(bill.bid, 31);
    EXPECT_EQ(bill.subId, 1002);
    EXPECT_EQ(bill.reimbursementState, 0) << "this reply's state is read from \"value\"";
    EXPECT_EQ(bill.billInfo.feeAmount, "kept") << "the open form's summary is not read";
    ASSERT_EQ(bill.invoices.size(), 2) << "appended to the form's invoices";
    const InvoiceInfo& read = bill.invoices[1];
    EXPECT_EQ(read.id, 41);
    EXPECT_EQ(read.billingDate, "2024-03-15");
    EXPECT_EQ(read.totalAmount, "662.00");
    EXPECT_EQ(read.amountTax, "");
    EXPECT_EQ(read.costType, "");
    EXPECT_EQ(read.examineState, 2);
    EXPECT_EQ(read.examineStateDesc, "");
    EXPECT_EQ(read.collectionTypeDesc, "");
    EXPECT_EQ(read.reimbursementState, 0);
    EXPECT_EQ(read.imgPath, "p/41.jpg");
    QStringList labels;
    for (const CheckItem& check : read.linkInfo) {
        labels.append(check.checkName);
        // The label is filled in but the key is not, so checks from this call cannot be told apart
        // by checkKey.
        EXPECT_EQ(check.checkKey, "");
    }
    EXPECT_EQ(labels, (QStringList{U("OCR识别"), U("红章检测"), U("税收违法失信企业"), U("自动查验"), U("购方名称检测"),
                                   U("企业黑名单检测"), U("货物黑名单检测"), U("重复录入检测")}));

    DevService::Instance().InjectReply("/invoicereim/getReim", Reply(QJsonObject{{"reimbList", QJsonArray{ticket}}}));
    ASSERT_EQ(g_ServiceClient.GetReimByUser(kLiSi.uid, 11, bill), 0);
    EXPECT_EQ(bill.bid, 31) << "no reimBill: the form stays";
    // The same ticket 41 is added once more. Invoices are not matched by id, so a caller who
    // repeats the call with the same form collects duplicates.
    EXPECT_EQ(bill.invoices.size(), 3);
}

TEST_F(FormReaders, InvoicesOfAFormWithoutStatesGetTheirDefaults) {
    // For GetReim the data is the bare list of invoices, while GetReimByUser reads an object with
    // "reimBill" and "reimbList" from the same path.
    DevService::Instance().InjectReply("/invoicereim/getReim",
                                       Reply(QJsonArray{QJsonObject{{"reimbId", 4}, {"invoiceType", Kind(1, "")}}}));
    QList<InvoiceInfo> shown, all;
    QString message;
    ASSERT_EQ(g_ServiceClient.GetReim(7, 0, shown, all, message, {}), 0);
    ASSERT_EQ(all.size(), 1);
    // An absent examine state becomes -1 with a text that marks bad data, and an absent form state
    // becomes 1, not submitted. Neither can be mistaken for the 0 that the query by form number
    // leaves.
    EXPECT_EQ(all[0].examineState, -1);
    EXPECT_EQ(all[0].examineStateDesc, U("数据异常"));
    EXPECT_EQ(all[0].reimbursementState, 1);
    EXPECT_EQ(all[0].reimbursementStateDesc, U("未提交"));
}
