"""The claimant's commands on reimbursement forms: barcode, create, base data,
fee types, the parts of a form, its invoices, submit, take back, delete.

A form can be changed while it is not submitted or after it was rejected;
submitting starts its approval (see handlers.forms).
"""

import json
import time

from handlers.account import fail, ok, signed_in
from handlers.directory import find_company, now_text
from handlers.forms import (BAD_JSON, FORM_DEFAULTS, IN_PROGRESS, NO_INVOICE, NOT_SUBMITTED, REJECTED, all_forms,
                            claimed_invoices, find_form_invoice, find_user, form_invoices, json_text, new_record,
                            own_form, parse_ids, remove_invoice, set_invoice_states, start_approval,
                            valid_json_text)
from handlers.templates import FORM_KINDS

EMPTY_FORM = (31004, "报销单中没有发票")


@signed_in
def get_barcode(request, data, _user):
    request.int("orgId")
    sequence = data.get("barcodeSequence", 0) + 1
    data["barcodeSequence"] = sequence
    return ok(f"BX{time.strftime('%Y%m%d')}{sequence:05d}")


def base_data(request, keys):
    """The base data of a form as sent; integers for the id keys."""
    integer_keys = ("uid", "orgId", "subId", "reimbursementType", "billTypeId", "delflag")
    return {key: request.int(key) if key in integer_keys else request.text(key) for key in keys}


def base_data_problem(data, fields, bid):
    if not fields["billName"].strip():
        return 31012, "报销单名称不能为空"
    if fields["reimbursementType"] not in FORM_KINDS:
        return 31016, "报销单类型错误"
    if find_user(data, fields["uid"]) is None or find_company(data, fields["orgId"]) is None:
        return 31009, "报销人或公司不存在"
    if not (fields["year"].isdigit() and fields["month"].isdigit() and 1 <= int(fields["month"]) <= 12):
        return 31017, "报销年月错误"
    barcode = fields["barcode"]
    if barcode and any(form["barcode"] == barcode and form["bid"] != bid for form in all_forms(data)):
        return 31014, "条码已被使用"
    return None


def template_name(data, template_id):
    template = next((entry for entry in data.get("billTemplates", []) if entry["id"] == template_id), None)
    return template["name"] if template else ""


CREATE_KEYS = ("uid", "userName", "orgId", "department", "subId", "subName", "billName", "reimbursementType",
               "year", "month", "barcode", "billTypeId")


@signed_in
def created_bill(request, data, _user):
    fields = base_data(request, CREATE_KEYS)
    problem = base_data_problem(data, fields, 0)
    if problem:
        return fail(*problem)
    forms = all_forms(data)
    bid = max((form["bid"] for form in forms), default=500) + 1
    forms.append(new_record(FORM_DEFAULTS, dict(fields, bid=bid, createTime=now_text(),
                                                 billType=template_name(data, fields["billTypeId"]))))
    return ok({"bid": bid})


JUMP_KEYS = ("uid", "userName", "department", "orgId", "billName", "reimbursementType", "invIds", "year", "month",
             "delflag", "barcode", "billTypeId")


@signed_in
def jump_bill(request, data, user):
    bid = request.int("bid")
    fields = base_data(request, JUMP_KEYS)
    inv_ids, moved = parse_ids(fields.pop("invIds")), fields.pop("delflag") == 1
    form, failure = own_form(data, user, bid)
    if failure:
        return failure
    if inv_ids is None:
        return fail(*NO_INVOICE)
    problem = base_data_problem(data, fields, bid)
    if problem:
        return fail(*problem)
    form.update(fields, billType=template_name(data, fields["billTypeId"]))
    if moved:
        # A new claimant: the invoices named go with the form to that user.
        for invoice in form_invoices(data, bid):
            if invoice["id"] in inv_ids:
                invoice["uid"] = fields["uid"]
    return ok()


@signed_in
def get_fee_type(request, data, _user):
    settings = data.get("invoiceSetups", {}).get(str(request.int("setId")))
    if settings is None:
        return fail(31018, "公司设置不存在")
    return ok([entry["key"] for entry in settings.get("feeTypelist", [])])


UPDATE_SUBSIDY_TEXTS = ("billInfo", "totalAcount", "totalAcountCn", "invId", "allopatry", "invInfo", "subsidy",
                        "openingBank", "accountNo", "payee", "otherInfo", "invoiceType", "trueAmount", "cause",
                        "costtype")
FORM_TEXTS = ("totalAcount", "totalAcountCn", "subsidy", "openingBank", "accountNo", "payee", "otherInfo")


