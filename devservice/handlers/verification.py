"""Verification by key fields, typed values, cleared check warnings and the
automatic association, for incoming invoices (/invoicepur/) and for the
invoices of a form (/invoicereim/).

Key fields are verified against what the tax bureau "issued": every invoice
the stand-in knows, recognised or stored, by its code and number.
"""

import copy
import json
import re

import invoice_records as records
from handlers.account import EXPIRED, fail, locked, ok, signed_in_user

NOT_FOUND = (30001, "查无此票")
MISMATCH = (30002, "发票信息不一致:{}")
USED_CAR = 15
EXCEL = 3
BAD_VALUES = (20010, "发票信息格式错误")
NOTHING_TO_BIND = (20019, "没有可自动关联的附件")
UNKNOWN_CHECK = (20015, "该检测项不存在")


def _issued(data, code, number):
    sources = data["recognitions"] + data["ledgerInvoices"] + data["purInvoices"] + data["formInvoices"]
    for source in sources:
        val = source.get("val", {})
        if val.get("invoiceNumber") == number and val.get("invoiceCode", "") == code:
            return source["invoiceType"], val
    return None


def _digits(text):
    return re.sub(r"\D", "", text)


def _mismatch(invoice_type, val, fields):
    amount_key = "amountTax" if invoice_type == USED_CAR else "totalAmount"
    if _digits(fields["billingDate"]) != _digits(val.get("billingDate", "")):
        return "开票日期"
    if fields["totalAmount"] != val.get(amount_key, ""):
        return "金额"
    check_code = val.get("checkCode", "")
    if check_code and fields["checkCode"] != check_code[-6:] and fields["checkCode"] != check_code:
        return "校验码"
    return None


def _is_repeat(records_list, code, number, skip):
    return any(record is not skip and record.get("invoiceCode") == code and record.get("invoiceNumber") == number
               for record in records_list)


def _take_verified(record, invoice_type, val, repeat):
    checks = records.link_info_defaults()
    if repeat:
        checks["repeatEntry"] = [2, "该发票已录入"]
    record.update({"invoiceType": invoice_type, "examineState": records.VERIFIED, "val": copy.deepcopy(val),
                   "checks": checks, "invoiceCode": val.get("invoiceCode", ""),
                   "invoiceNumber": val.get("invoiceNumber", ""), "billingDate": val.get("billingDate", ""),
                   "totalAmount": val.get("totalAmount", ""),
                   "amountTax": val.get("amountTax", val.get("totalAmount", "")),
                   "checkCode": val.get("checkCode", "")})


def _take_refused(record, invoice_type, fields):
    record.update({"invoiceType": invoice_type, "val": dict(fields), "checks": {}, **fields,
                   "amountTax": fields["totalAmount"]})


def _user_fields(data, uid):
    user = next((user for user in data["users"] if user["uid"] == uid), {})
    return {"uid": uid, "inputer": user.get("name", ""), "depId": user.get("depId", 0)}


def verify(list_key, form_keys):
    @locked
    def handler(request, data):
        inv_id = request.int("invId")
        fields = {key: request.text(key) for key in ("invoiceCode", "invoiceNumber", "billingDate", "totalAmount",
                                                     "checkCode")}
        uid, invoice_type, collection_type = request.int("uid"), request.int("invoiceType"), request.int("collectionType")
        extra = {key: request.text(key) for key in form_keys}
        bid = request.int("bid") if list_key == "formInvoices" else None
        org_id = request.int("orgId") if list_key == "purInvoices" else None
        if signed_in_user(request, data) is None:
            return fail(*EXPIRED)
        invoices = data[list_key]
        record = None
        if inv_id != 0:
            record = records.find(invoices, inv_id)
            if record is None:
                return fail(20004, "发票不存在或已删除")
        def new_record():
            record = {"id": records.next_id(invoices), "collectionType": collection_type, "annexid": "", "angle": 0,
                      "mome": {}, "imgPath": "", "origFileName": "", "pushState": 0,
                      "orgId": org_id or 0, "bid": bid, **_user_fields(data, uid)}
            record["vid"] = 50000 + record["id"]
            invoices.append(record)
            return record

        def refused(code, message, check_message, marks_stored):
            # A new scan-gun or typed invoice stays as the list's failed row;
            # the spreadsheet import reports its refused rows itself.
            target = record if marks_stored else None
            if record is None and collection_type != EXCEL:
                target = new_record()
                _take_refused(target, invoice_type, fields)
                target.update(extra)
            if target is not None:
                target["examineState"] = records.FAILED
                target.setdefault("checks", {})["autoVer"] = [2, check_message]
            return fail(code, message)

        issued = _issued(data, fields["invoiceCode"], fields["invoiceNumber"])
        if issued is None:
            return refused(*NOT_FOUND, NOT_FOUND[1], marks_stored=False)
        wrong = _mismatch(issued[0], issued[1], fields)
        if wrong is not None:
            return refused(MISMATCH[0], MISMATCH[1].format(wrong), f"查验不一致:{wrong}不符", marks_stored=True)
        if record is None:
            record = new_record()
        repeat = _is_repeat(invoices, fields["invoiceCode"], fields["invoiceNumber"], record)
        _take_verified(record, issued[0] or invoice_type, issued[1], repeat)
        record.update(extra)
        return ok()

    return handler


