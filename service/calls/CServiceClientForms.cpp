// The form queries: one form with its invoices, the invoices of a form, the
// user's forms of a month or of a name, and the user's open form.
#include "FormReaders.h"

#include <CAppUtility.h>
#include <CJsonParser.h>
#include <CServiceClient.h>
#include <ReplyValues.h>

namespace {

constexpr int kAttachmentType = 101;
constexpr int kPendingExamine = 4;

// Both conditions count: an attachment whose annexid is empty belongs to no invoice and is
// therefore still listed as an entry of its own.
bool IsBoundAttachment(const InvoiceInfo& invoice) {
    return invoice.invoiceType == kAttachmentType && !invoice.annexid.isEmpty();
}

// The ordering with annexes comes last so that the sort cannot undo it. An empty sort map keeps
// the order of the reply up to that step.
QList<InvoiceInfo> SortedWithAttachments(QList<InvoiceInfo> invoices, const InvoiceSortMap& sort) {
    if (!sort.isEmpty()) g_AppUtility.SortInvoices(invoices, sort);
    return CServiceClient::OrderInvoicesWithAnnexes(std::move(invoices));
}

// The filter entries of the my-forms list: 1 failed checks (states 1, 6 and
// 7), 2 verified, 3 manual review, 4 suspected (state 5); invoices still
// being checked show under every entry.
bool PassesExamineFilter(const InvoiceInfo& invoice, int filter) {
    // Filter entries and states are numbered differently: entry 4 looks for state 5, while state 4
    // is the pending one. Entry 4 thus lets states 4 and 5 through, entry 1 lets 1, 4, 6 and 7
    // through, and entry 0 everything.
    const int wanted = filter == 4 ? 5 : filter;
    const int state = invoice.examineState;
    return wanted == 0 || state == kPendingExamine || state == wanted || (wanted == 1 && (state == 6 || state == 7));
}

}  // namespace

// For callers that need only the result; the service's message is dropped.
int CServiceClient::GetReimByBid(int bid, ReimburseBillInfo& form, QList<InvoiceInfo>& invoices,
                                 const InvoiceSortMap& sort) {
    QString message;
    return GetReimByBid(bid, form, invoices, sort, message);
}

int CServiceClient::GetReimByBid(int bid, ReimburseBillInfo& form, QList<InvoiceInfo>& invoices,
                                 const InvoiceSortMap& sort, QString& message) {
    // Emptied before the request, so that a failure cannot leave the lists of another form behind.
    // The remaining fields of the form are not reset and keep their values when no form is read.
    form.invoices.clear();
    form.userfee.clear();
    form.billInfo.allopatry.clear();
    form.billInfo.fee.clear();
    invoices.clear();
    CJsonParser reply;
    int result = -1;
    if (PostCall("/reimbillManage/getReimByBid", FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)}), reply, message)) {
        result = ResultOf(reply, message);
        if (IsSuccess(reply)) {
            const FormInvoiceReader reader(FormInvoiceSource::ByBid);
            const Json::Value data = reply.GetValue("data");
            // The fees are handed on as text, not as a JSON value, so AppendUserFees has to take
            // them apart itself.
            AppendUserFees(CJsonParser::ToStdString(CJsonParser::MemberOf(data, "userfee")), form.userfee);
            ReadForm(CJsonParser::MemberOf(data, "reimBill"), FormSource::ByBid, form);
            reader.AppendAll(CJsonParser::MemberOf(data, "invoices"), invoices);
        }
    }
    invoices = SortedWithAttachments(std::move(invoices), sort);
    // The two outputs differ on purpose: invoices keeps every record, while the form's own list
    // leaves out attachments bound to an invoice. An invoice with two bound attachments counts
    // three in the first and one in the second.
    for (const InvoiceInfo& invoice : invoices)
        if (!IsBoundAttachment(invoice)) form.invoices.append(invoice);
    return result;
}

