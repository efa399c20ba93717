"""The approval chain: the approver's months and forms, a form's approval
state and history, agree and refuse, and the administration of the chain.

The chain is kept in data["approvalChain"]: per user id the user's direct
approver ("leaderId": -1 the top approver, 0 outside the chain), the level
(how many approvers up the chain see the user's forms) and a rank. Members
missing there are outside the chain. The organisation's switches are
data["approvalSwitches"].
"""

from handlers.account import fail, ok, signed_in
from handlers.directory import find_company, find_department, organisation_of
from handlers.forms import (NO_FORM, WAITING_FOR_ME, agree, all_forms, approver_status, chain_entry, current_approver,
                            find_form, find_user, parse_ids, pending_steps, refuse)

NOT_APPROVER = (31007, "当前用户不是该报销单的审批人")
ALL_STATES = -2


def approver_rows(data, user):
    """The forms that reached the approver, with the approver's status."""
    rows = []
    for form in all_forms(data):
        status = approver_status(form, user["uid"])
        if status:
            rows.append((form, status))
    return rows


def sub_month(form):
    return form["approval"]["subTime"][:7]


@signed_in
def get_approval_time_node(request, data, user):
    name = request.text("billName")
    months = {}
    for form, status in approver_rows(data, user):
        if name in form["billName"]:
            months[sub_month(form)] = months.get(sub_month(form), 0) + (status == WAITING_FOR_ME)
    return ok([{"timeNode": month, "wait": waiting} for month, waiting in sorted(months.items(), reverse=True)])


def reply_row(form, status):
    # The service's time carries a tenth of a second.
    return {"billName": form["billName"], "bid": form["bid"], "userName": form["userName"], "uid": form["uid"],
            "approvalStatus": status, "totalAcount": form["totalAcount"], "barcode": form["barcode"],
            "subTime": form["approval"]["subTime"] + ".0"}


@signed_in
def get_my_approval_data(request, data, user):
    month, name, claimant = request.text("billSubMonth"), request.text("billName"), request.text("reimUserName")
    wanted, day = request.int("approvalStatus"), request.text("subTime")
    page, length = request.int("page"), request.int("length")
    rows = [reply_row(form, status) for form, status in approver_rows(data, user)
            if sub_month(form).startswith(month) and name in form["billName"] and claimant in form["userName"]
            and wanted in (ALL_STATES, status) and form["approval"]["subTime"].startswith(day)]
    rows.sort(key=lambda row: row["subTime"], reverse=True)
    if length < 1:  # every row at once
        return ok({"totalPage": 1, "total": len(rows), "page": 1, "resultList": rows})
    page = max(page, 1)  # page 0 asks for the first page
    pages = (len(rows) + length - 1) // length
    return ok({"totalPage": pages, "total": len(rows), "page": page,
               "resultList": rows[(page - 1) * length:page * length]})


@signed_in
def get_invoice_status(request, data, user):
    form = find_form(data, request.int("bid"))
    if form is None:
        return fail(*NO_FORM)
    return ok(approver_status(form, user["uid"]))


def reply_step(stored):
    reply = {key: stored[key] for key in ("userName", "event", "note", "time")}
    reply["invoiceRefuseDetail"] = stored["invoiceRefuseDetail"]
    return reply


@signed_in
def approval_detail_info(request, data, _user):
    form = find_form(data, request.int("bid"))
    if form is None:
        return fail(*NO_FORM)
    return ok([reply_step(stored) for stored in form["history"] + pending_steps(data, form)])


def decide(verdict):
    @signed_in
    def run(request, data, user):
        form, note = find_form(data, request.int("bid")), request.text("msg")
        if form is None:
            return fail(*NO_FORM)
        if current_approver(form) != user["uid"]:
            return fail(*NOT_APPROVER)
        verdict(data, form, user, note)
        return ok()
    return run


