// Every form, attachment, review, approval and time-tree call with an
// unreadable reply, without a network and with a broken connection: its
// result, its message, and its out-values as each call leaves them.
#include "FormCallsTest.h"

#include <functional>

namespace {

// kept: what a failure must leave of the call's out-values, given the result
// (-1 for an unreadable reply; -100 and -101 are readable replies without data).
struct Call {
    // Doubles as the key for the injected fault and as the route the log must show afterwards.
    // Overloads and sibling calls may share one, as the two GetReimByBid entries do.
    const char* path;
    // False for calls whose signature takes no message. Their lambdas ignore the string, so
    // CheckCallUnderFailure then expects its "caller's" text unchanged whatever the failure.
    bool handsBackMessage;
    // Builds its out-values as fresh locals on each run, so what one failure leaves behind cannot
    // leak into the next.
    std::function<int(QString& message, bool& kept)> run;
};

// Sets just the two members the checks below depend on: the id tells invoices apart, and the
// examine state decides which of them a filter lets through.
InvoiceInfo Invoice(int id, int examineState) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.examineState = examineState;
    return invoice;
}

// Runs the call, then sets kept from what the out-values hold afterwards.
template <typename Run, typename Check>
int Checked(bool& kept, Run run, Check check) {
    // The call has to finish before the check looks at the variables, since both lambdas refer to
    // the same locals of the entry. The result goes to the check because some calls treat -1
    // differently from -100 and -101.
    const int result = run();
    kept = check(result);
    return result;
}

// For calls with no out-value besides the message. The service call is an argument here, so it has
// already run when kept is set, and kept is true whatever the result.
int Plain(bool& kept, int result) {
    kept = true;
    return result;
}

