"""Invoices as the stand-in keeps them and as the service sends them.

The store keeps one plain record per invoice (ledger invoices, incoming
invoices, the invoices of forms, attachment records of type 101): numbers as
numbers, the check results as a map of check key to [code, message], the
custom-field values as a map and the recognised fields under "val". Replies
dress them the service's way: classifications as small objects in their
three spellings, "linkInfo" and "mome" as JSON texts.

Uploaded pictures become incoming or form invoices in examine state 4 and
are recognised once the recognition clock has moved past their due time;
the clock runs with real time and tests move it on by hand.
"""

import copy
import json
import math
import time

INVOICE_TYPES = {
    0: "未知发票",
    1: "增值税专用发票",
    2: "增值税普通发票",
    3: "机动车销售统一发票",
    4: "增值税电子普通发票",
    8: "增值税电子专用发票",
    10: "电子发票(普通发票)",
    11: "增值税普通发票(卷票)",
    14: "增值税电子普通发票(通行费)",
    15: "二手车销售统一发票",
    20: "火车票",
    21: "区块链电子发票",
    23: "定额发票",
    25: "出租车发票",
    27: "航空运输电子客票行程单",
    101: "附件",
}
COLLECTION_TYPES = {1: "扫描仪录入", 2: "扫码枪录入", 3: "Excel录入", 4: "手动录入", 5: "图片录入", 6: "移动端录入"}
EXAMINE_STATES = {1: "查验失败", 2: "查验成功", 3: "无需查验", 4: "识别中", 5: "识别失败"}
VERAGAIN_STATES = {0: "未复核", 1: "复核一致", 2: "复核不一致", 3: "复核失败"}
INPUT_TYPES = {1: "采购", 2: "报销"}
BUY_SALE = {1: "进项票", 2: "销项票", 0: "其他"}
ANNEX_TYPES = {1: "合同", 2: "送货单", 3: "其他"}
REIMBURSEMENT_STATES = {0: "未提交", 1: "审批中", 2: "已通过", 3: "已驳回"}

PENDING = 4
FAILED = 1
VERIFIED = 2
NO_VERIFICATION = 3
ATTACHMENT = 101
IGNORED = 5
# How long the stand-in "recognises" an uploaded picture; tests may set the
# demo data member "recognitionSeconds".
RECOGNITION_SECONDS = 3.0

EMPTY_PAGE = (-90003, "暂无数据")

# The checks that every verified invoice passes, as check key to [code, message].
PASSED_CHECKS = {
    "ocrRecog": [1, "识别成功"], "redChapter": [1, "检测到发票专用章"], "autoVer": [1, "查验一致"],
    "disHead": [1, "购方名称与本公司一致"], "orgBlacklist": [1, "销方不在企业黑名单"],
    "goodsBlacklist": [1, "货物不在黑名单"], "repeatEntry": [1, "未重复录入"],
}


def link_info_defaults() -> dict:
    return copy.deepcopy(PASSED_CHECKS)


def value_description(table, number):
    return {"value": number, "description": table.get(number, "")}


def val_description(table, number):
    return {"val": number, "description": table.get(number, "")}


def compact_json(obj) -> str:
    return json.dumps(obj, ensure_ascii=False, separators=(",", ":"))


def link_info_text(record) -> str:
    checks = record.get("checks")
    if not checks:
        return ""
    return compact_json({key: {"code": code, "msg": msg} for key, (code, msg) in checks.items()})


def _user(data, uid):
    return next((user for user in data.get("users", []) if user["uid"] == uid), {})


def _common(data, record, id_key):
    reply = {
        id_key: record["id"],
        "vid": record["vid"],
        "depId": record["depId"],
        "invoiceType": value_description(INVOICE_TYPES, record["invoiceType"]),
        "collectionType": value_description(COLLECTION_TYPES, record["collectionType"]),
        "examineState": val_description(EXAMINE_STATES, record["examineState"]),
    }
    if record.get("annexType") is not None:
        reply["annexType"] = value_description(ANNEX_TYPES, record["annexType"])
    for key in ("invoiceCode", "invoiceNumber", "billingDate", "totalAmount", "amountTax", "checkCode", "imgPath",
                "inputer", "inputTime", "origFileName", "annexid"):
        reply[key] = record.get(key, "")
    if record.get("voucherPath"):
        reply["voucherPath"] = record["voucherPath"]
    reply["angle"] = record.get("angle", 0)
    reply["linkInfo"] = link_info_text(record)
    reply["val"] = record.get("val", {})
    if record.get("mome"):
        reply["mome"] = compact_json(record["mome"])
    return reply


