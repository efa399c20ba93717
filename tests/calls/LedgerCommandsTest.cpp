// The commands on ledger invoices over real HTTP: the SMS-guarded deletes
// with the stand-in deciding on code and session, the push path and the form
// reference rows.
#include "CallsTest.h"

#include <QUrl>

namespace {

// The invoices of the company in the ledger.
int LedgerTotal(int orgId) {
    InvoiceLedgerFilter filter;
    filter.orgId = orgId;
    QList<InvoiceInfo> invoices;
    int total = 0, totalPage = 0, page = 0;
    g_ServiceClient.GetInvoices(filter, invoices, total, totalPage, page);
    return total;
}

// Reads the newest message, so at least one must have been sent before the call.
QString LastSmsCode() { return DevService::Instance().SentSms().last()["code"].toString(); }

}  // namespace

// Fixture whose GrantDelete walks the whole permission sequence: fetch the phone, have a code sent
// to it, then check that code. Each step feeds the next, so the order is fixed.
class LedgerCommands : public CallsTest {
protected:
    // A delete permission granted for the seconds given; the session and the
    // accepted code come back.
    std::pair<QString, QString> GrantDelete(int seconds) {
        // Has to be set before the code is checked, because the granted seconds come back from
        // CheckMobileCode.
        DevService::Instance().SetData({{"deleteGrantSeconds", seconds}});
        QString phone, session, message;
        // The checks here are EXPECT and not ASSERT because a fatal assertion returns without a
        // value, which a function returning a pair does not allow.
        EXPECT_EQ(g_ServiceClient.GetMobile(kOrgId, phone, message), 0);
        EXPECT_EQ(phone, "13800000001");
        EXPECT_EQ(g_ServiceClient.GetInvMobileCode(kUid, phone, session, message), 0) << message.toStdString();
        // Starts at a value no grant here uses, so an out value that was never written cannot pass
        // the comparison below.
        int granted = -7;
        EXPECT_EQ(g_ServiceClient.CheckMobileCode(session, LastSmsCode(), granted, message), 0);
        EXPECT_EQ(granted, seconds);
        // No further message is sent after the check, so this is still the code that was accepted.
        return {session, LastSmsCode()};
    }
};

TEST_F(LedgerCommands, DeletesNeedTheAcceptedCodeAndItsSession) {
    QString message;
    int seconds = -7;
    EXPECT_NE(g_ServiceClient.CheckMobileCode("nosession", "000000", seconds, message), 0);
    EXPECT_EQ(seconds, 0) << "the seconds follow every parsed reply";

    const int before = LedgerTotal(kOrgId);
    const auto [session, code] = GrantDelete(60);
    // Each of the two refused deletes has one half right: first the accepted code with a wrong
    // session, then the right session with a wrong code. The unchanged total shows that neither
    // removed anything.
    EXPECT_NE(g_ServiceClient.DeleteInvoices(kUid, {201, 202, 203}, code, "wrong" + session, message), 0);
    EXPECT_NE(g_ServiceClient.DeleteInvoices(kUid, {201, 202, 203}, "999999", session, message), 0);
    EXPECT_EQ(LedgerTotal(kOrgId), before);

    // Uses the same code and session as the refused attempts, so a refusal does not use up the
    // permission.
    ASSERT_EQ(g_ServiceClient.DeleteInvoices(kUid, {201, 202, 203}, code, session, message), 0) << message.toStdString();
    EXPECT_EQ(LastField("invIds"), "201,202,203");
    EXPECT_EQ(LastField("mobileCode"), code);
    EXPECT_EQ(LastField("session"), session);
    EXPECT_EQ(LedgerTotal(kOrgId), before - 3);

    // The permission also outlives a successful delete: the same pair is accepted a second time,
    // and this delete by date clears what the first one left of the company's invoices.
    ASSERT_EQ(g_ServiceClient.DelInvByTimenode(kUid, kOrgId, "2024", "03", "21", code, session, message), 0);
    EXPECT_EQ(LedgerTotal(kOrgId), 0);
}