std::vector<Call> FormCalls() {
    // Filler for text arguments whose content does not matter here. The lambdas capture it by copy
    // because they outlive this function; a reference would dangle once the list is returned.
    QString t = "x";
    return {
        {"/reimbillManage/getReimByBid", false,
         [](QString&, bool& kept) {
             ReimburseBillInfo form;
             form.billName = "kept";
             // Starts with one invoice so that clearing it can be seen. The two out-values differ:
             // the list is emptied under each failure, while the form keeps its name.
             QList<InvoiceInfo> invoices{Invoice(1, 2)};
             return Checked(kept, [&] { return g_ServiceClient.GetReimByBid(501, form, invoices, {}); },
                            [&](int) { return invoices.isEmpty() && form.billName == "kept"; });
         }},
        {"/reimbillManage/getReimByBid", true,
         [](QString& m, bool& kept) {
             ReimburseBillInfo form;
             form.billName = "kept";
             // Same route and same expectations as the entry before, but through the overload that
             // also hands back a message.
             QList<InvoiceInfo> invoices{Invoice(1, 2)};
             return Checked(kept, [&] { return g_ServiceClient.GetReimByBid(501, form, invoices, {}, m); },
                            [&](int) { return invoices.isEmpty() && form.billName == "kept"; });
         }},
        {"/invoicereim/getReim", true,
         [](QString& m, bool& kept) {
             // The shown list starts empty and must still be filled after a failure: it is
             // filtered again from the caller's full list. With filter 2, invoice 1 (state 2)
             // stays and invoice 2 (state 3) drops out, while the full list keeps both.
             QList<InvoiceInfo> shown, all{Invoice(1, 2), Invoice(2, 3)};
             return Checked(kept, [&] { return g_ServiceClient.GetReim(501, 2, shown, all, m, {}); },
                            [&](int) { return all.size() == 2 && shown.size() == 1 && shown[0].id == 1; });
         }},
        {"/invoicereim/getMyBill", false,
         [](QString&, bool& kept) {
             // One default form is enough to notice both a cleared list and an appended entry, as
             // the size must stay exactly 1.
             QList<ReimburseBillInfo> forms(1);
             return Checked(kept, [&] { return g_ServiceClient.GetMyBill(1002, "2024", "3", forms); },
                            [&](int) { return forms.size() == 1; });
         }},
        {"/invoicereim/getMyBillByBillName", true,
         [](QString& m, bool& kept) {
             QList<BillGroup> groups(1);
             return Checked(kept, [&] { return g_ServiceClient.GetMyBillByBillName(1002, "a", groups, m); },
                            [&](int) { return groups.size() == 1; });
         }},
        {"/invoicereim/getReim", false,
         [](QString&, bool& kept) {
             ReimburseBillInfo form;
             // A value that differs from a default or reset one, so that an overwritten form shows
             // up.
             form.bid = -4;
             return Checked(kept, [&] { return g_ServiceClient.GetReimByUser(1002, 11, form); },
                            [&](int) { return form.bid == -4 && form.invoices.isEmpty(); });
         }},
        {"/invoicereim/getBarcode", true,
         [](QString& m, bool& kept) {
             QString barcode = "kept";
             return Checked(kept, [&] { return g_ServiceClient.GetBarcode(1, barcode, m); },
                            [&](int) { return barcode == "kept"; });
         }},
        {"/invoicereim/createdBill", true,
         [t](QString& m, bool& kept) {
             // Neither 0 nor a plausible id: a failed creation must not leave the caller with
             // something that looks like a new form.
             int bid = -2;
             return Checked(kept,
                            [&] { return g_ServiceClient.CreatedBill(1002, t, 1, t, 1002, t, t, 1, "2024", "4", bid, "", 301, m); },
                            [&](int) { return bid == -2; });
         }},
        {"/invoicereim/jumpBill", true,
         [t](QString& m, bool& kept) {
             return Plain(kept, g_ServiceClient.JumpBill(501, 1002, t, t, 1, t, 1, "", "2024", "3", 0, "", 301, m));
         }},
        {"/invoicereim/getFeeType", true,
         [](QString& m, bool& kept) {
             // On success this call appends to the list, so the exact comparison below also rules
             // out a stray entry after a failure.
             QStringList names{"kept"};
             return Checked(kept, [&] { return g_ServiceClient.GetFeeType(11, names, m); },
                            [&](int) { return names == QStringList{"kept"}; });
         }},
        {"/invoicereim/updateSubsidy", false,
         [](QString&, bool& kept) { return Plain(kept, g_ServiceClient.UpdateSubsidy(501, SubsidyUpdate{})); }},
        {"/invoicereim/updateReimb", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.UpdateReimb(9001, "1", "", "", m)); }},
        {"/invoicereim/deleteReim", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.DeleteReim("9001", m)); }},
        {"/invoicereim/submitBill", true,
         [](QString& m, bool& kept) {
             return Plain(kept, g_ServiceClient.SubmitBill(501, 1, "", "", "", "", "", "", "", "", m));
         }},
        {"/invoicereim/rollbackReimb", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.RollbackReimb(502, m)); }},
        {"/invoicereim/deleteBill", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.DeleteBill(501, m)); }},
        {"/invoicereim/selAnnex", true,
         [](QString& m, bool& kept) {
             QStringList pictures{"p"}, files{"f"};
             // An unreadable reply (-1) leaves the old lists alone, whereas -100 and -101 count as
             // readable replies without data and empty both. So "http500" keeps "p", and being
             // offline removes it. In the -1 case this entry looks at the pictures and the next
             // one at the files.
             return Checked(kept, [&] { return g_ServiceClient.SelReimAnnex("9003", pictures, files, m, 1); },
                            [&](int r) { return r == -1 ? pictures.size() == 1 : pictures.isEmpty() && files.isEmpty(); });
         }},
        {"/invoicepur/selAnnex", true,
         [](QString& m, bool& kept) {
             QStringList pictures{"p"}, files{"f"};
             return Checked(kept, [&] { return g_ServiceClient.SelPurAnnex("9", pictures, files, m, 0, 0); },
                            [&](int r) { return r == -1 ? files.size() == 1 : pictures.isEmpty() && files.isEmpty(); });
         }},
        {"/invoicepur/updateAnnex", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.UpdatePurAnnex("2", "9", m)); }},
        {"/invoicereim/updAnnex", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.UpdReimAnnex("9001", "9004", m)); }},
        {"/invoicepur/deleteAnnex", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.DeletePurAnnex("9", m)); }},
        {"/invoicereim/deleteAnnex", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.DeleteReimAnnex("9003", m)); }},
        {"/invoices/deleteAnnex", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.DeleteInvAnnex(201, "215", m)); }},
        {"/reimbillManage/doPass", true,
         [t](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.DoPass(505, 1004, t, 0, m)); }},
        {"/reimbillManage/doReject", true,
         [t](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.DoReject(505, "", "", 1004, t, 0, m)); }},
        {"/reimbillManage/deApprove", true,
         [t](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.DeApprove(504, 1004, t, m)); }},
        {"/reimbillManage/updateBillVoucherNo", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.UpdateBillVoucherNo(504, "v", m)); }},
        {"/reimbillManage/creatpdf", true,
         [](QString& m, bool& kept) {
             QString pdf = "kept";
             return Checked(kept, [&] { return g_ServiceClient.Creatpdf(504, pdf, m); },
                            [&](int) { return pdf == "kept"; });
         }},
        {"/reimbillManage/pushDate", true,
         [](QString& m, bool& kept) {
             // Starts non-empty because the key is expected to be cleared under each failure,
             // which leaves no old key to ask about afterwards.
             QString key = "old";
             return Checked(kept, [&] { return g_ServiceClient.PushDate(504, 1, key, m); },
                            [&](int) { return key.isEmpty(); });
         }},
        {"/reimbillManage/reimbillPushProcess", true,
         [](QString& m, bool& kept) {
             // Starts true so that the reset shows: after a failed query the push must not count
             // as done.
             bool done = true;
             return Checked(kept, [&] { return g_ServiceClient.ReimbillPushProcess("k", done, m); },
                            [&](int) { return !done; });
         }},
        {"/approvalUser/getApprovalTimeNode", true,
         [](QString& m, bool& kept) {
             QList<ApprovalTimeNode> months(1);
             return Checked(kept, [&] { return g_ServiceClient.GetApprovalTimeNode(months, "", m); },
                            [&](int) { return months.size() == 1; });
         }},
        {"/approvalUser/getMyApprovalData", true,
         [](QString& m, bool& kept) {
             // Three different numbers, so that a mix-up between them would be noticed as well as
             // a reset. The page is both sent and written back.
             int page = 3, total = 4, totalPage = 5;
             QList<ApprovalBillRow> rows(1);
             return Checked(
                 kept, [&] { return g_ServiceClient.GetMyApprovalData("", "", "", -2, "", 10, page, total, totalPage, rows, m); },
                 [&](int r) {
                     // With -1 the caller's 3, 4 and 5 survive; with -100 or -101 all three become
                     // 0. The rows are kept in both cases, so zero totals can stand beside an old,
                     // filled list.
                     const bool numbers = r == -1 ? page == 3 && total == 4 && totalPage == 5
                                                  : page == 0 && total == 0 && totalPage == 0;
                     return numbers && rows.size() == 1;
                 });
         }},
        {"/approvalUser/getInvoiceStatus", true,
         [](QString& m, bool& kept) {
             int status = 7;
             // A missing network or broken connection writes 0, which is also a real status:
             // FormFlow reads it for an approver whose level has not been reached. Callers
             // therefore have to look at the result before the status.
             return Checked(kept, [&] { return g_ServiceClient.GetInvoiceStatus(502, status, m); },
                            [&](int r) { return status == (r == -1 ? 7 : 0); });
         }},
        {"/approvalUser/approvalDetailInfo", true,
         [](QString& m, bool& kept) {
             QList<InvoiceEvent> events(1);
             return Checked(kept, [&] { return g_ServiceClient.ApprovalDetailInfo(503, events, m); },
                            [&](int) { return events.size() == 1; });
         }},
        {"/approvalUser/agree", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.Agree(502, "", m)); }},
        {"/approvalUser/refuse", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.Refuse(502, "r", m)); }},
        {"/approvalUser/setLeaderIdAndlevel", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.SetLeaderIdAndlevel({1003}, 0, 0, 1001, 1, m)); }},
        {"/approvalUser/startApproval", true,
         [](QString& m, bool& kept) { return Plain(kept, g_ServiceClient.StartApproval(1, 0, m)); }},
        {"/approvalUser/usersPool", true,
         [](QString& m, bool& kept) {
             // Starts empty, so this entry shows that nothing is added on failure but says nothing
             // about whether old entries would be cleared.
             QList<std::shared_ptr<CTreeUserData>> pool;
             return Checked(kept, [&] { return g_ServiceClient.UsersPool(pool, m); },
                            [&](int) { return pool.isEmpty(); });
         }},
        {"/invoices/getSysTimeNode", false,
         [](QString&, bool& kept) {
             // The key 9 marks the caller's own content. It must survive here, while the otherwise
             // similar GetBillTimeNode below empties its tree.
             QMap<int, QList<TimeNode>> tree{{9, {}}};
             return Checked(kept, [&] { return g_ServiceClient.GetSysTimeNode(1, tree); },
                            [&](int) { return tree.keys() == QList<int>{9}; });
         }},
        {"/reimbillManage/getBillTimeNode", true,
         [](QString& m, bool& kept) {
             // Unlike GetSysTimeNode, this call is expected to leave an empty tree after a
             // failure, so callers lose what they showed before.
             QMap<int, QList<TimeNode>> tree{{9, {}}};
             return Checked(kept, [&] { return g_ServiceClient.GetBillTimeNode(1, tree, m); },
                            [&](int) { return tree.isEmpty(); });
         }},
        {"/reimbillManage/getBillTimeNodeDetail", false,
         [](QString&, bool& kept) {
             QList<ReimburseBillInfo> forms(1);
             return Checked(kept, [&] { return g_ServiceClient.GetBillTimeNodeDetail(1, "2024", "2", forms); },
                            [&](int) { return forms.size() == 1; });
         }},
        {"/reimbillManage/getBillByBillName", true,
         [](QString& m, bool& kept) {
             QMap<int, QList<BillGroup>> groups{{9, {}}};
             return Checked(kept, [&] { return g_ServiceClient.GetBillByBillName(1, "a", groups, m); },
                            [&](int) { return groups.keys() == QList<int>{9}; });
         }},
        {"/invoicereim/getTimeNode", false,
         [](QString&, bool& kept) {
             // The two out-values part ways on failure: the month text stays as it was, but the
             // states are cleared. Afterwards they no longer belong together.
             QString months = "kept";
             QMap<QString, int> states{{"a", 1}};
             return Checked(kept, [&] { return g_ServiceClient.GetTimeNode(1002, months, states); },
                            [&](int) { return months == "kept" && states.isEmpty(); });
         }},
    };
}

}  // namespace

class FormCallFailures : public FormCallsTest {
protected:
    // CheckCallUnderFailure goes back online itself, but not if the call leaves it by an
    // exception. The forced state outlives the fixture, so without this later tests would run
    // offline.
    void TearDown() override { NetworkState::ForceOffline(false); }
};

// Crosses each entry of the table with the four transport failures. Signing in happens in SetUp,
// before any failure is in force, so only the call under test meets one.
TEST_F(FormCallFailures, UnreadableRepliesMissingNetworkAndBrokenConnections) {
    for (const Call& call : FormCalls()) {
        for (const TransportFailure& failure : kTransportFailures) {
            // Reset for each run, so that a true from the previous failure cannot stand in for a
            // check that did not happen.
            bool kept = false;
            // Narrows the two-argument run to the single message argument the helper passes, and
            // brings kept out by reference. A failed ASSERT inside the helper returns from the
            // helper alone, so the out-values are still checked and the loop goes on.
            CheckCallUnderFailure(call.path, call.handsBackMessage, failure,
                                  [&](QString& message) { return call.run(message, kept); });
            EXPECT_TRUE(kept) << "the out-values";
        }
    }
}