def render_ledger(data, record):
    reply = _common(data, record, "invId")
    reply["veragainState"] = {"value": record.get("veragainState", 0),
                              "desc": VERAGAIN_STATES.get(record.get("veragainState", 0), "")}
    reply["inputType"] = value_description(INPUT_TYPES, record.get("inputType", 1))
    if record.get("buySale") is not None:
        reply["buySale"] = val_description(BUY_SALE, record["buySale"])
    user = _user(data, record.get("uid"))
    reply.update({
        "createTime": record.get("createTime", ""),
        "operator": record.get("operator", "张三"),
        "userName": user.get("name", ""),
        "orgName": user.get("orgName", ""),
        "department": user.get("department", ""),
        "costType": record.get("costType", ""),
        "cause": record.get("cause", ""),
        "orgId": record["orgId"],
    })
    for key in ("trueAmount", "billName", "billTime"):
        if record.get(key):
            reply[key] = record[key]
    if "pushState" in record:
        reply["pushState"] = record["pushState"]
    return reply


def render_purchase(data, record):
    reply = _common(data, record, "purId")
    if record.get("buySale") is not None:
        reply["buySale"] = val_description(BUY_SALE, record["buySale"])
    if record.get("orgId"):  # no member for an invoice without a company yet
        reply["orgId"] = record["orgId"]
    if "pushState" in record:
        reply["pushState"] = record["pushState"]
    return reply


def render_form_invoice(data, record):
    reply = _common(data, record, "reimbId")
    reply["reimbursementState"] = val_description(REIMBURSEMENT_STATES, record.get("reimbursementState", 0))
    for key in ("costType", "cause", "trueAmount"):
        reply[key] = record.get(key, "")
    reply["bid"] = record.get("bid", 0)
    return reply


def custom_fields(data, org_id) -> dict:
    """The company's custom fields, key to caption, while they are switched on."""
    company = next((company for company in data["companies"] if company["orgId"] == org_id), None)
    setups = data["invoiceSetups"].get(str(company["setId"]), {}) if company else {}
    return setups.get("mome", {}) if setups.get("openMome") else {}


def paged(items, page_text, length_text, default_length=50):
    """The page's items, the total and the page count; page numbers start at 1."""
    page = int(page_text) if str(page_text).strip().lstrip("-").isdigit() else 1
    length = int(length_text) if str(length_text).strip().isdigit() else default_length
    page, length = max(page, 1), max(length, 1)
    total = len(items)
    start = (page - 1) * length
    return items[start:start + length], total, math.ceil(total / length), page


def split_ids(text: str) -> list:
    """Ids joined with ","; pieces that are not numbers are ignored."""
    return [int(piece) for piece in text.split(",") if piece.strip().lstrip("-").isdigit()]


def next_id(records) -> int:
    return max((record["id"] for record in records), default=0) + 1


def find(records, record_id):
    return next((record for record in records if record["id"] == record_id), None)


# The recognition clock.

def clock_now(data) -> float:
    return time.monotonic() + data.get("clockOffset", 0.0)


def advance_clock(data, seconds: float) -> None:
    data["clockOffset"] = data.get("clockOffset", 0.0) + seconds


def recognition_due(data) -> float:
    """When a picture uploaded now will have been recognised."""
    return clock_now(data) + data.get("recognitionSeconds", RECOGNITION_SECONDS)


def pending_record(data, records, **fields) -> dict:
    """A new record waiting for recognition, appended to the records."""
    record = {"id": next_id(records), "invoiceType": 0, "collectionType": 5, "examineState": PENDING,
              "invoiceCode": "", "invoiceNumber": "", "billingDate": "", "totalAmount": "", "amountTax": "",
              "checkCode": "", "annexid": "", "angle": 0, "checks": None, "mome": {}, "val": {}, "pushState": 0,
              "dueAt": recognition_due(data)}
    record.update(fields)
    record.setdefault("vid", 50000 + record["id"])
    records.append(record)
    return record


def canned_result(data, file_name: str) -> dict:
    results = data["recognitions"]
    for result in results:
        if result["fileName"] == file_name:
            return result
    turn = data.get("recognitionTurn", 0)
    data["recognitionTurn"] = turn + 1
    return results[turn % len(results)]


def recognise_due(data, records) -> None:
    """Turns every pending record whose time has come into its recognised invoice."""
    now = clock_now(data)
    for record in records:
        if record.get("examineState") != PENDING or record.get("dueAt", 0) > now:
            continue
        result = canned_result(data, record.get("origFileName", ""))
        val = copy.deepcopy(result["val"])
        record.update({
            "invoiceType": result["invoiceType"], "examineState": VERIFIED, "val": val,
            "checks": copy.deepcopy(result["checks"]),
            "invoiceCode": val.get("invoiceCode", ""), "invoiceNumber": val.get("invoiceNumber", ""),
            "billingDate": val.get("billingDate", ""), "totalAmount": val.get("totalAmount", ""),
            "amountTax": val.get("amountTax", val.get("totalAmount", "")), "checkCode": val.get("checkCode", ""),
        })
        del record["dueAt"]
