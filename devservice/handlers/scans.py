"""The scanned paper invoices of a form for the scan-and-compare review.

An uploaded page becomes a scanned item once the recognition clock has
passed its due time; until then the form's list shows it in examination
("识别中") with its batch number and picture. A recognised item takes the
form invoice that its canned result names (reimbId), as the service links
them. An item whose invoice the form already has from an earlier scan is a
repeat.
"""

import invoice_records as records
from handlers.account import EXPIRED, fail, locked, ok, signed_in_user


def _form_scans(data, bid):
    return [scan for scan in data["scans"] if scan["bid"] == bid]


def _recognise_due(data):
    now = records.clock_now(data)
    for scan in data["scans"]:
        if "dueAt" not in scan or scan["dueAt"] > now:
            continue
        result = records.canned_result(data, scan.pop("fileName", ""))
        val = result["val"]
        seen = any(other is not scan and "dueAt" not in other and other["bid"] == scan["bid"]
                   and other["invoiceNumber"] == val.get("invoiceNumber") for other in data["scans"])
        scan.update({"invoiceType": result["invoiceType"], "examineState": records.VERIFIED,
                     "invoiceCode": val.get("invoiceCode", ""), "invoiceNumber": val.get("invoiceNumber", ""),
                     "totalAmount": val.get("totalAmount", ""),
                     "amountTax": val.get("amountTax", val.get("totalAmount", "")),
                     "billingDate": val.get("billingDate", ""), "salesName": val.get("salesName", ""),
                     "printNumber": val.get("printNumber", ""), "repetitive": 1 if seen else 0})
        if result.get("reimbId") and not scan["manual"]:
            scan["reimbId"] = result["reimbId"]
        del scan["dueAt"]


def _render(scan, total):
    reply = {key: scan[key] for key in ("scanId", "invoiceCode", "invoiceNumber", "totalAmount", "amountTax",
                                        "billingDate", "salesName", "createTime", "imgPath", "costType", "name",
                                        "angle", "bid", "reimbId", "manual", "batchNo", "repetitive")}
    reply["invoiceType"] = records.value_description(records.INVOICE_TYPES, scan["invoiceType"])
    reply["examineState"] = records.val_description(records.EXAMINE_STATES, scan["examineState"])
    if scan.get("annexType") is not None:
        reply["annexType"] = records.value_description(records.ANNEX_TYPES, scan["annexType"])
    if scan.get("printNumber"):
        reply["printNumber"] = scan["printNumber"]
    reply["totalInvoice"] = total
    return reply


@locked
def get_invoice_scan(request, data):
    bid = request.int("bid")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    _recognise_due(data)
    shown = _form_scans(data, bid)
    total = sum(1 for scan in shown if not scan["repetitive"] and "dueAt" not in scan)
    return ok([_render(scan, total) for scan in shown])


@locked
def update_invoice_scan(request, data):
    scan_id, reimb_id, manual = request.int("scanId"), request.int("reimbId"), request.int("manual")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    scan = next((scan for scan in data["scans"] if scan["scanId"] == scan_id and "dueAt" not in scan), None)
    if scan is None:
        return fail(20018, "扫描记录不存在")
    if reimb_id != 0 and not any(record["id"] == reimb_id and record.get("bid") == scan["bid"]
                                 for record in data["formInvoices"]):
        return fail(20016, "报销单中没有该发票")
    scan.update({"reimbId": reimb_id, "manual": manual})
    return ok()


@locked
def delete_scan(request, data):
    scan_ids, bid_text = records.split_ids(request.text("invIds")), request.text("bid")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    if bid_text and not bid_text.isdigit():
        return fail(20011, "参数错误")
    # One scan is deleted by its id alone; several with their form.
    candidates = _form_scans(data, int(bid_text)) if bid_text else data["scans"]
    doomed = [scan for scan in candidates if scan["scanId"] in scan_ids]
    if not doomed or len(doomed) != len(scan_ids):
        return fail(20018, "扫描记录不存在")
    for scan in doomed:
        data["scans"].remove(scan)
    return ok()


def register(router):
    router.update({
        "/invoiceScan/getInvoiceScan": get_invoice_scan,
        "/invoiceScan/updateInvoiceScan": update_invoice_scan,
        "/invoiceScan/deleteScan": delete_scan,
    })
