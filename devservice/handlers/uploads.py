"""The uploads: pictures of incoming and form invoices, scanned pages of the
scan review, and attachment files.

A file arrives scrambled and is stored so, under the remote name that the
record keeps in imgPath, where the download path finds it. A picture becomes
an invoice waiting for recognition (examine state 4); a scanned page becomes
a scanned item once recognised. Attachments become records of type 101 that
the invoice or form lists. Replies are coded like the others, but their JSON
is in code page 936, which is how the client reads the upload replies.
"""

import base64
import functools
import os

import invoice_records as records
from handlers.account import EXPIRED, fail, ok
from protocol import RawReply, encode_gbk_reply, scramble, split_multipart

UPLOADED = "上传成功"
NO_FILE = (10101, "未收到上传文件")
NOT_MULTIPART = (10100, "不是多部分表单")
WIRE_MARK = "_Mi"


def _reply(reply) -> RawReply:
    return RawReply(encode_gbk_reply(reply), "text/plain;charset=GBK")


def _files(parts, name):
    """The uploaded files of the part: the part itself, or the files it holds."""
    for part in parts:
        if part["name"] != name:
            continue
        files = part.get("parts", [part])
        return [{"name": inner["filename"] or "", "data": base64.b64decode(inner["unscrambledBase64"])}
                for inner in files if "unscrambledBase64" in inner]
    return []


def multipart(file_part):
    """Parses the post, logs its parts for tests and gives the handler the
    signed-in user and the uploaded files; the text parts become the request's
    coded values."""

    def wrap(handler):
        @functools.wraps(handler)
        def run(request):
            parts = split_multipart(request.headers.get("Content-Type", ""), request.body)
            if parts is None:
                return _reply(fail(*NOT_MULTIPART))
            request.log_entry["parts"] = parts
            request.fields = {part["name"]: part["value"] for part in parts
                              if part["filename"] is None and "parts" not in part}
            files = _files(parts, file_part)
            with request.store.lock:
                data = request.store.data
                uid = (data.get("tokens") or {}).get(request.upload_token())
                user = next((user for user in data["users"] if user["uid"] == uid), None)
                if user is None:
                    return _reply(fail(*EXPIRED))
                if not files:
                    return _reply(fail(*NO_FILE))
                return _reply(handler(request, data, user, files))
        return run
    return wrap


def _store(request, folder, record_id, uploaded):
    """Keeps the file as it arrived (scrambled) and gives its remote name."""
    extension = os.path.splitext(uploaded["name"])[1]
    remote = f"{folder}/{record_id:06d}{extension}"
    request.store.put_file(remote, scramble(uploaded["data"]))
    return remote


def _source_name(wire_name):
    """The user's file name from the copy's name on the wire."""
    stem, extension = os.path.splitext(wire_name)
    if stem.endswith(WIRE_MARK):
        return stem[:-len(WIRE_MARK)] + extension
    return wire_name[len(WIRE_MARK):] if wire_name.startswith(WIRE_MARK) else wire_name


def _owner_fields(user):
    return {"uid": user["uid"], "inputer": user["name"], "depId": user["depId"]}


@multipart("file")
def input_invoice_pur(request, data, user, files):
    uid, collection_type = request.int("uid"), request.int("collectionType")
    orig_name, input_time, org_id = request.text("origFileName"), request.text("inputTime"), request.int("orgId")
    record = records.pending_record(data, data["purInvoices"], collectionType=collection_type,
                                    origFileName=orig_name, inputTime=input_time, orgId=org_id,
                                    buySale=1, **_owner_fields(user) | {"uid": uid})
    record["imgPath"] = _store(request, "purchase", record["id"], files[0])
    return {"code": 0, "msg": UPLOADED}


@multipart("file")
def input_invoice_reimb(request, data, user, files):
    uid, collection_type, bid = request.int("uid"), request.int("collectionType"), request.int("bid")
    orig_name, input_time = request.text("origFileName"), request.text("inputTime")
    record = records.pending_record(data, data["formInvoices"], collectionType=collection_type, bid=bid,
                                    origFileName=orig_name, inputTime=input_time, orgId=user["orgId"],
                                    reimbursementState=0, costType="", cause="", trueAmount="",
                                    **_owner_fields(user) | {"uid": uid})
    record["imgPath"] = _store(request, "form", record["id"], files[0])
    return {"code": 0, "msg": UPLOADED}


