// Commands on the company's ledger invoices: verifying again, pushing, the
// SMS-guarded deletes and the form that holds an invoice.
#include <CJsonParser.h>
#include <CServiceClient.h>

#include <QStringList>

namespace {

// Sends commands on ledger invoices and reads back the few values that later steps need. The
// guarded deletes rest on a chain of calls: GetMobile gives a company's phone, GetInvMobileCode
// takes a phone and gives a session, CheckMobileCode sends that session with the code typed in,
// and both deletes send code and session once more. Commands that need only a code and message go
// through PostForResult, while calls that return data parse the reply themselves. JoinIds writes
// id lists as comma-separated text, so 4 and 7 become "4,7".
QString JoinIds(const QList<int>& ids) {
    QStringList texts;
    for (int id : ids) texts.append(QString::number(id));
    return texts.join(',');
}

// The members of a form reference and the labels its rows go under.
constexpr struct {
    // The key in the reply's "data"; GetInvToReimbill also compares it to pick out billName and
    // userName.
    const char* member;
    // The key of the row in the caller's map, so two entries with the same label would overwrite
    // each other.
    const char* label;
} kFormRows[] = {
    {"billName", "报销单名称"}, {"billTime", "报销日期"}, {"userName", "报销人"}, {"subName", "录入人"},
    {"operator", "审核人"},     {"orgName", "公司名称"},  {"department", "部门名称"},
};

}  // namespace

int CServiceClient::VerInvoicesMgt(const QList<int>& invIds, int orgId, QString& message) {
    const QString body =
        FillBody("invIds=%s&orgId=%s&mome=''&format=json", {CodeValue(JoinIds(invIds)), CodeValue(orgId)});
    return PostForResult("/invoices/verInvoicesMgt", body, message);
}

int CServiceClient::InvoicePushData(const QList<int>& invIds, int isAsync, QString& message) {
    const QString body = FillBody("invoiceIds=%s&strIsAsync64=%s&mome=''&format=json",
                                  {CodeValue(JoinIds(invIds)), CodeValue(isAsync)});
    return PostForResult("invoices/invoicePushData", body, message);
}

// The phone is written only on code 0; otherwise the caller's text stays.
int CServiceClient::GetMobile(int orgId, QString& phone, QString& message) {
    CJsonParser reply;
    if (!PostCall("/invoices/getMobile", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    if (result == 0) phone = reply.GetNestedString("data", "mobile");
    return result;
}

// The caller has to keep the session, since the check and the deletes take it as a parameter and
// nothing is stored here.
int CServiceClient::GetInvMobileCode(int uid, const QString& phone, QString& session, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("uid=%s&mobile=%s&mome=''&format=json", {CodeValue(uid), CodeValue(phone)});
    if (!PostCall("/invoices/getMobileCode", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result == 0) session = reply.GetNestedString("data", "session");
    return result;
}

int CServiceClient::CheckMobileCode(const QString& session, const QString& mobileCode, int& seconds,
                                    QString& message) {
    CJsonParser reply;
    const QString body =
        FillBody("session=%s&mobileCode=%s&mome=''&format=json", {CodeValue(session), CodeValue(mobileCode)});
    if (!PostCall("/invoices/checkMobileCode", body, reply, message)) return -1;
    // Written before the code is judged, so seconds changes on a refused code as well. Only a
    // failed PostCall leaves it alone.
    seconds = reply.GetInt("data");
    return ResultOf(reply, message);
}

// The code and session are sent again even after CheckMobileCode, because the delete request
// carries its own proof.
int CServiceClient::DeleteInvoices(int uid, const QList<int>& invIds, const QString& mobileCode,
                                   const QString& session, QString& message) {
    const QString body = FillBody("uid=%s&invIds=%s&mobileCode=%s&session=%s&mome=''&format=json",
                                  {CodeValue(uid), CodeValue(JoinIds(invIds)), CodeValue(mobileCode),
                                   CodeValue(session)});
    return PostForResult("/invoices/deleteInvoices", body, message);
}

// Deletes by company and date instead of by ids. How much is deleted depends on the year, month
// and day texts, which go out as the caller gives them.
int CServiceClient::DelInvByTimenode(int uid, int orgId, const QString& year, const QString& month,
                                     const QString& day, const QString& mobileCode, const QString& session,
                                     QString& message) {
    const QString body =
        FillBody("uid=%s&orgId=%s&year=%s&month=%s&day=%s&mobileCode=%s&session=%s&mome=''&format=json",
                 {CodeValue(uid), CodeValue(orgId), CodeValue(year), CodeValue(month), CodeValue(day),
                  CodeValue(mobileCode), CodeValue(session)});
    return PostForResult("/invoices/delInvByTimenode", body, message);
}

// The bid, billName and userName outputs change only when the reply holds them, so callers should
// set them to a known value first.
int CServiceClient::GetInvToReimbill(int invId, int& bid, QString& billName, QString& userName,
                                     QMap<QString, QString>& rows, QString& message) {
    CJsonParser reply;
    if (!PostCall("/invoices/getInvToReimbill", FillBody("vid=%s&mome=''&format=json", {CodeValue(invId)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    if (result != 0) return result;
    // Cleared only after code 0: a failed call keeps the earlier rows, while code 0 without an
    // object in "data" gives an empty map.
    rows.clear();
    const Json::Value data = reply.GetValue("data");
    if (!data.isObject()) return result;
    if (data.isMember("bid")) bid = CJsonParser::ToInt(data["bid"]);
    // Members that the reply lacks get no row. A reply with only billName "Trip" and orgName
    // "North" gives two rows, sets billName to "Trip" and leaves userName as it was.
    for (const auto& row : kFormRows) {
        if (!data.isMember(row.member)) continue;
        const QString value = JsonValueToCString(data[row.member]);
        // QMap keeps its keys sorted, so the rows come out in label order and not in the order of
        // kFormRows.
        rows.insert(QString::fromUtf8(row.label), value);
        // qstrcmp compares the characters; == on two char pointers would compare addresses.
        if (qstrcmp(row.member, "billName") == 0) billName = value;
        if (qstrcmp(row.member, "userName") == 0) userName = value;
    }
    return result;
}