int CServiceClient::GetReim(int bid, int filter, QList<InvoiceInfo>& shown, QList<InvoiceInfo>& all, QString& msg,
                            const InvoiceSortMap& sort) {
    CJsonParser reply;
    int result = -1;
    if (PostCall("/invoicereim/getReim", FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)}), reply, msg)) {
        result = ResultOf(reply, msg);
        const Json::Value data = reply.GetValue("data");
        // Null data means a form without invoices and empties the list. Data of another kind, such
        // as an object, is not taken as an answer, and the earlier list stays.
        if (IsSuccess(reply) && (data.isArray() || data.isNull())) {
            const FormInvoiceReader reader(FormInvoiceSource::Reim);
            all.clear();
            reader.AppendAll(data, all);
        }
    }
    // Runs after a failure too: the earlier list is then sorted anew and shown is rebuilt from it,
    // so a lost connection does not blank the display. GetReimByBid, in contrast, ends with empty
    // lists.
    all = SortedWithAttachments(std::move(all), sort);
    shown.clear();
    for (const InvoiceInfo& invoice : all)
        if (!IsBoundAttachment(invoice) && PassesExamineFilter(invoice, filter)) shown.append(invoice);
    return result;
}

// Forms are added without clearing the list, and no message is returned, only the code or -1.
int CServiceClient::GetMyBill(int uid, const QString& year, const QString& month, QList<ReimburseBillInfo>& forms) {
    CJsonParser reply;
    const QString body =
        FillBody("uid=%s&year=%s&month=%s&mome=''&format=json", {CodeValue(uid), CodeValue(year), CodeValue(month)});
    if (!PostCall("/invoicereim/getMyBill", body, reply)) return -1;
    if (IsSuccess(reply))
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data"))
            forms.append(ReadListedForm(object, FormSource::MyBill));
    return CodeOf(reply);
}

int CServiceClient::GetMyBillByBillName(int uid, const QString& billName, QList<BillGroup>& groups, QString& msg) {
    CJsonParser reply;
    const QString body = FillBody("uid=%s&billName=%s&mome=''&format=json", {CodeValue(uid), CodeValue(billName)});
    if (!PostCall("/invoicereim/getMyBillByBillName", body, reply, msg)) return -1;
    const int result = ResultOf(reply, msg);
    const Json::Value& data = CJsonParser::MemberOf(reply.GetRoot(), "data");
    // A result of 0 without a data object is returned as it is, with no groups added. The test
    // also protects the listing of names below, which JsonCpp allows only on an object or null.
    if (result != 0 || !data.isObject()) return result;
    // The reader keeps the members in ascending order of their bytes.
    for (const std::string& name : data.getMemberNames()) {
        BillGroup group;
        group.label = CAppUtility::GbkStringToCString(QByteArray::fromStdString(name));
        // The lookup needs the unconverted name; the converted label would not match the bytes of
        // the key. A name whose value is not an array still gives a group, with no forms in it.
        const Json::Value& bills = data[name];
        if (bills.isArray())
            for (const Json::Value& object : bills) group.bills.append(ReadListedForm(object, FormSource::ByBillName));
        groups.append(group);
    }
    return result;
}

// Uses the same path as GetReim but sends a user and a set instead of a bid, and reads an object
// with the form and its invoices where GetReim reads a plain array.
int CServiceClient::GetReimByUser(int uid, int setId, ReimburseBillInfo& form) {
    CJsonParser reply;
    const QString body = FillBody("uid=%s&setId=%s&mome=''&format=json", {CodeValue(uid), CodeValue(setId)});
    if (!PostCall("/invoicereim/getReim", body, reply)) return -1;
    if (IsSuccess(reply)) {
        const FormInvoiceReader reader(FormInvoiceSource::ByUser);
        const Json::Value data = reply.GetValue("data");
        // Without this member the form's fields are left as the caller passed them.
        if (HasMember(data, "reimBill")) ReadForm(CJsonParser::MemberOf(data, "reimBill"), FormSource::ByUser, form);
        // Invoices are added to those the form already holds, in the order of the reply and with
        // bound attachments among them. The caller must pass a form with an empty list to get this
        // answer alone.
        reader.AppendAll(CJsonParser::MemberOf(data, "reimbList"), form.invoices);
    }
    return CodeOf(reply);
}
