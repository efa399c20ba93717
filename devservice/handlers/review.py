"""The finance review of forms: pass, reject, undo a verdict, the reviewer's
note, the form's PDF, pushing a form, and the review tree of months.

A form reaches the review once its approval is done (see handlers.forms).
Only the privileged roles review, and the reviewer named in a request must
be the signed-in user. Push jobs are kept in data["pushJobs"]: a job is done
at its second progress query.
"""

import json

from handlers.account import fail, ok, signed_in
from handlers.directory import organisation_of
from handlers.forms import (BAD_JSON, FORM_KINDS, FORM_STATES, IN_PROGRESS, NO_FORM, NOT_SUBMITTED, PASSED,
                            REJECTED, all_forms, classified, claimed_invoices, find_form, find_form_invoice,
                            is_reviewer, record_verdict, set_invoice_states, step)

NOT_IN_REVIEW = (31006, "报销单不在审核中")
NO_RIGHT = (31021, "无审核权限")
NOT_PASSED = (31023, "只能推送审核通过的报销单")
PUSH_POLLS = 2


def reviewed_form(data, user, bid, operator_id=None):
    """The form and None, or None and the failure to reply."""
    if not is_reviewer(user) or operator_id not in (None, user["uid"]):
        return None, fail(*NO_RIGHT)
    form = find_form(data, bid)
    if form is None:
        return None, fail(*NO_FORM)
    return form, None


def waiting_for_review(form):
    return form["state"] == IN_PROGRESS and form["inReview"]


@signed_in
def do_pass(request, data, user):
    bid, operator_id, operator = request.int("bid"), request.int("operatorId"), request.text("operator")
    request.int("examineType")
    form, failure = reviewed_form(data, user, bid, operator_id)
    if failure:
        return failure
    if not waiting_for_review(form):
        return fail(*NOT_IN_REVIEW)
    record_verdict(form, operator_id, operator, PASSED)
    set_invoice_states(data, bid, PASSED)
    form["history"].append(step(operator, "通过"))
    return ok()


def parse_object(text):
    """The object of a JSON text; {} for an empty text, None when it is not one."""
    if not text:
        return {}
    try:
        value = json.loads(text)
    except ValueError:
        return None
    return value if isinstance(value, dict) else None


@signed_in
def do_reject(request, data, user):
    bid, invoice_reasons, other_reasons = request.int("bid"), request.text("invoInfo"), request.text("errorInfo")
    operator_id, operator = request.int("operatorId"), request.text("operator")
    request.int("examineType")
    form, failure = reviewed_form(data, user, bid, operator_id)
    if failure:
        return failure
    reasons, others = parse_object(invoice_reasons), parse_object(other_reasons)
    if reasons is None or others is None:
        return fail(*BAD_JSON)
    if not waiting_for_review(form):
        return fail(*NOT_IN_REVIEW)
    rejected = {}
    for reimb_id, reason in reasons.items():
        invoice = find_form_invoice(data, int(reimb_id)) if reimb_id.isdigit() else None
        if invoice is None or invoice["bid"] != bid:
            return fail(31005, "发票不存在")
        rejected[invoice["id"]] = str(reason)
    record_verdict(form, operator_id, operator, REJECTED)
    form["errorInfo"] = other_reasons
    detail = {}
    for invoice in claimed_invoices(data, bid):
        if invoice["id"] in rejected:
            reason = rejected[invoice["id"]]
            invoice.update(reimbursementState=REJECTED, rejectInfoOld=invoice["rejectInfo"], rejectInfo=reason)
            detail[f"发票{invoice['invoiceNumber'] or invoice['id']}"] = reason
        else:
            invoice["reimbursementState"] = NOT_SUBMITTED
    form["history"].append(step(operator, "驳回", str(others.get("bill", "")), detail or None))
    return ok()


@signed_in
def de_approve(request, data, user):
    bid, operator_id, operator = request.int("bid"), request.int("operatorId"), request.text("operator")
    form, failure = reviewed_form(data, user, bid, operator_id)
    if failure:
        return failure
    if form["state"] not in (PASSED, REJECTED) or not form["inReview"]:
        return fail(31024, "报销单未审核")
    form.update(state=IN_PROGRESS, operatorId=operator_id, operator=operator)
    set_invoice_states(data, bid, IN_PROGRESS)
    form["history"].append(step(operator, "撤销审核"))
    return ok()