@signed_in
def set_leader_id_and_level(request, data, _user):
    user_ids = parse_ids(request.text("userIds"))
    new_uid, old_uid = request.int("newUid"), request.int("oldUid")
    leader, level = request.int("leaderId"), request.int("level")
    if user_ids is None or any(find_user(data, uid) is None for uid in user_ids):
        return fail(31009, "用户不存在")
    if user_ids:
        return place_members(data, user_ids, leader, level)
    if find_user(data, new_uid) is None or find_user(data, old_uid) is None:
        return fail(31009, "用户不存在")
    return replace_member(data, new_uid, old_uid)


def place_members(data, user_ids, leader, level):
    if leader in user_ids:
        return fail(31008, "审批人与被审批人不能为同一人")
    if leader > 0 and find_user(data, leader) is None:
        return fail(31009, "用户不存在")
    chain = data.setdefault("approvalChain", {})
    if leader == -1:
        for entry in chain.values():  # one top approver at a time
            if entry["leaderId"] == -1:
                entry.update(leaderId=0, level=0)
    for uid in user_ids:
        chain[str(uid)] = dict(chain_entry(data, uid), leaderId=leader, level=level)
    return ok()


def replace_member(data, new_uid, old_uid):
    """The new member takes the old one's place: its approver, its level and
    its subordinates; the old member leaves the chain."""
    if new_uid == old_uid:
        return fail(31008, "审批人与被审批人不能为同一人")
    chain = data.setdefault("approvalChain", {})
    old = chain_entry(data, old_uid)
    for uid, entry in chain.items():
        if entry["leaderId"] == old_uid and uid != str(new_uid):
            entry["leaderId"] = new_uid
    chain[str(new_uid)] = dict(chain_entry(data, new_uid), leaderId=old["leaderId"], level=old["level"])
    chain[str(old_uid)] = dict(old, leaderId=0, level=0)
    return ok()


@signed_in
def start_approval_switch(request, data, _user):
    set_id, status, exemption = request.int("setId"), request.int("status"), request.int("treasurerBillAutoAdopt")
    if not any(company["setId"] == set_id for company in data["companies"]):
        return fail(31018, "公司设置不存在")
    data["approvalSwitches"] = {"approvalProcess": bool(status), "treasurerBillAutoAdopt": bool(exemption)}
    return ok()


def in_tree(data, uid):
    """The member's approvers lead up to the top approver."""
    seen = set()
    while uid not in seen:
        seen.add(uid)
        leader = chain_entry(data, uid)["leaderId"]
        if leader == -1:
            return True
        if leader <= 0:
            return False
        uid = leader
    return False


def reply_member(data, user):
    entry = chain_entry(data, user["uid"])
    company = find_company(data, user["orgId"])
    department = find_department(data, user["orgId"], user["department"])
    return {"uid": user["uid"], "orgId": user["orgId"], "name": user["name"],
            "orgName": company["orgName"] if company else "", "depId": department["depId"] if department else 0,
            "deptName": user["department"], "rank": entry["rank"], "leaderId": entry["leaderId"],
            "level": entry["level"], "mobile": user["mobile"], "treeNode": in_tree(data, user["uid"])}


@signed_in
def users_pool(_request, data, user):
    companies = [company["orgId"] for company in organisation_of(data, user["orgId"])]
    return ok([reply_member(data, member) for member in data["users"] if member["orgId"] in companies])


def register(router):
    router.update({
        "/approvalUser/getApprovalTimeNode": get_approval_time_node,
        "/approvalUser/getMyApprovalData": get_my_approval_data,
        "/approvalUser/getInvoiceStatus": get_invoice_status,
        "/approvalUser/approvalDetailInfo": approval_detail_info,
        "/approvalUser/agree": decide(agree),
        "/approvalUser/refuse": decide(refuse),
        "/approvalUser/setLeaderIdAndlevel": set_leader_id_and_level,
        "/approvalUser/startApproval": start_approval_switch,
        "/approvalUser/usersPool": users_pool,
    })