TEST_F(LedgerCommands, OutValuesKeepTheirValueOnFailureAndWithoutNetwork) {
    QString phone = "kept", session = "kept", message;
    // A refusal code from the server is returned unchanged, and the phone is not written.
    DevService::Instance().InjectFault("/invoices/getMobile", "code", 5, "x");
    EXPECT_EQ(g_ServiceClient.GetMobile(kOrgId, phone, message), 5);
    EXPECT_EQ(phone, "kept");
    // A successful reply that lacks the member is a different case from a refusal: the phone is
    // overwritten with an empty string.
    DevService::Instance().InjectReply("/invoices/getMobile", QJsonObject{{"code", 0}, {"msg", "ok"},
                                                                           {"data", QJsonObject{}}});
    EXPECT_EQ(g_ServiceClient.GetMobile(kOrgId, phone, message), 0);
    EXPECT_EQ(phone, "");
    EXPECT_NE(g_ServiceClient.GetInvMobileCode(kUid, "13800000002", session, message), 0) << "not the admin";
    EXPECT_EQ(session, "kept");

    // The offline switch is shared state and has to be turned back before the test ends, or later
    // tests would run without network. The checks in between are EXPECT, so a mismatch still
    // reaches the restoring line.
    NetworkState::ForceOffline(true);
    int seconds = 9;
    EXPECT_EQ(g_ServiceClient.CheckMobileCode(session, "123456", seconds, message), -100);
    // Unlike the phone and the session, the seconds are reset even when no reply arrives: 9
    // becomes 0.
    EXPECT_EQ(seconds, 0);
    NetworkState::ForceOffline(false);
}

TEST_F(LedgerCommands, PushGoesToTheRootWithoutALeadingSlash) {
    QString message;
    ASSERT_EQ(g_ServiceClient.InvoicePushData({204, 205}, 1, message), 0) << message.toStdString();
    const QString root = QUrl(DevService::Instance().RootUrl()).path();
    // With a root path of "/" this expects "/invoices/invoicePushData", with a single slash at the
    // front.
    EXPECT_EQ(LastRequest()["path"].toString(), root + "invoices/invoicePushData");
    // The ids are joined with commas first and then coded as one value, while the mome and format
    // members at the end are sent uncoded. The comparison covers the order of the members too.
    EXPECT_EQ(LastBody(),
              "invoiceIds=" + Coded("204,205") + "&strIsAsync64=" + Coded("1") + "&mome=''&format=json");

    ASSERT_EQ(g_ServiceClient.VerInvoicesMgt({204}, kOrgId, message), 0);
    EXPECT_EQ(LastBody(), "invIds=" + Coded("204") + "&orgId=" + Coded("1") + "&mome=''&format=json");
}

TEST_F(LedgerCommands, FormRowsComeInLabelOrder) {
    int bid = -1;
    QString billName = "kept", userName = "kept", message;
    QMap<QString, QString> rows{{"old", "row"}};
    DevService::Instance().InjectReply(
        "/invoices/getInvToReimbill",
        QJsonObject{{"code", 0}, {"msg", "ok"},
                    {"data", QJsonObject{{"department", "d"}, {"billTime", "t"}, {"operator", "o"}, {"bid", 3001},
                                         {"userName", "u"}, {"subName", "s"}, {"orgName", "g"},
                                         {"billName", "b"}}}});
    ASSERT_EQ(g_ServiceClient.GetInvToReimbill(201, bid, billName, userName, rows, message), 0);
    // QMap sorts its keys by UTF-16 value, not by the order in the reply. The three labels that
    // begin with "报销" are decided by their third character: 人 (4EBA), 单 (5355), 日 (65E5). The
    // "old" row put in beforehand is gone.
    EXPECT_EQ(rows.keys(), (QStringList{U("公司名称"), U("审核人"), U("录入人"), U("报销人"), U("报销单名称"),
                                        U("报销日期"), U("部门名称")}));
    // Values stand in the order of the keys above, so this pins which member goes under which
    // label, for example operator "o" under "审核人" and subName "s" under "录入人".
    EXPECT_EQ(rows.values(), (QStringList{"g", "o", "s", "u", "b", "t", "d"}));
    EXPECT_EQ(bid, 3001);
    EXPECT_EQ(billName, "b");
    EXPECT_EQ(userName, "u");

    userName = "kept";
    DevService::Instance().InjectReply(
        "/invoices/getInvToReimbill",
        QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", QJsonObject{{"bid", 7}, {"billName", "only"}}}});
    // Members missing from the reply produce no row at all rather than an empty one, and the rows
    // of the previous call are dropped. A missing userName leaves the caller's value alone.
    ASSERT_EQ(g_ServiceClient.GetInvToReimbill(201, bid, billName, userName, rows, message), 0);
    EXPECT_EQ(rows.keys(), QStringList{U("报销单名称")});
    EXPECT_EQ(userName, "kept");

    EXPECT_NE(g_ServiceClient.GetInvToReimbill(201, bid, billName, userName, rows, message), 0);
    EXPECT_EQ(rows.size(), 1) << "a refusal leaves the rows";
}
