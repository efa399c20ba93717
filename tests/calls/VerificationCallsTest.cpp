// Verification, check warnings and automatic association over real HTTP.
#include "CallsTest.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// Cuts at the first equals sign, so base64 padding within a value does no harm:
// bid=NTA0&format=json gives bid and format. The order is kept, and the tests compare it too.
QStringList BodyKeys(const QString& body) {
    QStringList keys;
    for (const QString& pair : body.split('&')) keys.append(pair.section('=', 0, 0));
    return keys;
}

// Reduces the checks to their labels in order, so a comparison shows both what was added and
// where.
QStringList LabelsOf(const QList<CheckItem>& checks) {
    QStringList labels;
    for (const CheckItem& check : checks) labels.append(check.checkName);
    return labels;
}

}  // namespace

class VerificationCalls : public CallsTest {};

TEST_F(VerificationCalls, KeyFieldsOfAnIssuedInvoiceMakeAVerifiedIncomingInvoice) {
    // The seller's invoice that the bureau knows (recognised from "p1.jpg").
    InvoiceKeyFields keys{"3100232130", "04571311", "20240322", "2380.00", "", U("上一行的失败原因")};
    QString message;
    // The number is known but the amount is not the issued one, so the answer is 30002 and names
    // the field that differs. The corrected amount below succeeds with everything else unchanged.
    EXPECT_EQ(g_ServiceClient.VerInvoicePur(kUid, 0, 1, 3, keys, kOrgId, message), 30002);
    EXPECT_EQ(message, U("发票信息不一致:金额"));
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"invId", "invoiceCode", "invoiceNumber", "billingDate", "totalAmount",
                                                "checkCode", "uid", "invoiceType", "collectionType", "orgId", "mome",
                                                "format"}));
    EXPECT_FALSE(LastBody().contains(Coded(keys.errorMsg))) << "the row's failure text is never sent";

    keys.totalAmount = "2512.50";
    ASSERT_EQ(g_ServiceClient.VerInvoicePur(kUid, 0, 1, 3, keys, kOrgId, message), 0);
    EXPECT_EQ(LastField("collectionType").toInt(), 3);
    // The list is held in a named variable because last() returns a reference into it; taken from
    // a temporary, that reference would dangle.
    const QList<InvoiceInfo> invoices = IncomingInvoices();
    const InvoiceInfo& added = invoices.last();
    EXPECT_EQ(added.invoiceNumber, "04571311");
    // A verified invoice is in state 2 at once, with no recognition to wait for.
    EXPECT_EQ(added.examineState, 2);
    EXPECT_EQ(added.collectionTypeDesc, U("Excel录入"));
    EXPECT_EQ(added.linkInfo.size(), 7);

    // An unknown number has a code of its own, 30001, separate from the 30002 for a number that
    // exists with other values.
    keys.invoiceNumber = "99999999";
    EXPECT_EQ(g_ServiceClient.VerInvoicePur(kUid, 0, 1, 3, keys, kOrgId, message), 30001);
    EXPECT_EQ(message, U("查无此票"));
}

