"""The incoming (purchase) invoices of the purchase entry: pages, look-ups,
attachments, storing into the ledger, deleting, moving to another company and
the push to the company's own server."""

import time

import invoice_records as records
from handlers.account import EXPIRED, fail, locked, ok, signed_in_user

STORABLE_STATES = (records.VERIFIED, records.NO_VERIFICATION)
PUSH_SUCCEEDED = 1


def _numbers(text):
    return {int(piece) for piece in text.split(",") if piece.strip().lstrip("-").isdigit()}


def _of_company(record, org_id):
    # Invoices without a company yet show in every company's list.
    return org_id <= 0 or record.get("orgId", 0) in (0, org_id)


@locked
def get_pur(request, data):
    org_id, uid, _set_id = request.int("orgId"), request.int("uid"), request.int("setId")
    states, collections = _numbers(request.text("examineState")), _numbers(request.text("collectionType"))
    page, length = request.int("page"), request.int("length")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    purs = data["purInvoices"]
    records.recognise_due(data, purs)
    found = [record for record in purs
             if record["uid"] == uid and record["invoiceType"] != records.ATTACHMENT and _of_company(record, org_id)
             and (not states or record["examineState"] in states)
             and (not collections or record["collectionType"] in collections)]
    page_items, total, total_page, _ = records.paged(found, page, length)
    if not page_items:
        code, msg = records.EMPTY_PAGE
        return {"code": code, "msg": msg, "data": {"total": total, "totalPage": total_page}}
    return ok({"total": total, "totalPage": total_page,
               "purs": [records.render_purchase(data, record) for record in page_items]})


@locked
def get_by_id(request, data):
    ids = records.split_ids(request.text("ids"))
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    records.recognise_due(data, data["purInvoices"])
    found = [record for record in data["purInvoices"] if record["id"] in ids]
    return ok([records.render_purchase(data, record) for record in found])


@locked
def get_annex(request, data):
    uid = request.int("uid")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    found = [record for record in data["purInvoices"]
             if record["uid"] == uid and record["invoiceType"] == records.ATTACHMENT]
    return ok([records.render_purchase(data, record) for record in found])


def _chosen(data, text):
    """The incoming invoices of the ids, or None when one of them is unknown."""
    ids = records.split_ids(text)
    chosen = [records.find(data["purInvoices"], pur_id) for pur_id in ids]
    return chosen if ids and None not in chosen else None


def _chosen_for_user(request, data, text):
    """(invoices, None) for a signed-in user whose ids are all known, else
    (None, the refusal to answer with)."""
    if signed_in_user(request, data) is None:
        return None, fail(*EXPIRED)
    chosen = _chosen(data, text)
    if chosen is None:
        return None, fail(20004, "发票不存在或已删除")
    return chosen, None


def _with_attachments(data, chosen):
    attachments = []
    for record in chosen:
        for annex_id in records.split_ids(record.get("annexid", "")):
            annex = records.find(data["purInvoices"], annex_id)
            if annex is not None and annex not in chosen and annex not in attachments:
                attachments.append(annex)
    return attachments


@locked
def put_in(request, data):
    inv_ids, org_id = request.text("invIds"), request.int("orgId")
    chosen, refusal = _chosen_for_user(request, data, inv_ids)
    if refusal:
        return refusal
    if any(record["examineState"] not in STORABLE_STATES for record in chosen):
        return fail(20013, "只能入库查验成功或无需查验的发票")
    if any(not record.get("orgId") for record in chosen) and not any(
            company["orgId"] == org_id for company in data["companies"]):
        return fail(20012, "请先为发票指定公司")
    now = time.strftime("%Y-%m-%d %H:%M:%S")
    ledger = data["ledgerInvoices"]
    new_ids = {}
    for record in chosen + _with_attachments(data, chosen):
        data["purInvoices"].remove(record)
        stored = dict(record, id=records.next_id(ledger), orgId=record.get("orgId") or org_id, inputType=1,
                      veragainState=0, createTime=now + ".0")
        new_ids[record["id"]] = stored["id"]
        ledger.append(stored)
    for stored in ledger[-len(new_ids):]:
        stored["annexid"] = ",".join(str(new_ids.get(old, old)) for old in records.split_ids(stored["annexid"]))
    return ok()


@locked
def delete_pur(request, data):
    inv_ids = request.text("invIds")
    chosen, refusal = _chosen_for_user(request, data, inv_ids)
    if refusal:
        return refusal
    for record in chosen:
        data["purInvoices"].remove(record)
    return ok()


@locked
def update_org_id(request, data):
    pur_ids, org_id = request.text("purIds"), request.int("orgId")
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    if not any(company["orgId"] == org_id for company in data["companies"]):
        return fail(20014, "公司不存在")
    chosen = _chosen(data, pur_ids)
    if chosen is None:
        return fail(20004, "发票不存在或已删除")
    for record in chosen:
        record["orgId"] = org_id
    return ok()


@locked
def data_push(request, data):
    invoice_ids, is_async = request.text("invoiceIds"), request.int("isAsync")
    chosen, refusal = _chosen_for_user(request, data, invoice_ids)
    if refusal:
        return refusal
    job = start_push_job(data, "purInvoices", [record["id"] for record in chosen])
    if is_async != 1:
        while job["waiting"]:
            _push_one(data, job)
    return ok()


def start_push_job(data, list_key, ids):
    """The one push job of the service, over invoices of the list, that
    "/invoicepur/pushDataProcess" reports and advances."""
    job = {"list": list_key, "waiting": list(ids), "finished": []}
    data["pushJob"] = job
    return job


def _push_one(data, job):
    inv_id = job["waiting"].pop(0)
    record = records.find(data[job["list"]], inv_id)
    if record is not None:
        record["pushState"] = PUSH_SUCCEEDED
    job["finished"].append(inv_id)


@locked
def push_process(request, data):
    """Reports the push as it stands, then lets more invoices go: the store
    member "pushPerPoll" of them, all by default, so that a push is over by
    the second poll; a test that watches a push go by sets a small number."""
    if signed_in_user(request, data) is None:
        return fail(*EXPIRED)
    job = data.get("pushJob") or {"list": "purInvoices", "waiting": [], "finished": []}
    reply = ok({"notOverNum": len(job["waiting"]), "overIdList": list(job["finished"])})
    for _ in range(data.get("pushPerPoll", len(job["waiting"]))):
        if not job["waiting"]:
            break
        _push_one(data, job)
    return reply


def register(router):
    router.update({
        "/invoicepur/getPur": get_pur,
        "/invoicepur/getInvoicePurById": get_by_id,
        "/invoicepur/getAnnex": get_annex,
        "/invoicepur/putIn": put_in,
        "/invoicepur/deletePur": delete_pur,
        "/invoicepur/updateOrgId": update_org_id,
        "/invoicepur/purDataPush": data_push,
        "/invoicepur/pushDataProcess": push_process,
    })
