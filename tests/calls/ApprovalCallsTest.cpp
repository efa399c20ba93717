// The approval calls over real HTTP: the approver's months and forms, a
// form's state and history, and the administration of the chain.
#include "FormCallsTest.h"

class ApprovalCalls : public FormCallsTest {};

TEST_F(ApprovalCalls, ApproverSeesTheMonthsAndFormsThatReachedThem) {
    // The list starts with one blank node, which is why the months of the reply are checked from
    // index 1.
    QList<ApprovalTimeNode> months(1);
    QString message;
    ASSERT_EQ(g_ServiceClient.GetApprovalTimeNode(months, "", message), 0);
    EXPECT_EQ(LastBody(), "billName=&mome=''&format=json");
    ASSERT_EQ(months.size(), 3) << "appended behind what the list held";
    EXPECT_EQ(months[1].timeNode, "2024-03");
    EXPECT_EQ(months[1].wait, 1);
    EXPECT_EQ(months[2].timeNode, "2024-02");
    EXPECT_EQ(months[2].wait, 0);

    QList<ApprovalBillRow> rows;
    // The page goes both ways: -1 is sent as it is and the server's answer, 1, overwrites it. The
    // length argument of 0 below asks for all rows at once.
    int page = -1, total = 0, totalPage = 0;
    ASSERT_EQ(g_ServiceClient.GetMyApprovalData("2024-03", "", "", -2, "", 0, page, total, totalPage, rows, message), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"billSubMonth", "billName", "reimUserName", "approvalStatus",
                                                "subTime", "page", "length", "mome", "format"}));
    EXPECT_EQ(LastField("page").toInt(), -1);
    EXPECT_EQ(page, 1) << "the page comes back from the reply";
    EXPECT_EQ(total, 2);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].bid, kFormInApproval);
    EXPECT_EQ(rows[1].approvalStatus, 1);
    EXPECT_EQ(rows[1].subTime, "2024-03-20 09:15:00") << "without its fraction of a second";
    EXPECT_EQ(rows[1].totalAcount, "860.00");

    // A value no reply here gives, so a status that was never written would show.
    int status = -7;
    ASSERT_EQ(g_ServiceClient.GetInvoiceStatus(kFormInApproval, status, message), 0);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(g_ServiceClient.GetInvoiceStatus(kRejectedForm, status, message), 0);
    EXPECT_EQ(status, 2) << "张三 passed it before the review rejected it";

    // Failures read "data" too: without one the numbers become 0.
    DevService::Instance().InjectFault("/approvalUser/getMyApprovalData", "code", 9, "x");
    // The error reply carries no data, so page and total drop to 0, yet the rows from the earlier
    // call stay in the list.
    EXPECT_EQ(g_ServiceClient.GetMyApprovalData("", "", "", -2, "", 10, page, total, totalPage, rows, message), 9);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(rows.size(), 2);
    // A missing status likewise reads as 0 and overwrites the 2 from the call before; callers must
    // look at the return code first.
    DevService::Instance().InjectReply("/approvalUser/getInvoiceStatus", QJsonObject{{"code", 7}, {"msg", "x"}});
    EXPECT_EQ(g_ServiceClient.GetInvoiceStatus(kFormInApproval, status, message), 7);
    EXPECT_EQ(status, 0);
    DevService::Instance().InjectReply("/approvalUser/getMyApprovalData",
                                       Reply(QJsonObject{{"resultList", QJsonArray{QJsonObject{{"subTime", "2024-03-20"}}}}}));
    // Emptied so that rows[0] can only be the injected row. That row has nothing but a time, and
    // its absent fields do not make the call fail.
    rows.clear();
    ASSERT_EQ(g_ServiceClient.GetMyApprovalData("", "", "", -2, "", 10, page, total, totalPage, rows, message), 0);
    EXPECT_EQ(rows[0].subTime, "2024-03-20") << "a time without a fraction stays whole";
}