@multipart("file")
def input_invoice_scan(request, data, user, files):
    _uid, bid, batch_no = request.int("uid"), request.int("bid"), request.text("batchNo")
    scan_id = max((scan["scanId"] for scan in data["scans"]), default=9000) + 1
    data["scans"].append({
        "scanId": scan_id, "bid": bid, "batchNo": batch_no, "reimbId": 0, "manual": 0, "repetitive": 0,
        "invoiceType": 0, "examineState": records.PENDING, "invoiceCode": "", "invoiceNumber": "",
        "totalAmount": "", "amountTax": "", "billingDate": "", "salesName": "", "createTime": "",
        "imgPath": _store(request, "scan", scan_id, files[0]), "costType": "", "name": user["name"], "angle": 0,
        "fileName": _source_name(files[0]["name"]), "dueAt": records.recognition_due(data)})
    return {"code": 0, "msg": UPLOADED}


def _attachments(request, data, user, files, target, **fields):
    """One attachment record per file, named by the "|"-joined source names."""
    names = request.text("origFileName").split("|")
    made = []
    for index, uploaded in enumerate(files):
        annex_id = records.next_id(target)
        name = names[index] if index < len(names) else _source_name(uploaded["name"])
        record = {"id": annex_id, "vid": 50000 + annex_id, "orgId": user["orgId"], "invoiceType": records.ATTACHMENT,
                  "collectionType": 5, "examineState": records.NO_VERIFICATION, "annexType": 3, "invoiceCode": "",
                  "invoiceNumber": "", "billingDate": "", "totalAmount": "", "amountTax": "", "checkCode": "",
                  "inputTime": "", "origFileName": name, "annexid": "", "angle": 0, "checks": None, "mome": {},
                  "val": {"annexName": os.path.splitext(name)[0]}, **_owner_fields(user), **fields}
        record["imgPath"] = _store(request, "annex", annex_id, uploaded)
        target.append(record)
        made.append(annex_id)
    return made


def _listing(owner, annex_ids):
    listed = records.split_ids(owner.get("annexid", ""))
    owner["annexid"] = ",".join(str(annex_id) for annex_id in listed + annex_ids)


@multipart("files")
def add_annex(request, data, user, files):
    _uid, inv_id = request.int("uid"), request.int("invId")
    invoice = records.find(data["ledgerInvoices"], inv_id)
    if invoice is None:
        return fail(20004, "发票不存在或已删除")
    _listing(invoice, _attachments(request, data, user, files, data["ledgerInvoices"], inputType=1,
                                   veragainState=0, createTime=invoice.get("createTime", "")))
    return ok()


@multipart("files")
def upload_pur_annex(request, data, user, files):
    _uid, inv_id, org_id = request.int("uid"), request.int("invId"), request.int("orgId")
    invoice = records.find(data["purInvoices"], inv_id) if inv_id else None
    if inv_id and invoice is None:
        return fail(20004, "发票不存在或已删除")
    made = _attachments(request, data, user, files, data["purInvoices"], orgId=org_id)
    if invoice is not None:
        _listing(invoice, made)
    return ok()


@multipart("files")
def upload_reim_annex(request, data, user, files):
    _uid, bid = request.int("uid"), request.int("bid")
    _attachments(request, data, user, files, data["formInvoices"], bid=bid, reimbursementState=0, costType="",
                 cause="", trueAmount="")
    return ok()


def register(router):
    router.update({
        "/invoicepur/inputInvoicePur": input_invoice_pur,
        "/invoicereim/inputInvoiceReimb": input_invoice_reimb,
        "/invoiceScan/inputInvoiceScan": input_invoice_scan,
        "/invoices/addAnnex": add_annex,
        "/invoicepur/uploadAnnex": upload_pur_annex,
        "/invoicereim/uploadAnnex": upload_reim_annex,
    })
