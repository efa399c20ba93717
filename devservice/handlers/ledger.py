"""Commands on the company's ledger invoices: verifying again, pushing, the
SMS-guarded deletes, and the form that holds an invoice.

A delete needs a code that "/invoices/checkMobileCode" accepted together with
its session; the permission lasts the granted seconds of the service's clock.
Tests set the granted seconds with the store member "deleteGrantSeconds".

An invoice sent to be verified again is in state 1 for the next
"recheckReads" getInvoices reads (2 by default), then in the state
"recheckFinalState" (0 by default). An invoice that a test stores in state 1
ends alike, counted from the first read that finds it.
"""

import time

import invoice_records as records
from handlers.account import EXPIRED, fail, locked, ok, same_text, send_code, signed_in_user, take_code
from handlers.forms import find_form
from handlers.purchase import start_push_job

TMPL_DELETE = "delete"
DEFAULT_GRANT_SECONDS = 300
REFUSED = (20030, "验证码或会话无效,请重新获取验证码")
RECHECKING = 1
DEFAULT_RECHECK_READS = 2
DEFAULT_RECHECK_FINAL_STATE = 0


def _ids(text):
    return [int(piece) for piece in text.split(",") if piece.strip().isdigit()]


def _admin_mobile(data, org_id):
    admins = [user for user in data["users"] if user["orgId"] == org_id and "管理员" in user["userRole"]]
    return admins[0]["mobile"] if admins else ""


def _with_user(handler):
    @locked
    def run(request, data):
        user = signed_in_user(request, data)
        if user is None:
            return fail(*EXPIRED)
        return handler(request, data, user)
    return run


@_with_user
def ver_invoices_mgt(request, data, user):
    ids, org_id = _ids(request.text("invIds")), request.int("orgId")
    if not ids or org_id != user["orgId"]:
        return fail(20011, "参数错误")
    for record in data["ledgerInvoices"]:
        if record["id"] in ids:
            record["veragainState"] = RECHECKING
            record["recheckReadsLeft"] = data.get("recheckReads", DEFAULT_RECHECK_READS)
    return ok()


def count_recheck_read(data):
    """One getInvoices read has gone by: the invoices being verified again
    that have been read as often as configured reach their final state."""
    final_state = data.get("recheckFinalState", DEFAULT_RECHECK_FINAL_STATE)
    for record in data["ledgerInvoices"]:
        left = record.get("recheckReadsLeft")
        if left is None and record.get("veragainState") == RECHECKING:
            left = data.get("recheckReads", DEFAULT_RECHECK_READS)
        if left is None:
            continue
        if left <= 1:
            record["veragainState"] = final_state
            del record["recheckReadsLeft"]
        else:
            record["recheckReadsLeft"] = left - 1


@_with_user
def invoice_push_data(request, data, user):
    ids = _ids(request.text("invoiceIds"))
    request.int("strIsAsync64")
    if not ids:
        return fail(20011, "参数错误")
    start_push_job(data, "ledgerInvoices", ids)
    return ok()


@_with_user
def get_mobile(request, data, user):
    return ok({"mobile": _admin_mobile(data, request.int("orgId"))})


@_with_user
def get_mobile_code(request, data, user):
    uid, mobile = request.int("uid"), request.text("mobile")
    if uid != user["uid"] or mobile != _admin_mobile(data, user["orgId"]):
        return fail(20031, "手机号不是管理员手机号")
    return ok({"session": send_code(data, mobile, TMPL_DELETE)})


def _delete_grant(data, sid):
    grant = data.get("deleteGrants", {}).get(sid)
    return grant if grant and grant["until"] > time.time() else None


@_with_user
def check_mobile_code(request, data, user):
    sid, code = request.text("session"), request.text("mobileCode")
    entry = next((e for e in data.get("sms", []) if e["sid"] == sid and e["tmpl"] == TMPL_DELETE), None)
    if entry is None or take_code(data, entry["mobile"], TMPL_DELETE, sid, same_text(code)) is None:
        return fail(20032, "验证码错误")
    entry["used"] = True
    seconds = data.get("deleteGrantSeconds", DEFAULT_GRANT_SECONDS)
    data.setdefault("deleteGrants", {})[sid] = {"code": code, "until": time.time() + seconds}
    return ok(seconds)


def _permitted(request, data, user):
    grant = _delete_grant(data, request.text("session"))
    return request.int("uid") == user["uid"] and grant is not None and grant["code"] == request.text("mobileCode")


@_with_user
def delete_invoices(request, data, user):
    ids = _ids(request.text("invIds"))
    if not _permitted(request, data, user):
        return fail(*REFUSED)
    data["ledgerInvoices"] = [record for record in data["ledgerInvoices"] if record["id"] not in ids]
    return ok()


def _in_node(record, org_id, year, month, day):
    date = record.get("createTime", "")[:10]
    parts = (date[0:4], date[5:7], date[8:10])
    return record["orgId"] == org_id and all(not wanted or int(wanted) == int(actual or 0)
                                             for wanted, actual in zip((year, month, day), parts))


@_with_user
def del_inv_by_timenode(request, data, user):
    org_id = request.int("orgId")
    node = (request.text("year"), request.text("month"), request.text("day"))
    if not _permitted(request, data, user):
        return fail(*REFUSED)
    data["ledgerInvoices"] = [record for record in data["ledgerInvoices"]
                              if not _in_node(record, org_id, *node)]
    return ok()


@_with_user
def get_inv_to_reimbill(request, data, user):
    vid = request.int("vid")
    record = next((invoice for invoice in data["ledgerInvoices"] if invoice.get("vid") == vid), None)
    form = find_form(data, record["bid"]) if record and record.get("bid") else None
    if form is None:
        return fail(20033, "该发票未关联报销单")
    owner = next((u for u in data["users"] if u["uid"] == form.get("uid")), {})
    return ok({"bid": form["bid"], "billName": form.get("billName", ""), "billTime": form.get("createTime", ""),
               "userName": owner.get("name", ""), "subName": owner.get("name", ""),
               "operator": form.get("operator", ""), "orgName": owner.get("orgName", ""),
               "department": owner.get("department", "")})


def register(router):
    router.update({
        "/invoices/verInvoicesMgt": ver_invoices_mgt,
        "/invoices/invoicePushData": invoice_push_data,
        "/invoices/getMobile": get_mobile,
        "/invoices/getMobileCode": get_mobile_code,
        "/invoices/checkMobileCode": check_mobile_code,
        "/invoices/deleteInvoices": delete_invoices,
        "/invoices/delInvByTimenode": del_inv_by_timenode,
        "/invoices/getInvToReimbill": get_inv_to_reimbill,
    })