// With two forms, a length of 1 makes two pages and a length of 30 makes one. Pages 0 and -1 both
// come back as page 1, and a length of 0 returns both rows as a single page whatever page is asked
// for.
TEST_F(ApprovalCalls, PageZeroAsksForTheFirstPageAndOnlyLengthZeroForAllRows) {
    struct Case {
        int length;
        int page;
        int pageBack;
        int rowCount;
        int totalPage;
    };
    // The approver has two forms in March.
    const Case cases[] = {{1, 0, 1, 1, 2}, {1, 1, 1, 1, 2}, {1, 2, 2, 1, 2}, {1, -1, 1, 1, 2}, {0, -1, 1, 2, 1},
                          {0, 0, 1, 2, 1},  {30, 0, 1, 2, 1}};
    QList<int> firstPage;
    for (const Case& c : cases) {
        QList<ApprovalBillRow> rows;
        int page = c.page, total = 0, totalPage = 0;
        QString message;
        ASSERT_EQ(g_ServiceClient.GetMyApprovalData("2024-03", "", "", -2, "", c.length, page, total, totalPage, rows,
                                                    message), 0);
        const std::string name = "length " + std::to_string(c.length) + " page " + std::to_string(c.page);
        EXPECT_EQ(page, c.pageBack) << name;
        EXPECT_EQ(rows.size(), c.rowCount) << name;
        EXPECT_EQ(totalPage, c.totalPage) << name;
        EXPECT_EQ(total, 2) << name;
        // The case for page 0 must stand before the one for page 2 in the table. Otherwise
        // firstPage is still empty, value(0) yields 0, and the comparison below passes without
        // proving anything.
        if (c.length == 1 && c.page == 0) firstPage.append(rows[0].bid);
        if (c.length == 1 && c.page == 2) {
            EXPECT_NE(rows[0].bid, firstPage.value(0)) << "the second row";
        }
    }
}

TEST_F(ApprovalCalls, HistoryStepsJoinTheRefusalReasonsWithLineBreaks) {
    QList<InvoiceEvent> events;
    QString message;
    ASSERT_EQ(g_ServiceClient.ApprovalDetailInfo(kRejectedForm, events, message), 0);
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events[0].event, U("发起审批"));
    EXPECT_EQ(events[1].note, U("同意"));
    EXPECT_EQ(events[3].event, U("驳回"));
    EXPECT_EQ(events[3].invoiceRefuseDetail, U("发票33014521：金额与行程不符"));

    // The keys are given as b, a, c on purpose: QJsonObject keeps them sorted, so a comes out
    // first. Each reason becomes key, full-width colon, text and a line break, and c is left out
    // because its text is empty.
    const QJsonObject refused{{"userName", U("赵敏")}, {"event", U("驳回")}, {"note", QJsonValue::Null},
                              {"invoiceRefuseDetail", QJsonObject{{"b", U("重复")}, {"a", U("金额不符")}, {"c", ""}}}};
    // JSON nulls in the time and in the reasons must arrive as empty strings.
    const QJsonObject waiting{{"userName", U("财务")}, {"event", U("待审核")}, {"time", QJsonValue::Null},
                              {"invoiceRefuseDetail", QJsonValue::Null}};
    // The reply has code 3 along with its two steps; the caller gets both the code and the events.
    DevService::Instance().InjectReply("/approvalUser/approvalDetailInfo", Reply(QJsonArray{refused, waiting}, 3, "x"));
    events.clear();
    EXPECT_EQ(g_ServiceClient.ApprovalDetailInfo(kRejectedForm, events, message), 3) << "read whatever the code";
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].invoiceRefuseDetail, U("a：金额不符\r\nb：重复\r\n"));
    EXPECT_EQ(events[0].note, "");
    EXPECT_EQ(events[1].time, "");
    EXPECT_EQ(events[1].invoiceRefuseDetail, "");
}

