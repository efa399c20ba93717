// The trees of time that the work areas show: the ledger by company, month
// and day, the finance review by company and month with the forms of a month
// or of a name, and the user's own forms by month.
#include <CAppUtility.h>
#include <CJsonParser.h>
#include <CServiceClient.h>
#include <ReplyValues.h>

#include <exception>

namespace {

TimeNode NewNode(int year, int month) {
    TimeNode node;
    node.yeared = year;
    node.monthed = month;
    return node;
}

// A day joins the company's last node only when that node is of the same
// month: rows of one month that do not follow each other make two nodes.
void AddLedgerDay(QMap<int, QList<TimeNode>>& tree, int orgId, int year, int month, int day) {
    QList<TimeNode>& nodes = tree[orgId];
    if (nodes.isEmpty() || nodes.last().yeared != year || nodes.last().monthed != month)
        nodes.append(NewNode(year, month));
    nodes.last().children.append(day);
}

ReimburseBillInfo ReadTreeEntry(const Json::Value& object) {
    ReimburseBillInfo form;
    form.bid = IntOf(object, "bid");
    form.billName = TextOf(object, "timeLinked");
    const Json::Value& kind = CJsonParser::MemberOf(object, "reimbursementType");
    form.reimbursementType = IntOf(kind, "value");
    form.reimbursementTypeDesc = TextOf(kind, "description");
    form.orgId = IntOf(object, "orgId");
    form.reimbursementState = IntOf(CJsonParser::MemberOf(object, "reimbursementState"), "val");
    return form;
}

// Forms of one company and month share the first group of their label, also
// when they do not follow each other in the reply.
void AddToGroup(QList<BillGroup>& groups, const QString& label, const ReimburseBillInfo& form) {
    for (BillGroup& group : groups) {
        if (group.label != label) continue;
        group.bills.append(form);
        return;
    }
    groups.append(BillGroup{label, {form}});
}

}  // namespace

int CServiceClient::GetSysTimeNode(int orgId, QMap<int, QList<TimeNode>>& tree) {
    CJsonParser reply;
    if (!PostCall("/invoices/getSysTimeNode", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}), reply))
        return -1;
    const int result = CodeOf(reply);
    if (result != 0) return result;
    // A reading that runs out of memory keeps the days added so far.
    try {
        for (const Json::Value& row : ArrayOf(reply.GetRoot(), "data"))
            AddLedgerDay(tree, IntOf(row, "orgId"), IntOf(row, "yeared"), IntOf(row, "monthed"), IntOf(row, "dayed"));
    } catch (const std::exception&) {
    }
    return result;
}

int CServiceClient::GetBillTimeNode(int orgId, QMap<int, QList<TimeNode>>& tree, QString& message) {
    tree.clear();
    CJsonParser reply;
    if (!PostCall("/reimbillManage/getBillTimeNode", FillBody("orgId=%s&mome=''&format=json", {CodeValue(orgId)}),
                  reply, message))
        return -1;
    const int result = ResultOf(reply, message);
    if (!IsSuccess(reply)) return result;
    for (const Json::Value& row : ArrayOf(reply.GetRoot(), "data")) {
        TimeNode node = NewNode(IntOf(row, "yeared"), IntOf(row, "monthed"));
        node.count = IntOf(row, "count");
        tree[IntOf(row, "orgId")].append(node);
    }
    return result;
}

int CServiceClient::GetBillTimeNodeDetail(int orgId, const QString& year, const QString& month,
                                          QList<ReimburseBillInfo>& forms) {
    CJsonParser reply;
    const QString body =
        FillBody("orgId=%s&year=%s&month=%s&mome=''&format=json", {CodeValue(orgId), CodeValue(year), CodeValue(month)});
    if (!PostCall("/reimbillManage/getBillTimeNodeDetail", body, reply)) return -1;
    if (IsSuccess(reply))
        for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) forms.append(ReadTreeEntry(object));
    return CodeOf(reply);
}

int CServiceClient::GetBillByBillName(int orgId, const QString& billName, QMap<int, QList<BillGroup>>& groups,
                                      QString& message) {
    CJsonParser reply;
    const QString body = FillBody("orgId=%s&billName=%s&mome=''&format=json", {CodeValue(orgId), CodeValue(billName)});
    if (!PostCall("/reimbillManage/getBillByBillName", body, reply, message)) return -1;
    const int result = ResultOf(reply, message);
    if (result != 0) return result;
    for (const Json::Value& object : ArrayOf(reply.GetRoot(), "data")) {
        const ReimburseBillInfo form = ReadTreeEntry(object);
        const QString label = QStringLiteral("%1-%2").arg(IntOf(object, "yeared")).arg(IntOf(object, "monthed"));
        AddToGroup(groups[form.orgId], label, form);
    }
    return result;
}

int CServiceClient::GetTimeNode(int uid, QString& months, QMap<QString, int>& monthStates) {
    monthStates.clear();
    CJsonParser reply;
    if (!PostCall("/invoicereim/getTimeNode", FillBody("uid=%s&mome=''&format=json", {CodeValue(uid)}), reply))
        return -1;
    if (IsSuccess(reply)) {
        months = reply.GetNestedString("data", "timeLinked");
        const Json::Value states = reply.GetNestedValue("data", "timeLinkedState");
        if (states.isObject())
            for (const std::string& name : states.getMemberNames())
                monthStates.insert(CAppUtility::GbkStringToCString(QByteArray::fromStdString(name)),
                                   IntOf(states[name], "val"));
    }
    return CodeOf(reply);
}