def typed_values(list_key, form_keys):
    @locked
    def handler(request, data):
        bid = request.int("bid") if list_key == "formInvoices" else None
        inv_id, uid = request.int("invId"), request.int("uid")
        invoice_type, collection_type = request.int("invoiceType"), request.int("collectionType")
        billing_date, amount_tax, val_text = request.text("billingDate"), request.text("amountTax"), request.text("val")
        org_id = request.int("orgId") if list_key == "purInvoices" else None
        extra = {key: request.text(key) for key in form_keys}
        if signed_in_user(request, data) is None:
            return fail(*EXPIRED)
        try:
            val = json.loads(val_text)
        except ValueError:
            return fail(*BAD_VALUES)
        if not isinstance(val, dict):
            return fail(*BAD_VALUES)
        val.pop("invoiceType", None)
        invoices = data[list_key]
        if inv_id != 0:
            record = records.find(invoices, inv_id)
            if record is None:
                return fail(20004, "发票不存在或已删除")
        else:
            record = {"id": records.next_id(invoices), "collectionType": collection_type, "annexid": "",
                      "angle": 0, "mome": {}, "imgPath": "", "origFileName": "", "pushState": 0,
                      "orgId": org_id or 0, "bid": bid, "checks": records.link_info_defaults(),
                      **_user_fields(data, uid)}
            record["vid"] = 50000 + record["id"]
            invoices.append(record)
        record.update({"invoiceType": invoice_type, "examineState": records.NO_VERIFICATION, "val": val,
                       "billingDate": billing_date, "amountTax": amount_tax,
                       "totalAmount": val.get("totalAmount", amount_tax),
                       "invoiceCode": val.get("invoiceCode", ""), "invoiceNumber": val.get("invoiceNumber", "")})
        record.update(extra)
        return ok()

    return handler


def ignore_warning(list_key):
    @locked
    def handler(request, data):
        _uid, inv_id, warn_flag = request.int("uid"), request.int("invId"), request.text("warnFlag")
        if signed_in_user(request, data) is None:
            return fail(*EXPIRED)
        record = records.find(data[list_key], inv_id)
        if record is None:
            return fail(20004, "发票不存在或已删除")
        checks = record.get("checks") or {}
        if warn_flag not in checks:
            code, msg = UNKNOWN_CHECK
            return {"code": code, "msg": msg, "data": {"linkInfo": records.link_info_text(record)}}
        checks[warn_flag][0] = records.IGNORED
        record["examineState"] = records.VERIFIED
        return ok({"linkInfo": records.link_info_text(record)})

    return handler


def _bind_attachments(invoices, attachments):
    """Attachments whose file names carry an invoice's number join that invoice."""
    bound = 0
    for attachment in attachments:
        for invoice in invoices:
            number = invoice.get("invoiceNumber")
            if number and number in attachment.get("origFileName", ""):
                listed = records.split_ids(invoice.get("annexid", ""))
                if attachment["id"] not in listed:
                    invoice["annexid"] = ",".join(str(annex_id) for annex_id in listed + [attachment["id"]])
                    bound += 1
                break
    return bound


@locked
def autobind_pur(request, data):
    uid = request.int("uid")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    mine = [record for record in data["purInvoices"] if record["uid"] == uid]
    invoices = [record for record in mine if record["invoiceType"] != records.ATTACHMENT]
    attachments = [record for record in mine if record["invoiceType"] == records.ATTACHMENT]
    bound = _bind_attachments(invoices, attachments)
    return ok(f"自动关联完成,共关联{bound}张附件")


@locked
def autobind_reim(request, data):
    bid = request.int("bid")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    records.recognise_due(data, data["formInvoices"])
    mine = [record for record in data["formInvoices"] if record.get("bid") == bid]
    if any(record["examineState"] == records.PENDING for record in mine):
        return fail(20017, "发票识别中,请稍后")
    bound = _bind_attachments([record for record in mine if record["invoiceType"] != records.ATTACHMENT],
                              [record for record in mine if record["invoiceType"] == records.ATTACHMENT])
    # The client asks again for as long as the answer is 0, so 0 means "bound
    # some, there may be more" and a run that bound nothing ends the asking.
    return ok() if bound > 0 else fail(*NOTHING_TO_BIND)


def register(router):
    router.update({
        "/invoicepur/verInvoicePur": verify("purInvoices", ()),
        "/invoicereim/verInvoiceReimb": verify("formInvoices", ("trueAmount", "cause")),
        "/invoicepur/otherInvoicePur": typed_values("purInvoices", ()),
        "/invoicereim/otherInvoiceReimb": typed_values("formInvoices", ("trueAmount", "cause")),
        "/invoicepur/IgnoreWarning": ignore_warning("purInvoices"),
        "/invoicereim/IgnoreWarning": ignore_warning("formInvoices"),
        "/invoicepur/autobind": autobind_pur,
        "/invoicereim/autobind": autobind_reim,
    })
