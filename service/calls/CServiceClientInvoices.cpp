// The calls that read invoices: a ledger invoice, ledger pages, pages of
// incoming invoices, incoming invoices by id and the user's attachments.
#include "InvoiceReaders.h"

#include <CJsonParser.h>
#include <CServiceClient.h>

namespace {

// Asks the service for invoices and turns its JSON replies into InvoiceInfo values, using an
// InvoiceReader made for the kind of reply. A call builds its body with FillBody, has PostCall
// fill a local parser, takes the service's code from ResultOf and then decides from that code what
// to do with the outputs. When PostCall fails the result is -1 and the invoices and counts stay as
// the caller had them. Lists are cleared only once a usable reply is there, so an earlier list
// survives most failures.
constexpr int kEmptyPage = -90003;

// The reply's "data" and its members, read in place: pages of invoices are large.
const Json::Value& Data(const CJsonParser& reply) { return CJsonParser::MemberOf(reply.GetRoot(), "data"); }

// The reference points into the reply, so it must not be kept longer than the parser it came from.
const Json::Value& DataMember(const CJsonParser& reply, const char* key) {
    return CJsonParser::MemberOf(Data(reply), key);
}

}  // namespace

// A code other than 0 does not mean that invoice is unchanged: it may have been filled from the
// failed reply, so callers must look at both.
int CServiceClient::InvoiceDetail(int invId, InvoiceInfo& invoice, QString& message) {
    CJsonParser reply;
    if (!PostCall("/invoices/invoiceDetail", FillBody("invId=%s&mome=''&format=json", {CodeValue(invId)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    // Read whatever the code: the service sends the invoice with some failures.
    const Json::Value& detail = DataMember(reply, "invoice");
    // Without an invoice object in the reply the caller's invoice is left alone, and the returned
    // code does not tell this case apart.
    if (detail.isObject()) invoice = InvoiceReader(InvoiceSource::Detail).Read(detail);
    return result;
}

// For callers that do not show the service's text: the message goes into a local string and is
// dropped, while the code and the other outputs are the same.
int CServiceClient::GetInvoices(const InvoiceLedgerFilter& filter, QList<InvoiceInfo>& invoices, int& total,
                                int& totalPage, int& page) {
    QString message;
    return GetInvoices(filter, invoices, total, totalPage, page, message);
}

int CServiceClient::GetInvoices(const InvoiceLedgerFilter& filter, QList<InvoiceInfo>& invoices, int& total,
                                int& totalPage, int& page, QString& message) {
    CJsonParser reply;
    // The values carry no names and meet the %s places by position alone. A new filter field must
    // go into the same place of the text and of the list, or the values after it move to the wrong
    // keys.
    const QString body = FillBody(
        "orgId=%s&year=%s&month=%s&day=%s&name=%s&billingDate=%s&invoiceType=%s&inputType=%s&collectionType=%s"
        "&invoiceCode=%s&invoiceNumber=%s&amountTax=%s&endamountTax=%s&salesName=%s&purchaserName=%s"
        "&commodityName=%s&buySale=%s&fieldKey=%s&fieldValue=%s&page=%s&length=%s&veragainState=%s&inputTime=%s"
        "&orderBy=%s&sortType=%s&mome=''&format=json",
        {CodeValue(filter.orgId), CodeValue(filter.year), CodeValue(filter.month), CodeValue(filter.day),
         CodeValue(filter.name), CodeValue(filter.billingDate), CodeValue(filter.invoiceType),
         CodeValue(filter.inputType), CodeValue(filter.collectionType), CodeValue(filter.invoiceCode),
         CodeValue(filter.invoiceNumber), CodeValue(filter.amountTax), CodeValue(filter.endamountTax),
         CodeValue(filter.salesName), CodeValue(filter.purchaserName), CodeValue(filter.commodityName),
         CodeValue(filter.buySale), CodeValue(filter.fieldKey), CodeValue(filter.fieldValue), CodeValue(filter.page),
         CodeValue(filter.length), CodeValue(filter.veragainState), CodeValue(filter.inputTime),
         CodeValue(filter.orderBy), CodeValue(filter.sortType)});
    if (!PostCall("/invoices/getInvoices", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Three outcomes: 0 replaces the list and counts, kEmptyPage resets them, and another code
    // leaves them all as they were.
    if (result == 0) {
        const InvoiceReader reader(InvoiceSource::Ledger);
        total = reply.GetNestedInt("data", "total");
        totalPage = reply.GetNestedInt("data", "totalPage");
        page = reply.GetNestedInt("data", "page");
        // AppendAll adds to what is there, so without this the new page would follow the old one.
        invoices.clear();
        reader.AppendAll(DataMember(reply, "invoices"), invoices);
    } else if (result == kEmptyPage) {
        // An empty page is still returned as -90003, so callers have to accept that code beside 0.
        // The outputs then describe an empty result: no rows, total 0, totalPage 0, and page 1
        // rather than 0.
        invoices.clear();
        total = 0;
        totalPage = 0;
        page = 1;
    }
    return result;
}

int CServiceClient::GetPur(int orgId, int uid, int setId, const QString& examineState, const QString& collectionType,
                           int page, int length, QList<InvoiceInfo>& invoices, int& total, int& totalPage,
                           QString& message) {
    CJsonParser reply;
    const QString body = FillBody(
        "orgId=%s&uid=%s&setId=%s&examineState=%s&collectionType=%s&page=%s&length=%s&mome=''&format=json",
        {CodeValue(orgId), CodeValue(uid), CodeValue(setId), CodeValue(examineState), CodeValue(collectionType),
         CodeValue(page), CodeValue(length)});
    if (!PostCall("/invoicepur/getPur", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Here IsSuccess decides whether the list is replaced, not a comparison of result with 0.
    if (IsSuccess(reply)) {
        const InvoiceReader reader(InvoiceSource::Purchase);
        invoices.clear();
        total = reply.GetNestedInt("data", "total");
        totalPage = reply.GetNestedInt("data", "totalPage");
        reader.AppendAll(DataMember(reply, "purs"), invoices);
    } else if (reply.HasMember("data")) {
        // A failure that still carries "data" refreshes the counts while the list keeps its
        // earlier rows, so check the code before showing the two together.
        total = reply.GetNestedInt("data", "total");
        totalPage = reply.GetNestedInt("data", "totalPage");
    }
    return result;
}

// The ids go out as the one text the caller has put together; nothing here splits or counts them.
int CServiceClient::GetInvoicePurById(const QString& ids, QList<InvoiceInfo>& invoices, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("ids=%s&mome=''&format=json", {CodeValue(ids)});
    if (!PostCall("/invoicepur/getInvoicePurById", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result == 0) {
        invoices.clear();
        // For this call "data" is itself the list of invoices, not an object with the list in a
        // member as for GetPur.
        InvoiceReader(InvoiceSource::PurchaseById).AppendAll(Data(reply), invoices);
    }
    return result;
}

// Attachments come back as InvoiceInfo too, read with the Annex source. There is no paging: the
// user's id is the only parameter.
int CServiceClient::GetAnnex(int uid, QList<InvoiceInfo>& annexes, QString& message) {
    CJsonParser reply;
    if (!PostCall("/invoicepur/getAnnex", FillBody("uid=%s&mome=''&format=json", {CodeValue(uid)}), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result == 0) {
        annexes.clear();
        InvoiceReader(InvoiceSource::Annex).AppendAll(Data(reply), annexes);
    }
    return result;
}
