// Every ordinary invoice call with an unreadable reply, without a network
// and with a broken connection.
#include "CallsTest.h"

#include <functional>

namespace {

// One client call with the route it uses. handsBackMessage is false for the three functions that
// have no message parameter: GetInvoices, GetInvoiceScan and ChangeAngle. run returns the code of
// the call; its list must hold at least one invoice, because InvoiceDetail writes into the first
// element.
struct Call {
    const char* path;
    bool handsBackMessage;
    std::function<int(QString& message, QList<InvoiceInfo>& invoices)> run;
};

// To cover another call, add an entry with its route and a lambda that passes any plausible
// arguments.
std::vector<Call> OrdinaryCalls() {
    // Static because the lambdas use these outputs after this function has returned; ordinary
    // locals would be gone by then. They are shared by the calls and not reset between them, so
    // nothing may be concluded from their values.
    static int total = 0, totalPage = 0, page = 0, pending = 0, allArrived = 1;
    static QList<int> finished;
    static QList<CheckItem> checks;
    static QList<ScanCheckRow> rows;
    return {
        {"/invoices/invoiceDetail", true,
         [](QString& m, QList<InvoiceInfo>& l) { return g_ServiceClient.InvoiceDetail(201, l[0], m); }},
        {"/invoices/getInvoices", false,
         [](QString&, QList<InvoiceInfo>& l) {
             // Only the calls that fill invoices touch the list passed in. The others ignore it,
             // and for them the check of the list afterwards holds trivially.
             return g_ServiceClient.GetInvoices(InvoiceLedgerFilter{}, l, total, totalPage, page);
         }},
        {"/invoicepur/getPur", true,
         [](QString& m, QList<InvoiceInfo>& l) {
             return g_ServiceClient.GetPur(1, 1001, 11, "", "", 1, 20, l, total, totalPage, m);
         }},
        {"/invoicepur/getInvoicePurById", true,
         [](QString& m, QList<InvoiceInfo>& l) { return g_ServiceClient.GetInvoicePurById("1", l, m); }},
        {"/invoicepur/getAnnex", true,
         [](QString& m, QList<InvoiceInfo>& l) { return g_ServiceClient.GetAnnex(1001, l, m); }},
        {"/invoiceScan/getInvoiceScan", false,
         [](QString&, QList<InvoiceInfo>&) { return g_ServiceClient.GetInvoiceScan(3001, rows, allArrived, {}); }},
        {"/invoiceScan/updateInvoiceScan", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.UpdateInvoiceScan(ScanCheckRow{}, m); }},
        {"/invoiceScan/deleteScan", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.DeleteScan("9001", m, "3001"); }},
        {"/invoicepur/verInvoicePur", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.VerInvoicePur(1001, 0, 1, 2, {}, 1, m); }},
        {"/invoicereim/verInvoiceReimb", true,
         [](QString& m, QList<InvoiceInfo>&) {
             return g_ServiceClient.VerInvoiceReimb(1002, 0, "", "", "", "", "", 2, 1, "", "", 3001, m);
         }},
        {"/invoicepur/otherInvoicePur", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.OtherInvoicePur(1001, 0, 23, 4, "", "", "{}", 1, m); }},
        {"/invoicereim/otherInvoiceReimb", true,
         [](QString& m, QList<InvoiceInfo>&) {
             return g_ServiceClient.OtherInvoiceReimb(3001, 1002, 0, 23, 4, "", "", "{}", "", "", m);
         }},
        {"/invoicepur/IgnoreWarning", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.IgnorePurWarning(1001, 2, "falsePrint", checks, m); }},
        {"/invoicereim/IgnoreWarning", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.IgnoreReimWarning(1002, 401, "autoVer", checks, m); }},
        {"/invoicepur/autobind", true, [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.AutobindPur(1001, m); }},
        {"/invoicereim/autobind", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.AutobindReim(3001, m); }},
        {"/invoicepur/putIn", true, [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.PutIn("3", 1, m); }},
        {"/invoicepur/deletePur", true, [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.DeletePur("3", m); }},
        {"/invoicepur/updateOrgId", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.UpdateOrgId("2", 1, m); }},
        {"/invoicepur/purDataPush", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.PurDataPush("3", 1, m); }},
        {"/invoicepur/pushDataProcess", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.PushDataProcess(pending, finished, m); }},
        {"/invoicepur/updatemome", true,
         [](QString& m, QList<InvoiceInfo>&) { return g_ServiceClient.UpdateMome(3, "{}", 1, m); }},
        {"/common/changeAngle", false,
         [](QString&, QList<InvoiceInfo>&) { return g_ServiceClient.ChangeAngle("3", "90", "1"); }},
    };
}

// An invoice with values no reply would bring. A call that clears the list, adds to it or
// overwrites the entry before it knows the reply is readable gives itself away.
QList<InvoiceInfo> Sentinel() {
    InvoiceInfo invoice;
    invoice.id = -7;
    invoice.cause = "caller's";
    return {invoice};
}

}  // namespace

class CallFailures : public CallsTest {
protected:
    // The offline switch is static and not tied to this fixture, so it is turned off even when a
    // check stops the test halfway; otherwise later tests would run without a network.
    void TearDown() override { NetworkState::ForceOffline(false); }
};

TEST_F(CallFailures, UnreadableRepliesMissingNetworkAndBrokenConnections) {
    for (const Call& call : OrdinaryCalls()) {
        // Every call meets every kind of failure, with a fresh list each time so that damage done
        // in one round cannot show up in the next.
        for (const TransportFailure& failure : kTransportFailures) {
            QList<InvoiceInfo> invoices = Sentinel();
            // The wrapper hides the list from the checker, which deals only with the route, the
            // returned code and the message; the list is examined here afterwards.
            CheckCallUnderFailure(call.path, call.handsBackMessage, failure,
                                  [&](QString& message) { return call.run(message, invoices); });
            // Stops the test if the list was emptied, since reading invoices[0] would then be out
            // of range.
            ASSERT_EQ(invoices.size(), 1);
            EXPECT_EQ(invoices[0].id, -7);
            EXPECT_EQ(invoices[0].cause, "caller's");
        }
    }
}