@signed_in
def update_subsidy(request, data, user):
    """Stores every value that is not empty; empty ones leave what is stored."""
    bid = request.int("bid")
    values = {key: request.text(key) for key in UPDATE_SUBSIDY_TEXTS}
    form, failure = own_form(data, user, bid)
    if failure:
        return failure
    if not all(valid_json_text(values[key]) for key in ("billInfo", "allopatry", "invInfo")):
        return fail(*BAD_JSON)
    invoice = None
    if values["invId"]:
        invoice = find_form_invoice(data, int(values["invId"])) if values["invId"].isdigit() else None
        if invoice is None or invoice["bid"] != bid:
            return fail(*NO_INVOICE)
    if values["billInfo"]:
        form["billInfo"] = merged_summary(form["billInfo"], json.loads(values["billInfo"]))
    form.update({key: values[key] for key in FORM_TEXTS if values[key]})
    if invoice is not None:
        update_invoice_values(invoice, values)
    return ok()


def merged_summary(stored_text, change):
    """A summary that holds only the allowance changes the allowance of the
    stored one; any other summary replaces it."""
    if isinstance(change, dict) and set(change) == {"subsidy"}:
        try:
            stored = json.loads(stored_text) if stored_text else {}
        except ValueError:
            stored = {}
        if isinstance(stored, dict):
            stored["subsidy"] = change["subsidy"]
            return json_text(stored)
    return json_text(change)


def update_invoice_values(invoice, values):
    if values["allopatry"]:
        invoice["allopatry"] = json.loads(values["allopatry"])
    if values["invInfo"]:
        changed = json.loads(values["invInfo"])
        if isinstance(changed, dict):
            invoice["val"].update(changed)
    for key, field in (("trueAmount", "trueAmount"), ("cause", "cause"), ("costtype", "costType")):
        if values[key]:
            invoice[field] = values[key]


@signed_in
def update_reimb(request, data, user):
    invoice = find_form_invoice(data, request.int("reimbId"))
    values = {"trueAmount": request.text("trueAmount"), "cause": request.text("cause"),
              "costType": request.text("costtype")}
    if invoice is None:
        return fail(*NO_INVOICE)
    _form, failure = own_form(data, user, invoice["bid"])
    if failure:
        return failure
    invoice.update(values)
    if invoice["reimbursementState"] == REJECTED:
        # Corrected after a rejection: the reason becomes the previous one.
        invoice.update(reimbursementState=NOT_SUBMITTED, rejectInfoOld=invoice["rejectInfo"], rejectInfo="")
    return ok()


@signed_in
def delete_reim(request, data, user):
    ids = parse_ids(request.text("invIds"))
    invoices = [find_form_invoice(data, reimb_id) for reimb_id in ids or []]
    if not invoices or None in invoices:
        return fail(*NO_INVOICE)
    for invoice in invoices:
        _form, failure = own_form(data, user, invoice["bid"])
        if failure:
            return failure
    for invoice in invoices:
        remove_invoice(data, invoice)
    return ok()


@signed_in
def submit_bill(request, data, user):
    bid, inv_sum, bill_info = request.int("bid"), request.int("invSum"), request.text("billInfo")
    values = {key: request.text(key) for key in FORM_TEXTS}
    form, failure = own_form(data, user, bid)
    if failure:
        return failure
    if not valid_json_text(bill_info):
        return fail(*BAD_JSON)
    invoices = claimed_invoices(data, bid)
    if not invoices:
        return fail(*EMPTY_FORM)
    if any(invoice["reimbursementState"] == REJECTED for invoice in invoices):
        return fail(31019, "存在被驳回的发票")
    form.update(values, invSum=inv_sum, state=IN_PROGRESS, errorInfo="")
    if bill_info:
        form["billInfo"] = bill_info
    set_invoice_states(data, bid, IN_PROGRESS)
    start_approval(data, form)
    return ok()


@signed_in
def rollback_reimb(request, data, user):
    form, failure = own_form(data, user, request.int("bid"), need_editable=False)
    if failure:
        return failure
    if form["state"] not in (IN_PROGRESS, REJECTED):
        return fail(31020, "报销单当前状态不能撤回")
    form.update(state=NOT_SUBMITTED, approval=None, inReview=False)
    for invoice in claimed_invoices(data, form["bid"]):
        if invoice["reimbursementState"] == IN_PROGRESS:
            invoice["reimbursementState"] = NOT_SUBMITTED
    return ok()


@signed_in
def delete_bill(request, data, user):
    form, failure = own_form(data, user, request.int("bid"))
    if failure:
        return failure
    all_forms(data).remove(form)
    for invoice in form_invoices(data, form["bid"]):
        data["formInvoices"].remove(invoice)
    return ok()


def register(router):
    router.update({
        "/invoicereim/getBarcode": get_barcode,
        "/invoicereim/createdBill": created_bill,
        "/invoicereim/jumpBill": jump_bill,
        "/invoicereim/getFeeType": get_fee_type,
        "/invoicereim/updateSubsidy": update_subsidy,
        "/invoicereim/updateReimb": update_reimb,
        "/invoicereim/deleteReim": delete_reim,
        "/invoicereim/submitBill": submit_bill,
        "/invoicereim/rollbackReimb": rollback_reimb,
        "/invoicereim/deleteBill": delete_bill,
    })