@signed_in
def update_voucher_no(request, data, user):
    bid, voucher_no = request.int("bid"), request.text("voucherNo")
    form, failure = reviewed_form(data, user, bid)
    if failure:
        return failure
    form["voucherNo"] = voucher_no
    return ok()


@signed_in
def creat_pdf(request, data, _user):
    form = find_form(data, request.int("bid"))
    if form is None:
        return fail(*NO_FORM)
    return ok({"pdfpath": f"reimbill/pdf/{form['bid']}_{form['barcode'] or 'form'}.pdf"})


def mark_pushed(data, bid):
    for invoice in claimed_invoices(data, bid):
        invoice["pushState"] = 1


@signed_in
def push_date(request, data, _user):
    bid, in_background = request.int("bid"), request.int("isAsync") != 0
    form = find_form(data, bid)
    if form is None:
        return fail(*NO_FORM)
    if form["state"] != PASSED:
        return fail(*NOT_PASSED)
    if not in_background:
        mark_pushed(data, bid)
        return ok()
    jobs = data.setdefault("pushJobs", {})
    key = f"push-{bid}-{len(jobs) + 1}"
    jobs[key] = {"bid": bid, "polls": 0}
    return ok(key)


@signed_in
def push_process(request, data, _user):
    job = data.setdefault("pushJobs", {}).get(request.text("key"))
    if job is None:
        return fail(31011, "推送任务不存在")
    job["polls"] += 1
    done = job["polls"] >= PUSH_POLLS
    if done:
        mark_pushed(data, job["bid"])
    return ok(done)


# ---- the review tree ----------------------------------------------------

def forms_in_review(data, org_id):
    companies = [company["orgId"] for company in organisation_of(data, org_id)]
    return [form for form in all_forms(data) if form["inReview"] and form["orgId"] in companies]


def tree_entry(form):
    return {"bid": form["bid"], "timeLinked": form["billName"],
            "reimbursementType": classified(form["reimbursementType"], FORM_KINDS), "orgId": form["orgId"],
            "reimbursementState": classified(form["state"], FORM_STATES, "val")}


def newest_first(form):
    return form["orgId"], -int(form["year"]), -int(form["month"]), -form["bid"]


@signed_in
def get_bill_time_node(request, data, _user):
    counts = {}
    for form in sorted(forms_in_review(data, request.int("orgId")), key=newest_first):
        month = (form["orgId"], int(form["year"]), int(form["month"]))
        counts[month] = counts.get(month, 0) + 1
    return ok([{"yeared": year, "monthed": month, "count": count, "orgId": org_id}
               for (org_id, year, month), count in counts.items()])


@signed_in
def get_bill_time_node_detail(request, data, _user):
    org_id, year, month = request.int("orgId"), request.text("year"), request.text("month")
    forms = [form for form in sorted(forms_in_review(data, org_id), key=newest_first)
             if form["orgId"] == org_id and (form["year"], form["month"]) == (year, month)]
    return ok([tree_entry(form) for form in forms])


@signed_in
def get_bill_by_bill_name(request, data, _user):
    org_id, name = request.int("orgId"), request.text("billName")
    forms = [form for form in forms_in_review(data, org_id) if name in form["billName"]]
    return ok([dict(tree_entry(form), yeared=int(form["year"]), monthed=int(form["month"])) for form in forms])


def register(router):
    router.update({
        "/reimbillManage/doPass": do_pass,
        "/reimbillManage/doReject": do_reject,
        "/reimbillManage/deApprove": de_approve,
        "/reimbillManage/updateBillVoucherNo": update_voucher_no,
        "/reimbillManage/creatpdf": creat_pdf,
        "/reimbillManage/pushDate": push_date,
        "/reimbillManage/reimbillPushProcess": push_process,
        "/reimbillManage/getBillTimeNode": get_bill_time_node,
        "/reimbillManage/getBillTimeNodeDetail": get_bill_time_node_detail,
        "/reimbillManage/getBillByBillName": get_bill_by_bill_name,
    })
