"""Reimbursement forms: the store of forms and their invoices, the way a form
travels through approval and review, and the queries of forms.

A form is kept in data["forms"] with its state as a number (1 not submitted,
2 in approval or waiting for review, 3 rejected, 4 passed), its summary as
the JSON text the client sent, its approval run and its history. The
invoices of forms, attachment records (type 101) included, are kept in
data["formInvoices"] in the record format of invoice_records (the uploads
and the verification add them there), each naming its form by "bid", with
the members only form invoices have: their state in the form
("reimbursementState", numbered like the form's), the rejection reasons and
the travel lines. A bound attachment names the invoice it belongs to in its
own "annexid"; the invoice lists its attachments in its "annexid". The demo
forms are seeded from seeds/forms.json.

Approval: when the organisation's approval flow is on, a submitted form
passes the claimant's approvers one after the other, as many as the
claimant's level in data["approvalChain"] reaches up the chain; then, or at
once when there is none, it waits for the finance review.

The replies give each form and invoice the shape the service gives it: the
classifications as small objects, "billInfo" and the invoices' "allopatry"
as JSON texts.
"""

import copy
import json

import invoice_records as records
from handlers.account import fail, ok, signed_in
from handlers.directory import now_text
from handlers.templates import FORM_KINDS

NOT_SUBMITTED, IN_PROGRESS, REJECTED, PASSED = 1, 2, 3, 4
FORM_STATES = {NOT_SUBMITTED: "未提交", IN_PROGRESS: "审核中", REJECTED: "已驳回", PASSED: "已通过"}
INVOICE_STATES = {NOT_SUBMITTED: "未提交", IN_PROGRESS: "已提交", REJECTED: "已驳回", PASSED: "已通过"}
ATTACHMENT = records.ATTACHMENT

# The approver's view of a form: waiting for the approver, passed, refused.
WAITING_FOR_ME, PASSED_BY_ME, REFUSED_BY_ME = 1, 2, -1

NO_FORM = (31001, "报销单不存在")
NOT_EDITABLE = (31002, "报销单当前状态不能修改")
BAD_JSON = (31003, "数据格式错误")
NO_INVOICE = (31005, "发票不存在")
NOT_YOURS = (31013, "无权操作该报销单")


