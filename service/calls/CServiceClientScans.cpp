// The scanned paper invoices of a form in the scan-and-compare review.
#include <CJsonParser.h>
#include <CServiceClient.h>

namespace {

// Fetches the scanned pages of a form, reports whether expected batches are among them, and sends
// corrections and deletions of scans. GetInvoiceScan turns the reply into rows with ReadScanRow,
// checks the batch numbers over all of them and only then leaves out the rows whose repetitive
// value equals this constant. The small readers before it go through CJsonParser::MemberOf, so the
// row code names only keys.
constexpr int kRepeatedScan = 1;

QString TextOf(const Json::Value& object, const char* key) { return JsonValueToCString(CJsonParser::MemberOf(object, key)); }

int IntOf(const Json::Value& object, const char* key) { return CJsonParser::ToInt(CJsonParser::MemberOf(object, key)); }

// Reads a number one object further down: for {"annexType": {"value": 3}}, the keys "annexType"
// and "value" give 3.
int NestedIntOf(const Json::Value& object, const char* key, const char* inner) {
    return CJsonParser::ToInt(CJsonParser::MemberOf(CJsonParser::MemberOf(object, key), inner));
}

QString NestedTextOf(const Json::Value& object, const char* key, const char* inner) {
    return JsonValueToCString(CJsonParser::MemberOf(CJsonParser::MemberOf(object, key), inner));
}

// JsonCpp's isMember may be called only on an object or null, so the type is tested first.
bool Has(const Json::Value& object, const char* key) { return object.isObject() && object.isMember(key); }

ScanCheckRow ReadScanRow(const Json::Value& item) {
    ScanCheckRow row;
    row.scanId = IntOf(item, "scanId");
    row.invoiceCode = TextOf(item, "invoiceCode");
    row.invoiceNumber = TextOf(item, "invoiceNumber");
    row.totalAmount = TextOf(item, "totalAmount");
    row.amountTax = TextOf(item, "amountTax");
    row.billingDate = TextOf(item, "billingDate");
    row.salesName = TextOf(item, "salesName");
    row.createTime = TextOf(item, "createTime");
    row.annexTypeDesc = NestedTextOf(item, "annexType", "description");
    row.annexType = NestedIntOf(item, "annexType", "value");
    row.imgPath = TextOf(item, "imgPath");
    row.costType = TextOf(item, "costType");
    row.name = TextOf(item, "name");
    row.invoiceTypeDesc = NestedTextOf(item, "invoiceType", "description");
    row.invoiceType = NestedIntOf(item, "invoiceType", "value");
    row.angle = IntOf(item, "angle");
    // The number of this state sits under "val", while annexType and invoiceType keep theirs under
    // "value".
    row.examineState = NestedIntOf(item, "examineState", "val");
    row.examineStateDesc = NestedTextOf(item, "examineState", "description");
    row.bid = IntOf(item, "bid");
    row.reimbId = IntOf(item, "reimbId");
    row.printNumber = TextOf(item, "printNumber");
    // Any nonzero number counts as manual; UpdateInvoiceScan sends the flag back as 1 or 0.
    row.manual = IntOf(item, "manual") != 0;
    // -1 marks a reply without the member, which keeps it apart from a real 0.
    row.totalInvoice = Has(item, "totalInvoice") ? IntOf(item, "totalInvoice") : -1;
    row.batchNo = TextOf(item, "batchNo");
    row.repetitive = IntOf(item, "repetitive");
    return row;
}

// Batch numbers are compared as exact text, including case.
bool HasBatch(const QList<ScanCheckRow>& rows, const QString& batchNo) {
    for (const ScanCheckRow& row : rows)
        if (row.batchNo == batchNo) return true;
    return false;
}

}  // namespace

// The flag allBatchesArrived is only ever set to 0 here, never to 1, so the caller must set it
// before the call. With no batchNos it stays as given.
int CServiceClient::GetInvoiceScan(int bid, QList<ScanCheckRow>& rows, int& allBatchesArrived,
                                   const QStringList& batchNos) {
    rows.clear();
    CJsonParser reply;
    if (!PostCall("/invoiceScan/getInvoiceScan", FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)}), reply))
        return -1;
    const int result = CodeOf(reply);
    const Json::Value items = reply.GetValue("data");
    // A null "data" counts as an empty list and goes on, so that expected batches are still
    // reported as not arrived. Other kinds of value end the call with no rows and the flag
    // untouched.
    if (result != 0 || !(items.isArray() || items.isNull())) return result;

    QList<ScanCheckRow> received;
    for (const Json::Value& item : items) received.append(ReadScanRow(item));
    // The check runs before repeated scans are dropped, so a batch made up only of repeats has
    // arrived. With batch A normal and batch B repeated, asking for A and B leaves the flag alone
    // and rows holds only A; asking for C as well sets it to 0.
    for (const QString& batchNo : batchNos) {
        if (!HasBatch(received, batchNo)) {
            allBatchesArrived = 0;
            break;
        }
    }
    for (const ScanCheckRow& row : received)
        if (row.repetitive != kRepeatedScan) rows.append(row);
    return result;
}

// Only scanId, reimbId and manual are sent; changes to the row's other fields do not reach the
// service.
int CServiceClient::UpdateInvoiceScan(const ScanCheckRow& row, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("scanId=%s&reimbId=%s&manual=%s&mome=''&format=json",
                                  {CodeValue(row.scanId), CodeValue(row.reimbId), CodeValue(row.manual ? 1 : 0)});
    if (!PostCall("/invoiceScan/updateInvoiceScan", body, reply, message)) return -1;
    return ResultOf(reply, message);
}

// The scan ids travel under the key "invIds".
int CServiceClient::DeleteScan(const QString& scanIds, QString& message, const QString& bid) {
    CJsonParser reply;
    const QString body = FillBody("invIds=%s&bid=%s&mome=''&format=json", {CodeValue(scanIds), CodeValue(bid)});
    if (!PostCall("/invoiceScan/deleteScan", body, reply, message)) return -1;
    return ResultOf(reply, message);
}