TEST_F(ApprovalCalls, ChainIsSetUpThroughTheUserPool) {
    QList<std::shared_ptr<CTreeUserData>> pool;
    QString message;
    ASSERT_EQ(g_ServiceClient.UsersPool(pool, message), 0);
    EXPECT_EQ(LastBody(), "mome=''&format=json");
    // The lambda holds the pool by reference, so after the refresh below it searches the new
    // entries. An unknown uid gives a null pointer, hence the ASSERT before the members are read.
    const auto find = [&pool](int uid) {
        for (const auto& user : pool)
            if (user->uid == uid) return user;
        return std::shared_ptr<CTreeUserData>();
    };
    ASSERT_TRUE(find(1002) && find(1003) && find(1005));
    EXPECT_EQ(find(1002)->leaderId, 1001);
    EXPECT_EQ(find(1002)->level, 2);
    EXPECT_EQ(find(1002)->deptName, U("销售部"));
    EXPECT_EQ(find(1002)->treeNode, 1);
    // leaderId 0 stands for a user outside the chain, as 1003 here and 1001 once he is replaced.
    // 1005, who approves for others, has -1 instead.
    EXPECT_EQ(find(1005)->leaderId, -1);
    EXPECT_EQ(find(1003)->leaderId, 0);
    EXPECT_EQ(find(1003)->treeNode, 0);

    // 赵敏 takes 张三's place: his approver, level and subordinates.
    ASSERT_EQ(g_ServiceClient.SetLeaderIdAndlevel({}, 1004, 1001, 0, 1, message), 0);
    EXPECT_TRUE(LastBody().startsWith("userIds=&newUid=MTAwNA==&oldUid=MTAwMQ==&")) << LastBody().toStdString();
    ASSERT_EQ(g_ServiceClient.SetLeaderIdAndlevel({1003, 1006}, 0, 0, 1004, 2, message), 0);
    EXPECT_EQ(LastField("userIds").toString(), "1003,1006");
    // Without this, find could stop at an entry from the first reply and report the old leader.
    pool.clear();
    ASSERT_EQ(g_ServiceClient.UsersPool(pool, message), 0);
    EXPECT_EQ(find(1002)->leaderId, 1004);
    EXPECT_EQ(find(1004)->leaderId, 1005);
    EXPECT_EQ(find(1001)->leaderId, 0);
    EXPECT_EQ(find(1003)->leaderId, 1004);
    EXPECT_EQ(find(1003)->level, 2);
    EXPECT_EQ(g_ServiceClient.SetLeaderIdAndlevel({1003}, 0, 0, 1003, 1, message), 31008);
    EXPECT_EQ(message, U("审批人与被审批人不能为同一人"));

    DevService::Instance().InjectFault("/approvalUser/usersPool", "code", 4, "x");
    EXPECT_EQ(g_ServiceClient.UsersPool(pool, message), 4);
    EXPECT_EQ(pool.size(), 6) << "nothing added on a failure";

    // StartApproval takes no set id as a parameter; it sends the one in the global configuration,
    // so it has to be set before the call.
    g_AppConfig.InvoiceSetup.setId = 11;
    ASSERT_EQ(g_ServiceClient.StartApproval(0, 1, message), 0);
    EXPECT_EQ(LastBody(), "setId=" + Coded("11") + "&status=" + Coded("0") + "&treasurerBillAutoAdopt=" + Coded("1") +
                              "&mome=''&format=json");
    int flow = -1, exemption = -1;
    // The two values just sent, 0 and 1, are read back in the same order.
    ASSERT_EQ(g_ServiceClient.ApprovalStatus(flow, exemption, message), 0);
    EXPECT_EQ(flow, 0);
    EXPECT_EQ(exemption, 1);
    g_AppConfig.InvoiceSetup.setId = 99;
    EXPECT_EQ(g_ServiceClient.StartApproval(1, 0, message), 31018);
    // The configuration outlives the test, so it is put back for those that follow.
    g_AppConfig.InvoiceSetup = {};
}