TEST_F(VerificationCalls, FormInvoiceCallsSendTheirKeysInTheirOrder) {
    QString message;
    // Re-checking the form's train ticket with its own key fields.
    ASSERT_EQ(g_ServiceClient.VerInvoiceReimb(1002, 401, "", "E61A073528", U("2024年03月15日"), U("662.00元"), "", 2, 20,
                                              "", U("北京客户项目出差"), kTravelForm, message),
              0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"invId", "invoiceCode", "invoiceNumber", "billingDate", "totalAmount",
                                                "checkCode", "uid", "invoiceType", "collectionType", "trueAmount",
                                                "cause", "bid", "mome", "format"}));
    EXPECT_EQ(LastField("invoiceType").toInt(), 20);
    EXPECT_EQ(LastField("collectionType").toInt(), 2);
    // An empty true amount keeps its place as an empty field and is not left out.
    EXPECT_TRUE(LastBody().contains("&trueAmount=&cause=" + Coded(U("北京客户项目出差")) + "&bid="));

    const QString val = U(R"({"invoiceType":"23","invoiceCode":"131002251712","invoiceNumber":"03365299","totalAmount":"50.00"})");
    ASSERT_EQ(g_ServiceClient.OtherInvoiceReimb(kTravelForm, 1002, 0, 23, 4, "", "50.00", val, "50.00", "", message), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"bid", "invId", "uid", "invoiceType", "collectionType", "billingDate",
                                                "amountTax", "val", "trueAmount", "cause", "mome", "format"}));
    // The typed values travel as one JSON text and must arrive character for character.
    EXPECT_EQ(LastField("val").toString(), val);
    // The client sends the broken JSON without parsing it; the refusal 20010 and its message come
    // from the service.
    EXPECT_EQ(g_ServiceClient.OtherInvoiceReimb(kTravelForm, 1002, 0, 23, 4, "", "50.00", "{", "50.00", "", message),
              20010);
    EXPECT_EQ(message, U("发票信息格式错误"));

    EXPECT_EQ(g_ServiceClient.AutobindReim(kTravelForm, message), 20019) << "the form has no attachment to bind";
    EXPECT_EQ(LastBody(), "bid=" + Coded("3001") + "&mome=''&format=json");
}

// The client asks for the binding again while the answer is 0: the service
// answers 0 while it bound attachments and another code once it bound none.
TEST_F(VerificationCalls, FormAutobindAnswersZeroOnlyWhileItBindsAttachments) {
    // The test needs BW_SOURCE_DIR to point at the source tree, and stops at the next line if the
    // seed file cannot be opened there.
    QFile seed(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/seeds/forms.json");
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    QJsonArray invoices = QJsonDocument::fromJson(seed.readAll())["formInvoices"].toArray();
    // Copying the ticket gives the attachment the same form and owner. The changes below then give
    // it an id of its own, type 101 and no invoice number, which leaves the ticket's number
    // standing in the file name.
    QJsonObject attachment = invoices[0].toObject();  // the train ticket E61A073528 of the travel form
    attachment["id"] = 9901;
    attachment["invoiceType"] = 101;
    attachment["invoiceNumber"] = "";
    attachment["origFileName"] = "E61A073528_receipt.jpg";
    invoices.append(attachment);
    // This replaces the whole formInvoices list, so the seed entries had to be kept in the array
    // along with the new one.
    DevService::Instance().SetData({{"formInvoices", invoices}});

    QString message;
    EXPECT_EQ(g_ServiceClient.AutobindReim(kTravelForm, message), 0);
    QList<InvoiceInfo> shown;
    QList<InvoiceInfo> all;
    ASSERT_EQ(g_ServiceClient.GetReim(kTravelForm, 0, shown, all, message, {}), 0);
    // Looks the ticket up by id, so the test does not depend on where the service lists it; the
    // check for cend() guards the access below.
    const auto ticket = std::find_if(all.cbegin(), all.cend(), [](const InvoiceInfo& inv) { return inv.id == 401; });
    ASSERT_NE(ticket, all.cend());
    EXPECT_EQ(ticket->annexid, "9901");
    // The attachment is bound by now, so the second call finds nothing left. This change of code
    // is what ends a client's loop.
    EXPECT_EQ(g_ServiceClient.AutobindReim(kTravelForm, message), 20019);
    EXPECT_EQ(message, U("没有可自动关联的附件"));

    QJsonObject pending = invoices[1].toObject();
    pending["examineState"] = 4;
    // A due time far ahead keeps this invoice in recognition for the whole test.
    pending["dueAt"] = 4.0e15;
    invoices[1] = pending;
    // The local array knows nothing of the binding made above, so sending it again also brings
    // back the unbound attachment. The 20017 below therefore comes from the pending invoice and
    // not from a lack of work.
    DevService::Instance().SetData({{"formInvoices", invoices}});
    EXPECT_EQ(g_ServiceClient.AutobindReim(kTravelForm, message), 20017) << "nothing binds while one is recognised";
}

TEST_F(VerificationCalls, TypedValuesMakeAnIncomingInvoiceWithoutVerification) {
    const QString val = U(R"({"invoiceType":"25","invoiceCode":"131002330021","invoiceNumber":"72115701","totalAmount":"38.00","licensePlate":"沪FT-2210"})");
    QString message;
    ASSERT_EQ(g_ServiceClient.OtherInvoicePur(kUid, 0, 25, 4, "2024-03-22", "38.00", val, kOrgId, message), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"invId", "uid", "invoiceType", "collectionType", "billingDate",
                                                "amountTax", "val", "orgId", "mome", "format"}));
    const InvoiceInfo added = IncomingInvoices().last();
    EXPECT_EQ(added.invoiceType, 25);
    // Typed invoices get a state text of their own, saying that no verification is needed, in
    // place of a successful check.
    EXPECT_EQ(added.examineStateDesc, U("无需查验"));
    EXPECT_EQ(added.amountTax, "38.00");
}