def json_text(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def valid_json_text(text):
    """Empty texts are accepted as they stand; any other text must be JSON."""
    if not text:
        return True
    try:
        json.loads(text)
    except ValueError:
        return False
    return True


def parse_ids(text):
    """Decimal ids joined with ","; None when a piece is not a number."""
    pieces = [piece.strip() for piece in text.split(",") if piece.strip()]
    return [int(piece) for piece in pieces] if all(piece.isdigit() for piece in pieces) else None


def classified(value, table, number_key="value"):
    return {number_key: value, "description": table.get(value, "")}


# ---- the store ----------------------------------------------------------

# What a record holds when the seed or the command that made it leaves a
# member out. Form invoices are kept in the records' format of
# invoice_records; these are the members only forms use.
FORM_DEFAULTS = {
    "vid": 1, "billType": "", "billTypeId": 0, "examineCount": 0, "createTime": "", "examineTime": "",
    "state": NOT_SUBMITTED, "operatorId": 0, "operator": "", "errorInfo": "", "subsidy": None, "openingBank": "",
    "accountNo": "", "payee": "", "otherInfo": "", "totalAcount": "", "totalAcountCn": "", "billInfo": "",
    "payeeSwitch": False, "approvalSignature": False, "barcode": "", "barpath": "", "voucherNo": "", "invSum": 0,
    "approval": None, "inReview": False, "history": [],
}
INVOICE_DEFAULTS = {
    "invoiceType": 0, "invoiceNumber": "", "annexid": "", "val": {}, "reimbursementState": NOT_SUBMITTED,
    "costType": "", "cause": "", "trueAmount": "", "rejectInfo": "", "rejectInfoOld": "", "pushState": 0,
    "allopatry": [],
}


def completed(records, defaults):
    for record in records:
        for key, value in defaults.items():
            record.setdefault(key, copy.deepcopy(value))
    return records


def all_forms(data):
    return completed(data.setdefault("forms", []), FORM_DEFAULTS)


def all_invoices(data):
    return completed(data.setdefault("formInvoices", []), INVOICE_DEFAULTS)


def new_record(defaults, fields):
    return dict(copy.deepcopy(defaults), **fields)


def recognised_invoices(data, bid):
    """The form's invoices, uploaded pictures recognised once they are due."""
    records.recognise_due(data, all_invoices(data))
    return form_invoices(data, bid)


def find_form(data, bid):
    return next((form for form in all_forms(data) if form["bid"] == bid), None)


def form_invoices(data, bid):
    return [invoice for invoice in all_invoices(data) if invoice["bid"] == bid]


def claimed_invoices(data, bid):
    """The form's invoices without its attachment records."""
    return [invoice for invoice in form_invoices(data, bid) if invoice["invoiceType"] != ATTACHMENT]


def find_form_invoice(data, reimb_id):
    return next((invoice for invoice in all_invoices(data) if invoice["id"] == reimb_id), None)


def find_user(data, uid):
    return next((user for user in data["users"] if user["uid"] == uid), None)


def owns(user, form):
    return user["uid"] in (form["uid"], form["subId"])


def editable(form):
    return form["state"] in (NOT_SUBMITTED, REJECTED)


def own_form(data, user, bid, need_editable=True):
    """The user's form and None, or None and the failure to reply."""
    form = find_form(data, bid)
    if form is None:
        return None, fail(*NO_FORM)
    if not owns(user, form):
        return None, fail(*NOT_YOURS)
    if need_editable and not editable(form):
        return None, fail(*NOT_EDITABLE)
    return form, None


def month_label(form):
    return f"{int(form['year'])}-{int(form['month'])}"


def months_newest_first(forms):
    labels = {month_label(form): (int(form["year"]), int(form["month"])) for form in forms}
    return sorted(labels, key=labels.get, reverse=True)


def is_reviewer(user):
    return user["userRole"] != "员工权限"


def remove_invoice(data, invoice):
    """Removes the record and its id from the attachment lists of its form."""
    data["formInvoices"].remove(invoice)
    text = str(invoice["id"])
    for other in form_invoices(data, invoice["bid"]):
        pieces = other["annexid"].split(",") if other["annexid"] else []
        if text in pieces:
            other["annexid"] = ",".join(piece for piece in pieces if piece != text)


def set_invoice_states(data, bid, state):
    for invoice in claimed_invoices(data, bid):
        invoice["reimbursementState"] = state


# ---- approval and review ------------------------------------------------

def chain_entry(data, uid):
    return data.setdefault("approvalChain", {}).get(str(uid), {"leaderId": 0, "level": 0, "rank": 0})


def approvers_of(data, uid):
    """The claimant's approvers, nearest first, as far as the claimant's level
    reaches; the chain ends early at the top approver or a broken link."""
    approvers, current = [], uid
    for _ in range(chain_entry(data, uid)["level"]):
        leader = chain_entry(data, current)["leaderId"]
        if leader <= 0 or find_user(data, leader) is None or leader == uid or leader in approvers:
            break
        approvers.append(leader)
        current = leader
    return approvers


def step(name, event, note="", refused=None):
    return {"userName": name, "event": event, "note": note, "time": now_text(), "invoiceRefuseDetail": refused}


def start_approval(data, form):
    form["history"].append(step(form["userName"], "发起审批"))
    flow_on = data.get("approvalSwitches", {}).get("approvalProcess", False)
    approvers = approvers_of(data, form["uid"]) if flow_on else []
    form["approval"] = {"approvers": approvers, "current": 0, "decisions": {}, "subTime": now_text()}
    form["inReview"] = not approvers


def current_approver(form):
    approval = form["approval"]
    if form["state"] != IN_PROGRESS or approval is None or approval["current"] >= len(approval["approvers"]):
        return None
    return approval["approvers"][approval["current"]]


def approver_status(form, uid):
    """What the approver sees of the form; 0 when it has not reached them."""
    approval = form["approval"]
    if approval is None or uid not in approval["approvers"]:
        return 0
    if str(uid) in approval["decisions"]:
        return approval["decisions"][str(uid)]
    return WAITING_FOR_ME if current_approver(form) == uid else 0


def agree(_data, form, user, note):
    approval = form["approval"]
    approval["decisions"][str(user["uid"])] = PASSED_BY_ME
    form["history"].append(step(user["name"], "已通过", note))
    approval["current"] += 1
    form["inReview"] = approval["current"] == len(approval["approvers"])


def refuse(data, form, user, note):
    form["approval"]["decisions"][str(user["uid"])] = REFUSED_BY_ME
    form["history"].append(step(user["name"], "驳回", note))
    form["state"] = REJECTED
    set_invoice_states(data, form["bid"], NOT_SUBMITTED)


def pending_steps(data, form):
    """The steps still to come of a form in approval or review."""
    if form["state"] != IN_PROGRESS:
        return []
    steps = []
    if not form["inReview"]:
        approval = form["approval"]
        for uid in approval["approvers"][approval["current"]:]:
            steps.append({"userName": find_user(data, uid)["name"], "event": "待审批", "note": "", "time": "",
                          "invoiceRefuseDetail": None})
    steps.append({"userName": "财务", "event": "待审核", "note": "", "time": "", "invoiceRefuseDetail": None})
    return steps


def record_verdict(form, operator_id, operator, state):
    form.update(state=state, operatorId=operator_id, operator=operator, examineTime=now_text())
    form["examineCount"] += 1


# ---- reply shapes -------------------------------------------------------

PAYEE_GROUP = ("openingBank", "accountNo", "payee", "otherInfo", "totalAcount", "totalAcountCn")


def reply_form(form, shape):
    """The form object of a reply. shape "one" is the form read by its id
    (the service names the entering user "usbId" there), "list" an element
    of the month and name lists, "open" the user's open form (its state
    under "value")."""
    reply = {
        "bid": form["bid"], "vid": form["vid"], "billName": form["billName"],
        "reimbursementType": classified(form["reimbursementType"], FORM_KINDS),
        "billType": form["billType"], "billTypeId": form["billTypeId"], "examineCount": form["examineCount"],
        "subName": form["subName"], "uid": form["uid"], "userName": form["userName"], "orgId": form["orgId"],
        "department": form["department"], "createTime": form["createTime"],
        "approvalSignature": form["approvalSignature"], "billTime": month_label(form), "invSum": form["invSum"],
        "operatorId": form["operatorId"], "operator": form["operator"], "errorInfo": form["errorInfo"],
        "payeeSwitch": form["payeeSwitch"], "voucherNo": form["voucherNo"], "barpath": form["barpath"],
        "barcode": form["barcode"], "billInfo": form["billInfo"],
    }
    reply["usbId" if shape in ("one", "open") else "subId"] = form["subId"]
    reply["reimbursementState"] = classified(form["state"], FORM_STATES, "value" if shape == "open" else "val")
    if form["examineTime"]:
        reply["examineTime"] = form["examineTime"]
    # The service leaves the payee data out until the form has its trip
    # reason, which it keeps in "subsidy".
    if form["subsidy"] is not None:
        reply["subsidy"] = form["subsidy"]
        reply.update({key: form[key] for key in PAYEE_GROUP})
    return reply


def reply_invoice(data, invoice):
    reply = records.render_form_invoice(data, invoice)
    reply["reimbursementState"] = classified(invoice["reimbursementState"], INVOICE_STATES, "val")
    reply.update(rejectInfo=invoice["rejectInfo"], rejectInfoOld=invoice["rejectInfoOld"],
                 pushState=invoice["pushState"], allopatry=json_text(invoice["allopatry"]))
    return reply


# ---- queries ------------------------------------------------------------

def user_fees(data, uid):
    """The claimant's limits per fee name, as a JSON text."""
    user = find_user(data, uid)
    return json_text(user.get("quota", {}) if user else {})


@signed_in
def get_reim_by_bid(request, data, _user):
    form = find_form(data, request.int("bid"))
    if form is None:
        return fail(*NO_FORM)
    return ok({"userfee": user_fees(data, form["uid"]), "reimBill": reply_form(form, "one"),
               "invoices": [reply_invoice(data, invoice) for invoice in recognised_invoices(data, form["bid"])]})


def get_reim(request):
    """One path, two calls: the invoices of a form by "bid", or the user's
    open form in a company by "uid" and "setId"."""
    return open_form(request) if request.has("setId") else invoices_of_form(request)


@signed_in
def invoices_of_form(request, data, _user):
    form = find_form(data, request.int("bid"))
    if form is None:
        return fail(*NO_FORM)
    return ok([reply_invoice(data, invoice) for invoice in recognised_invoices(data, form["bid"])])


@signed_in
def open_form(request, data, _user):
    """The newest form not yet submitted of the user in the company."""
    uid, set_id = request.int("uid"), request.int("setId")
    companies = [company["orgId"] for company in data["companies"] if company["setId"] == set_id]
    candidates = [form for form in all_forms(data)
                  if form["uid"] == uid and form["orgId"] in companies and form["state"] == NOT_SUBMITTED]
    if not candidates:
        return ok({"reimbList": []})
    form = max(candidates, key=lambda candidate: candidate["bid"])
    invoices = [invoice for invoice in recognised_invoices(data, form["bid"]) if invoice["invoiceType"] != ATTACHMENT]
    return ok({"reimBill": reply_form(form, "open"),
               "reimbList": [reply_invoice(data, invoice) for invoice in invoices]})


def own_forms(data, uid):
    return [form for form in all_forms(data) if uid in (form["uid"], form["subId"])]


@signed_in
def get_my_bill(request, data, _user):
    uid, year, month = request.int("uid"), request.text("year"), request.text("month")
    # The month may come with a leading zero ("03"), as the client's new-form
    # command sends it.
    label = f"{int(year)}-{int(month)}" if year.isdigit() and month.isdigit() else None
    forms = [form for form in own_forms(data, uid) if month_label(form) == label]
    return ok([reply_form(form, "list") for form in forms])


@signed_in
def get_my_bill_by_name(request, data, _user):
    uid, name = request.int("uid"), request.text("billName")
    groups = {}
    for form in own_forms(data, uid):
        if name in form["billName"]:
            groups.setdefault(month_label(form), []).append(reply_form(form, "list"))
    return ok(groups)


@signed_in
def get_time_node(request, data, _user):
    forms = own_forms(data, request.int("uid"))
    months = months_newest_first(forms)

    def month_state(label):  # 3 marks a month that holds a rejected form
        rejected = any(form["state"] == REJECTED for form in forms if month_label(form) == label)
        return {"val": REJECTED if rejected else NOT_SUBMITTED}

    return ok({"timeLinked": "#".join(months), "timeLinkedState": {label: month_state(label) for label in months}})


def register(router):
    router.update({
        "/reimbillManage/getReimByBid": get_reim_by_bid,
        "/invoicereim/getReim": get_reim,
        "/invoicereim/getMyBill": get_my_bill,
        "/invoicereim/getMyBillByBillName": get_my_bill_by_name,
        "/invoicereim/getTimeNode": get_time_node,
    })
