"""The service clock, stored files, the templates and an upload echo.

Stored files are put in by tests (POST /__test__/file) and kept as the
service keeps them: pictures scrambled. A test may make every download of a
name answer late (POST /__test__/fileDelay), or hold them until it releases
the name (POST /__test__/fileHold and /__test__/fileRelease). Downloads and templates are sent as
they are, not coded. The upload echo tells what arrived in a multipart post,
for tests.
"""

import hashlib
import json
import time

from handlers.settings import settings_of
from protocol import RawReply, decode_text, split_multipart
from workbook import header_workbook, text_workbook, zip_of

SUCCESS = "成功"
XLSX = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"

# The import layout: an explanation line, the headers, then one invoice a row.
INVOICE_TEMPLATE = (
    ("说明：1.增值税专用发票必填项为发票代码、发票号码、开票日期、金额（不含税）。"
     "2.增值税普通发票必填项为发票代码、发票号码、开票日期、校验码后六位。",),
    ("发票代码", "发票号码", "开票日期", "不含税金额", "校验码后6位"),
)
BLACKLIST_TEMPLATES = {1: ("公司黑名单", ("公司名称", "纳税人识别号")), 2: ("商品黑名单", ("商品名称",))}
# The employee import layout: a heading, the five captions followed by the
# organisation's fee types, then one employee a row.
EMPLOYEE_HEADING = "员工录入模板（带“*”号的为必填项，手机号必须唯一）"
EMPLOYEE_CAPTIONS = ("*公司名称", "*部门名称", "*姓名", "*手机号", "email")


def get_time(request):
    return {"code": 0, "msg": SUCCESS, "data": str(request.store.now_ms())}


def download_img(request):
    body = request.body
    name = body[len(b"fileName="):].decode("utf-8", errors="replace") if body.startswith(b"fileName=") else ""
    request.log_entry["fileName"] = name
    delay_ms = request.store.file_delay_ms(name)
    if delay_ms > 0:
        time.sleep(delay_ms / 1000)
    request.store.wait_while_held(name)
    stored = request.store.stored_file(name)
    if stored is None:
        return RawReply(b"no such file", "text/plain", 404)
    return RawReply(stored)


def served(request, data: bytes, content_type: str) -> RawReply:
    """The file, with its digest in the log for tests to compare."""
    request.log_entry["servedSha256"] = hashlib.sha256(data).hexdigest()
    return RawReply(data, content_type)


def invoice_template(request):
    return served(request, text_workbook("发票导入模板", INVOICE_TEMPLATE), XLSX)


def blacklist_model(request):
    kind = request.int("modelType")
    if kind not in BLACKLIST_TEMPLATES:
        return RawReply(b"unknown template", "text/plain", 404)
    sheet, headers = BLACKLIST_TEMPLATES[kind]
    return served(request, header_workbook(sheet, headers), XLSX)


def push_demo(request):
    sample = json.dumps({"invoiceCode": "031001900111", "invoiceNumber": "12345678", "totalAmount": "100.00"},
                        ensure_ascii=False, indent=2)
    return served(request, zip_of([("pushDemo.json", sample)]), "application/zip")


def employee_template(request):
    platform, set_id = request.int("platform"), request.int("setId")
    if platform != 1:
        return RawReply(b"unknown platform", "text/plain", 404)
    with request.store.lock:
        fee_types = [entry["key"] for entry in settings_of(request.store.data, set_id).get("feeTypelist", [])]
    rows = [(EMPLOYEE_HEADING,), EMPLOYEE_CAPTIONS + tuple(fee_types)]
    return served(request, text_workbook("员工录入模板", rows), XLSX)


def upload_echo(request):
    parts = split_multipart(request.headers.get("Content-Type", ""), request.body)
    if parts is None:
        return {"code": 10100, "msg": "不是多部分表单"}
    fields = {part["name"]: decode_text(part["value"]) for part in parts
              if part["filename"] is None and "parts" not in part}
    return {"code": 0, "msg": SUCCESS,
            "data": {"token": request.upload_token(), "parts": parts, "fields": fields}}


def register(router):
    router.update({
        "/common/getTime": get_time,
        "/download/downloadImg": download_img,
        "/download/invoiceTemplate": invoice_template,
        "/setups/downloadBlacklistModel": blacklist_model,
        "/download/pushDemoDownload": push_demo,
        "/download/excelTemplateDynamic": employee_template,
        "/__test__/upload": upload_echo,
    })