TEST_F(VerificationCalls, ClearedWarningsHandBackTheNewChecksBehindTheCallersItems) {
    // Two items already in the list show that the call appends: they must still stand first
    // afterwards. A caller who wants the new checks alone has to clear the list beforehand.
    QList<CheckItem> checks{CheckItem{1, "kept", "a", ""}, CheckItem{2, "also kept", "b", ""}};
    QString message;
    ASSERT_EQ(g_ServiceClient.IgnorePurWarning(kUid, 2, "falsePrint", checks, message), 0);
    EXPECT_EQ(LastBody(), "uid=" + Coded("1001") + "&invId=" + Coded("2") + "&warnFlag=" + Coded("falsePrint") +
                              "&mome=''&format=json");
    const QStringList seven{U("OCR识别"),      U("红章检测"),       U("自动查验"),    U("购方名称检测"),
                            U("企业黑名单检测"), U("货物黑名单检测"), U("重复录入检测")};
    // The ignored check is not removed. It moves to the end with a suffix on its label and code 5,
    // behind the seven others.
    EXPECT_EQ(LabelsOf(checks), QStringList({"kept", "also kept"}) + seven + QStringList{U("套打发票检测[已忽略]")});
    EXPECT_EQ(checks.last().code, 5);
    EXPECT_EQ(checks.last().checkKey, "falsePrint");
    // The second incoming invoice is the one with id 2. Reading it again shows that the change was
    // stored and not just returned.
    EXPECT_EQ(IncomingInvoices()[1].linkInfo.last().checkName, U("套打发票检测[已忽略]"));

    // The checks come back with a failure too; without "data" nothing is added.
    checks.clear();
    // Invoice 402 has no such warning, so the call fails with 20015 and still hands back its seven
    // checks. A non-empty list is therefore no sign of success.
    EXPECT_EQ(g_ServiceClient.IgnoreReimWarning(1002, 402, "breakLaw", checks, message), 20015);
    EXPECT_EQ(LastRequest()["route"].toString(), "/invoicereim/IgnoreWarning");
    EXPECT_EQ(message, U("该检测项不存在"));
    EXPECT_EQ(LabelsOf(checks), seven);
    // Cleared so that the empty list below can only mean that nothing was added for the unknown
    // invoice.
    checks.clear();
    EXPECT_EQ(g_ServiceClient.IgnoreReimWarning(1002, 999, "autoVer", checks, message), 20004);
    EXPECT_TRUE(checks.isEmpty());
}

TEST_F(VerificationCalls, AutomaticAssociationHandsBackTheDataTextOrTheMessage) {
    QString text;
    // The one output text has two sources: the reply's data on success, its msg on failure.
    ASSERT_EQ(g_ServiceClient.AutobindPur(kUid, text), 0);
    EXPECT_EQ(text, U("自动关联完成,共关联0张附件"));
    // The failure carries data as well, to show that it is passed over in favour of the message.
    DevService::Instance().InjectReply("/invoicepur/autobind", QJsonObject{{"code", 20017}, {"msg", U("发票识别中,请稍后")},
                                                                 {"data", "ignored"}});
    EXPECT_EQ(g_ServiceClient.AutobindPur(kUid, text), 20017);
    EXPECT_EQ(text, U("发票识别中,请稍后"));
}
