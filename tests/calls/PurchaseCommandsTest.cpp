// The commands on incoming invoices, custom-field values and picture angles
// over real HTTP.
#include "CallsTest.h"

namespace {

QList<int> Ids(const QList<InvoiceInfo>& invoices) {
    QList<int> ids;
    for (const InvoiceInfo& invoice : invoices) ids.append(invoice.id);
    return ids;
}

InvoiceInfo LedgerInvoice(int invId) {
    InvoiceInfo invoice;
    QString message;
    g_ServiceClient.InvoiceDetail(invId, invoice, message);
    return invoice;
}

// The invoices of the company in the ledger.
int LedgerTotal(int orgId) {
    InvoiceLedgerFilter filter;
    filter.orgId = orgId;
    QList<InvoiceInfo> invoices;
    int total = 0, totalPage = 0, page = 0;
    g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page);
    return total;
}

}  // namespace

class PurchaseCommands : public CallsTest {};

TEST_F(PurchaseCommands, StoringDeletingAndMovingIncomingInvoices) {
    QString message;
    // One unsuitable invoice refuses the whole request: 3 is sent along with 4 and is still among
    // the incoming invoices further down.
    EXPECT_EQ(g_ServiceClient.PutIn("3,4", kOrgId, message), 20013) << "invoice 4 failed its verification";
    EXPECT_EQ(message, U("只能入库查验成功或无需查验的发票"));
    EXPECT_EQ(LastBody(), "invIds=" + Coded("3,4") + "&orgId=" + Coded("1") + "&mome=''&format=json");
    EXPECT_EQ(g_ServiceClient.PutIn("2", 0, message), 20012) << "invoice 2 has no company";

    ASSERT_EQ(g_ServiceClient.PutIn("1", kOrgId, message), 0);
    EXPECT_EQ(message, U("成功"));
    // A stored invoice leaves the incoming list, so 1 is missing here.
    EXPECT_EQ(Ids(IncomingInvoices()), (QList<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(LedgerTotal(kOrgId), 17) << "with its attachment";
    // The invoice receives a new id in the ledger, 216, and its attachment becomes 217. The
    // annexid has to name that new id for the two to stay linked.
    const InvoiceInfo stored = LedgerInvoice(216);
    EXPECT_EQ(stored.invoiceNumber, "04571290");
    EXPECT_EQ(stored.annexid, "217");
    EXPECT_EQ(LedgerInvoice(217).invoiceType, 101);

    ASSERT_EQ(g_ServiceClient.UpdateOrgId("2", kOrgId, message), 0);
    EXPECT_EQ(LastBody(), "purIds=" + Coded("2") + "&orgId=" + Coded("1") + "&mome=''&format=json");
    // Index 0 is invoice 2 only because invoice 1 was stored above.
    EXPECT_EQ(IncomingInvoices()[0].orgId, kOrgId);
    EXPECT_EQ(g_ServiceClient.UpdateOrgId("2", 99, message), 20014);
    EXPECT_EQ(message, U("公司不存在"));

    ASSERT_EQ(g_ServiceClient.DeletePur("4,5", message), 0);
    EXPECT_EQ(LastBody(), "invIds=" + Coded("4,5") + "&mome=''&format=json");
    EXPECT_EQ(Ids(IncomingInvoices()), (QList<int>{2, 3, 6, 7}));
    // Invoice 4 was deleted just before, so a second delete finds nothing and is refused.
    EXPECT_EQ(g_ServiceClient.DeletePur("4", message), 20004);
}

TEST_F(PurchaseCommands, PushProgressCountsDownToTheFinishedIds) {
    // One finished invoice per poll makes the sequence of replies predictable.
    DevService::Instance().SetData({{"pushPerPoll", 1}});
    QString message;
    ASSERT_EQ(g_ServiceClient.PurDataPush("3,7", 1, message), 0);
    EXPECT_EQ(LastBody(), "invoiceIds=" + Coded("3,7") + "&isAsync=" + Coded("1") + "&mome=''&format=json");

    // Starting values that no reply contains show that both out values are really written by the
    // first poll.
    QList<int> finished{42};
    int pending = -5;
    std::vector<std::pair<int, QList<int>>> progress;
    do {
        ASSERT_EQ(g_ServiceClient.PushDataProcess(pending, finished, message), 0);
        EXPECT_EQ(LastBody(), "mome=''&format=json");
        // The size limit ends the loop after five polls should the count never reach zero.
        progress.emplace_back(pending, finished);
    } while (pending > 0 && progress.size() < 5);
    // With two invoices pushed and one finished per poll, the first reply shows both still pending
    // by counting 2 and no ids. The next gives 1 with id 3, and the last 0 with ids 3 and 7. The
    // list is cumulative: each poll returns all finished ids so far, not just the new ones.
    EXPECT_EQ(progress, (std::vector<std::pair<int, QList<int>>>{{2, {}}, {1, {3}}, {0, {3, 7}}}));
    // Nothing has been stored or deleted in this test, so index 2 is invoice 3.
    EXPECT_EQ(IncomingInvoices()[2].pushState, U("推送成功"));

    // Absent members read as nothing; a failure keeps the count but not the list.
    DevService::Instance().InjectReply("/invoicepur/pushDataProcess", QJsonObject{{"code", 0}, {"data", QJsonObject{}}});
    pending = 9;
    ASSERT_EQ(g_ServiceClient.PushDataProcess(pending, finished, message), 0);
    EXPECT_EQ(pending, 0);
    EXPECT_TRUE(finished.isEmpty());
    finished = {42};
    pending = 9;
    DevService::Instance().InjectReply("/invoicepur/pushDataProcess",
                                       QJsonObject{{"code", 20020}, {"msg", U("推送服务未开启")},
                                        {"data", QJsonObject{{"notOverNum", 1}, {"overIdList", QJsonArray{3}}}}});
    // The refusal carries a count of 1 and the id 3 in its data, yet neither reaches the caller:
    // the count stays 9 and the list ends up empty.
    EXPECT_EQ(g_ServiceClient.PushDataProcess(pending, finished, message), 20020);
    EXPECT_EQ(message, U("推送服务未开启"));
    EXPECT_EQ(pending, 9);
    EXPECT_TRUE(finished.isEmpty());
    finished = {42};
    DevService::Instance().InjectFault("/invoicepur/pushDataProcess", "notbase64");
    // A reply that cannot be decoded has no server code to pass on, so the call returns -1.
    EXPECT_EQ(g_ServiceClient.PushDataProcess(pending, finished, message), -1);
    EXPECT_TRUE(finished.isEmpty()) << "emptied before the request";
    EXPECT_EQ(pending, 9);
}

TEST_F(PurchaseCommands, CustomFieldValuesGoToTheListOfTheirKindWithoutTheTail) {
    // BuildJsonObject takes the values first and the keys second, matched by position.
    const QString mome = CAppUtility::BuildJsonObject({"XM-2024-099", U("研发部")}, {"mome1", "mome2"});
    QString message;
    ASSERT_EQ(g_ServiceClient.UpdateMome(205, mome, 2, message), 0);
    EXPECT_EQ(LastRequest()["path"].toString(), "//invoices/updatemome");
    // The expected body is written out in full instead of being built with Coded, so it also pins
    // the coding itself. It ends after the mome value: the usual closing "&mome=''" would repeat
    // the name of a member that carries real data here.
    EXPECT_EQ(LastBody(), "invId=MjA1&mome=eyJtb21lMSI6IlhNLTIwMjQtMDk5IiwibW9tZTIiOiLnoJTlj5Hpg6gifQ==");
    EXPECT_EQ(LastField("mome").toString(), mome);
    EXPECT_EQ(LedgerInvoice(205).mome, (QMap<QString, QString>{{"mome1", "XM-2024-099"}, {"mome2", U("研发部")}}));

    // The third argument selects the list and with it the path: 1 goes to invoicepur, 2 to
    // invoices and 3 to invoicereim.
    ASSERT_EQ(g_ServiceClient.UpdateMome(3, mome, 1, message), 0);
    EXPECT_EQ(LastRequest()["route"].toString(), "/invoicepur/updatemome");
    EXPECT_EQ(IncomingInvoices()[2].mome.value("mome1"), "XM-2024-099");
    ASSERT_EQ(g_ServiceClient.UpdateMome(401, mome, 3, message), 0);
    EXPECT_EQ(LastRequest()["route"].toString(), "/invoicereim/updatemome");

    // Values of a field the organisation has dropped: the client's fields are stale.
    const QString stale = CAppUtility::BuildJsonObject({"1", "2", "3"}, {"mome1", "mome2", "mome3"});
    // This result is negative, unlike the refusals 20011 to 20014 elsewhere in these tests, so a
    // caller comparing codes has to include the sign.
    EXPECT_EQ(g_ServiceClient.UpdateMome(205, stale, 2, message), -20021);
    EXPECT_EQ(message, U("自定义字段已变更,请刷新后重试"));

    // The log size is taken before the call, so that an unsupported kind can be shown to end with
    // -1 before any request is sent.
    const int requests = static_cast<int>(Log().size());
    message = "unchanged";
    EXPECT_EQ(g_ServiceClient.UpdateMome(205, mome, 4, message), -1);
    EXPECT_EQ(Log().size(), requests) << "no path for other kinds";
    EXPECT_EQ(message, "unchanged");
}

TEST_F(PurchaseCommands, PictureAnglesAreStoredPerListOfTheInvoice) {
    // All three arguments are strings. The last one names the list: "2" is the ledger and "1" the
    // incoming invoices, as with UpdateMome, but form invoices are "0" here and not 3.
    ASSERT_EQ(g_ServiceClient.ChangeAngle("207", "270", "2"), 0);
    EXPECT_EQ(LastBody(), "invId=" + Coded("207") + "&angle=" + Coded("270") + "&inputType=" + Coded("2") +
                              "&mome=''&format=json");
    EXPECT_EQ(LedgerInvoice(207).angle, 270);
    ASSERT_EQ(g_ServiceClient.ChangeAngle("3", "90", "1"), 0);
    EXPECT_EQ(IncomingInvoices()[2].angle, 90);
    // A full turn is refused although 270 was accepted for the same invoice.
    EXPECT_EQ(g_ServiceClient.ChangeAngle("207", "360", "2"), 20011);
    // The angle 90 is acceptable, so this refusal comes from looking for 207 in a list that does
    // not hold it.
    EXPECT_EQ(g_ServiceClient.ChangeAngle("207", "90", "0"), 20004) << "not a form invoice";
}
