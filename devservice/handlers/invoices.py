"""The company's invoice ledger: one invoice, filtered pages, custom-field
values, and the picture angle of any invoice."""

import json
from decimal import Decimal, InvalidOperation

import invoice_records as records
from handlers.account import EXPIRED, fail, locked, ok, signed_in_user
from handlers.ledger import count_recheck_read

CUSTOM_FIELDS_CHANGED = (-20021, "自定义字段已变更,请刷新后重试")
ANY_DIRECTION = "-1"  # buySale of "全部"

# The ledger filter's text keys that select by a number or a list of numbers.
NUMBER_FILTERS = ("invoiceType", "inputType", "collectionType", "buySale", "veragainState")
TEXT_FILTERS = ("name", "billingDate", "invoiceCode", "invoiceNumber", "salesName", "purchaserName",
                "commodityName", "fieldKey", "fieldValue", "amountTax", "endamountTax", "inputTime", "orderBy",
                "sortType", "page", "length", "year", "month", "day")


def _amount(text):
    try:
        return Decimal(text)
    except InvalidOperation:
        return None


def _numbers(text):
    return {int(piece) for piece in text.split(",") if piece.strip().lstrip("-").isdigit()}


def _date_parts(record):
    date = record.get("createTime", "")[:10]  # the ledger's time tree goes by the day of storing
    return date[0:4], date[5:7], date[8:10]


def _in_date_range(date, wanted):
    """"from#to" with either end open, both days included (a text without "#"
    is a lower bound)."""
    low, _, high = wanted.partition("#")
    day = date[:10]
    return bool(day) and (not low or day >= low) and (not high or day <= high)


def _custom_value_matches(data, record, key, wanted):
    """An organisation custom field holds a text that contains the value; a
    query field compares by its kind: a text contains it, a number equals it,
    numbers lie in "low,high" (either end open), a choice equals its number."""
    if not wanted:
        return True
    if key in records.custom_fields(data, record["orgId"]):
        return wanted in record.get("mome", {}).get(key, "")
    kind = next((field["type"] for field in data.get("customQueryFields", []) if field["fieldKey"] == key), "string")
    value = record.get("customValues", {}).get(key, "")
    if kind in ("number", "enum"):
        return _amount(value) is not None and _amount(value) == _amount(wanted)
    if kind == "numbers":
        low_text, _, high_text = wanted.partition(",")
        number, low, high = _amount(value), _amount(low_text), _amount(high_text)
        return number is not None and (low is None or number >= low) and (high is None or number <= high)
    return wanted in value


def _matches(data, record, filters, org_id):
    if org_id > 0 and record["orgId"] != org_id:
        return False
    year, month, day = _date_parts(record)
    for wanted, actual in ((filters["year"], year), (filters["month"], month), (filters["day"], day)):
        if wanted and int(wanted) != int(actual or 0):
            return False
    for key in NUMBER_FILTERS:
        if filters[key] and not (key == "buySale" and filters[key] == ANY_DIRECTION) \
                and record.get(key) not in _numbers(filters[key]):
            return False
    val = record.get("val", {})
    contained = {"name": record.get("inputer", ""), "invoiceCode": record.get("invoiceCode", ""),
                 "invoiceNumber": record.get("invoiceNumber", ""), "salesName": val.get("salesName", ""),
                 "purchaserName": val.get("purchaserName", "")}
    if any(filters[key] and filters[key] not in text for key, text in contained.items()):
        return False
    if filters["billingDate"] and not _in_date_range(record.get("billingDate", ""), filters["billingDate"]):
        return False
    if filters["inputTime"] and not record.get("inputTime", "").startswith(filters["inputTime"]):
        return False
    if filters["commodityName"] and not any(filters["commodityName"] in line.get("commodityName", "")
                                            for line in val.get("invoiceLists", [])):
        return False
    if filters["fieldKey"] and not _custom_value_matches(data, record, filters["fieldKey"], filters["fieldValue"]):
        return False
    amount = _amount(record.get("amountTax", ""))
    low, high = _amount(filters["amountTax"]), _amount(filters["endamountTax"])
    if (low is not None or high is not None) and amount is None:
        return False
    return (low is None or amount >= low) and (high is None or amount <= high)


def _sorted(found, order_by, sort_type):
    """By input time when asked for ("asc" or "desc"), else newest first; ties
    keep the order of the ids, so that pages never overlap."""
    by_id = sorted(found, key=lambda record: record["id"])
    ascending = order_by == "inputTime" and sort_type.lower() == "asc"
    return sorted(by_id, key=lambda record: record.get("inputTime", ""), reverse=not ascending)


@locked
def get_invoices(request, data):
    org_id = request.int("orgId")
    filters = {key: request.text(key) for key in NUMBER_FILTERS + TEXT_FILTERS}
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    found = [record for record in data["ledgerInvoices"] if _matches(data, record, filters, org_id)]
    found = _sorted(found, filters["orderBy"], filters["sortType"])
    page_items, total, total_page, page = records.paged(found, filters["page"], filters["length"])
    reply = ok({"total": total, "totalPage": total_page, "page": page,
                "invoices": [records.render_ledger(data, record) for record in page_items]})
    count_recheck_read(data)
    return reply if page_items else fail(*records.EMPTY_PAGE)


@locked
def invoice_detail(request, data):
    inv_id = request.int("invId")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    record = records.find(data["ledgerInvoices"], inv_id)
    if record is None:
        return fail(20004, "发票不存在或已删除")
    return ok({"invoice": records.render_ledger(data, record)})


def update_mome(list_key):
    """The custom-field values of one invoice of the list. Values of fields the
    organisation no longer has tell the client that its fields are stale."""

    @locked
    def handler(request, data):
        inv_id = request.int("invId")
        mome = request.text("mome")
        user = signed_in_user(request, data)
        if user is None:
            return fail(*EXPIRED)
        try:
            values = json.loads(mome) if mome else {}
        except ValueError:
            return fail(20010, "自定义字段格式错误")
        if not isinstance(values, dict) or not all(isinstance(value, str) for value in values.values()):
            return fail(20010, "自定义字段格式错误")
        record = records.find(data[list_key], inv_id)
        if record is None:
            return fail(20004, "发票不存在或已删除")
        if set(values) != set(records.custom_fields(data, record.get("orgId") or user["orgId"])):
            return fail(*CUSTOM_FIELDS_CHANGED)
        record["mome"] = values
        return ok()

    return handler


ANGLE_LISTS = {"0": "formInvoices", "1": "purInvoices", "2": "ledgerInvoices"}


@locked
def change_angle(request, data):
    inv_id, angle, input_type = request.text("invId"), request.text("angle"), request.text("inputType")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    list_key = ANGLE_LISTS.get(input_type)
    if list_key is None or not inv_id.isdigit() or not angle.isdigit() or not 0 <= int(angle) < 360:
        return fail(20011, "参数错误")
    record = records.find(data[list_key], int(inv_id))
    if record is None:
        return fail(20004, "发票不存在或已删除")
    record["angle"] = int(angle)
    return ok()


def register(router):
    router.update({
        "/invoices/getInvoices": get_invoices,
        "/invoices/invoiceDetail": invoice_detail,
        "/invoices/updatemome": update_mome("ledgerInvoices"),
        "/invoicepur/updatemome": update_mome("purInvoices"),
        "/invoicereim/updatemome": update_mome("formInvoices"),
        "/common/changeAngle": change_angle,
    })
