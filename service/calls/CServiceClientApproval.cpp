// The approval chain: the approver's months and forms, a form's approval
// state and history, the verdicts, and the administration of the chain.
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CJsonParser.h>
#include <CServiceClient.h>
#include <ReplyValues.h>

#include <QStringList>

namespace {

// Hands on the reference from MemberOf without a copy, so the object has to outlive whatever is
// read through it.
const Json::Value& Member(const Json::Value& object, const char* key) { return CJsonParser::MemberOf(object, key); }

// Present and not null.
bool HasValue(const Json::Value& object, const char* key) { return !Member(object, key).isNull(); }

// The service's time with its fraction of a second cut off at the last ".".
QString WithoutFraction(const QString& time) {
    // "2024-01-05 10:20:30.0" becomes "2024-01-05 10:20:30"; a text without a dot comes back
    // unchanged.
    const qsizetype dot = time.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? time.left(dot) : time;
}

// Absent members read as 0 or the empty text, so an incomplete record still gives a row. Only the
// submission time is altered on the way.
ApprovalBillRow ReadApprovalRow(const Json::Value& object) {
    ApprovalBillRow row;
    row.billName = TextOf(object, "billName");
    row.bid = IntOf(object, "bid");
    row.userName = TextOf(object, "userName");
    row.uid = IntOf(object, "uid");
    row.approvalStatus = IntOf(object, "approvalStatus");
    row.totalAcount = TextOf(object, "totalAcount");
    row.barcode = TextOf(object, "barcode");
    row.subTime = WithoutFraction(TextOf(object, "subTime"));
    return row;
}

// The reasons per invoice, one line each in ascending order of the names;
// a reason left empty leaves its line break.
QString RefusalLines(const Json::Value& detail) {
    // The detail must be an object or null, since JsonCpp refuses to list the member names of
    // other values; ReadEvent checks this before it calls.
    QString text;
    for (const std::string& name : detail.getMemberNames()) {
        // The break depends on the text gathered so far, so empty reasons ahead of the first
        // filled one leave nothing. With A empty, B "x", C empty and D "y" the result is the line
        // for B, a blank line and the line for D.
        if (!text.isEmpty()) text += QStringLiteral("\r\n");
        // The value is looked up by the raw bytes of the name; only the copy that goes into the
        // text is converted from GBK.
        const QString reason = JsonValueToCString(detail[name]);
        if (!reason.isEmpty())
            text += CAppUtility::GbkStringToCString(QByteArray::fromStdString(name)) + QStringLiteral("：") + reason;
    }
    return text;
}

InvoiceEvent ReadEvent(const Json::Value& object) {
    InvoiceEvent event;
    event.userName = TextOf(object, "userName");
    event.event = TextOf(object, "event");
    // A null or absent time or note leaves the event's own initial value in place, as does a
    // refusal detail that is not an object.
    if (HasValue(object, "time")) event.time = TextOf(object, "time");
    if (HasValue(object, "note")) event.note = TextOf(object, "note");
    const Json::Value& detail = Member(object, "invoiceRefuseDetail");
    if (detail.isObject()) event.invoiceRefuseDetail = RefusalLines(detail);
    return event;
}

// Each call creates a separate user object held by a shared pointer, so the list in UsersPool and
// later holders refer to the same record.
std::shared_ptr<CTreeUserData> ReadPoolUser(const Json::Value& object) {
    std::shared_ptr<CTreeUserData> user = CTreeUserData::Create();
    user->uid = IntOf(object, "uid");
    user->orgId = IntOf(object, "orgId");
    user->depId = IntOf(object, "depId");
    user->rank = IntOf(object, "rank");
    user->leaderId = IntOf(object, "leaderId");
    user->level = IntOf(object, "level");
    user->name = TextOf(object, "name");
    user->orgName = TextOf(object, "orgName");
    user->deptName = TextOf(object, "deptName");
    user->mobile = TextOf(object, "mobile");
    // Stored as the number 1 or 0, not as a bool.
    user->treeNode = FlagOf(object, "treeNode");
    return user;
}

// The ids 3, 7 and 12 give "3,7,12", with no comma at the end; an empty list gives the empty text.
QString JoinedIds(const QList<int>& ids) {
    QStringList texts;
    for (int id : ids) texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

}  // namespace

// Months are added behind those already in the list, so a caller who wants only this answer must
// pass an empty one. A failed call returns -1 and adds nothing.
int CServiceClient::GetApprovalTimeNode(QList<ApprovalTimeNode>& months, const QString& billName, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("billName=%s&mome=''&format=json", {CodeValue(billName)});
    if (!PostCall("/approvalUser/getApprovalTimeNode", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // The result is not tested here: the elements of a data array are taken even from a reply with
    // a non-zero result, and a missing array simply gives no rounds.
    for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) {
        ApprovalTimeNode month;
        month.timeNode = TextOf(object, "timeNode");
        month.wait = IntOf(object, "wait");
        months.append(month);
    }
    return result;
}

// The page goes both ways: its value on entry is the page asked for, and on return it holds the
// page the reply names. Rows are added to the list without clearing it, so that successive pages
// can be collected in one list.
int CServiceClient::GetMyApprovalData(const QString& billSubMonth, const QString& billName,
                                      const QString& reimUserName, int approvalStatus, const QString& subTime,
                                      int length, int& page, int& total, int& totalPage, QList<ApprovalBillRow>& rows,
                                      QString& message) {
    CJsonParser reply;
    const QString body = FillBody(
        "billSubMonth=%s&billName=%s&reimUserName=%s&approvalStatus=%s&subTime=%s&page=%s&length=%s"
        "&mome=''&format=json",
        {CodeValue(billSubMonth), CodeValue(billName), CodeValue(reimUserName), CodeValue(approvalStatus),
         CodeValue(subTime), CodeValue(page), CodeValue(length)});
    if (!PostCall("/approvalUser/getMyApprovalData", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // The local copy keeps the data alive while the loop below walks the array inside it.
    const Json::Value data = reply.GetValue("data");
    // All three counters are overwritten whatever the result, and become 0 when the reply has no
    // data object, so a caller must check the result before using the page for a next request.
    // Only a failed call leaves them as they were.
    totalPage = IntOf(data, "totalPage");
    total = IntOf(data, "total");
    page = IntOf(data, "page");
    for (const Json::Value& object : ArrayOf(data, "resultList")) rows.append(ReadApprovalRow(object));
    return result;
}

int CServiceClient::GetInvoiceStatus(int bid, int& status, QString& message) {
    CJsonParser reply;
    if (!PostCall("/approvalUser/getInvoiceStatus", FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)}), reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    // The status is written even when the result is not 0, so it means something only together
    // with a result of 0.
    status = reply.GetInt("data");
    return result;
}

int CServiceClient::ApprovalDetailInfo(int bid, QList<InvoiceEvent>& events, QString& message) {
    CJsonParser reply;
    const QString body = FillBody("bid=%s&mome=''&format=json", {CodeValue(bid)});
    if (!PostCall("/approvalUser/approvalDetailInfo", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Events keep the order of the reply and are added behind those already in the list, again
    // without a test of the result.
    for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) events.append(ReadEvent(object));
    return result;
}

// The approver's comment is sent as "msg", the same key that Refuse uses for its reason; the
// message argument is only for the answer.
int CServiceClient::Agree(int bid, const QString& comment, QString& message) {
    return PostForResult("/approvalUser/agree",
                         FillBody("bid=%s&msg=%s&mome=''&format=json", {CodeValue(bid), CodeValue(comment)}), message);
}

int CServiceClient::Refuse(int bid, const QString& reason, QString& message) {
    return PostForResult("/approvalUser/refuse",
                         FillBody("bid=%s&msg=%s&mome=''&format=json", {CodeValue(bid), CodeValue(reason)}), message);
}

// All the users go out in one request, their ids joined by commas into a single value, and share
// the one leader and level given here.
int CServiceClient::SetLeaderIdAndlevel(const QList<int>& userIds, int newUid, int oldUid, int leaderId, int level,
                                        QString& message) {
    const QString body =
        FillBody("userIds=%s&newUid=%s&oldUid=%s&leaderId=%s&level=%s&mome=''&format=json",
                 {CodeValue(JoinedIds(userIds)), CodeValue(newUid), CodeValue(oldUid), CodeValue(leaderId),
                  CodeValue(level)});
    return PostForResult("/approvalUser/setLeaderIdAndlevel", body, message);
}

// The set id comes from the global configuration and not from the caller, so the configuration has
// to hold the intended set before this is called.
int CServiceClient::StartApproval(int status, int treasurerBillAutoAdopt, QString& message) {
    const QString body =
        FillBody("setId=%s&status=%s&treasurerBillAutoAdopt=%s&mome=''&format=json",
                 {CodeValue(g_AppConfig.InvoiceSetup.setId), CodeValue(status), CodeValue(treasurerBillAutoAdopt)});
    return PostForResult("/approvalUser/startApproval", body, message);
}

int CServiceClient::UsersPool(QList<std::shared_ptr<CTreeUserData>>& users, QString& message) {
    CJsonParser reply;
    if (!PostCall("/approvalUser/usersPool", FillBody(kBareTail, {}), reply, message)) return -1;
    const int result = ResultOf(reply, message);
    // Unlike the other lists of the approval calls, this one is filled only when the result is 0,
    // so a refused request leaves it unchanged.
    if (result == 0)
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) users.append(ReadPoolUser(object));
    return result;
}
