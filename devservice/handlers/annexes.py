"""Attachment records: look them up, bind them to an invoice, delete them,
for the form invoices, the incoming invoices and the ledger.

An attachment is a record of type 101 in the same store as its invoice; the
invoice lists its attachments' ids in "annexid". Among form invoices a bound
attachment also names its invoice in its own "annexid", and an attachment
left out of a new list becomes unbound again.
"""

import invoice_records as records
from handlers.account import fail, ok, signed_in
from handlers.forms import (ATTACHMENT, NO_INVOICE, find_form_invoice, form_invoices, own_form, parse_ids,
                            remove_invoice, reply_invoice)

MAX_ATTACHMENTS = 50
NO_ATTACHMENT = (31010, "附件不存在")


@signed_in
def sel_reim_annex(request, data, _user):
    ids = parse_ids(request.text("annexid"))
    if ids is None:
        return fail(*NO_ATTACHMENT)
    replies = []
    for reimb_id in ids:
        record = find_form_invoice(data, reimb_id)
        if record is not None:
            replies.append(reply_invoice(data, record))
        elif ledger_attachment(data, reimb_id) is not None:
            replies.append(records.render_purchase(data, ledger_attachment(data, reimb_id)))
    return ok(replies)


def ledger_attachment(data, record_id):
    """An attachment added to a ledger invoice; both kinds of look-up find it."""
    return attachment_in(data["ledgerInvoices"], record_id)


def id_of(text):
    return int(text) if text.strip().isdigit() else None


@signed_in
def upd_reim_annex(request, data, user):
    invoice_id, ids = id_of(request.text("invId")), parse_ids(request.text("annexid"))
    invoice = find_form_invoice(data, invoice_id) if invoice_id is not None else None
    if invoice is None or invoice["invoiceType"] == ATTACHMENT or ids is None:
        return fail(*NO_INVOICE)
    _form, failure = own_form(data, user, invoice["bid"])
    if failure:
        return failure
    if len(ids) > MAX_ATTACHMENTS:
        return fail(31015, "一张发票最多关联50个附件")
    attachments = {record["id"]: record for record in form_invoices(data, invoice["bid"])
                   if record["invoiceType"] == ATTACHMENT}
    if any(reimb_id not in attachments for reimb_id in ids):
        return fail(*NO_ATTACHMENT)
    own_id = str(invoice["id"])
    for record in attachments.values():
        if record["annexid"] == own_id and record["id"] not in ids:
            record["annexid"] = ""
    for reimb_id in ids:
        unbind_from_others(data, attachments[reimb_id], invoice)
        attachments[reimb_id]["annexid"] = own_id
    invoice["annexid"] = ",".join(str(reimb_id) for reimb_id in ids)
    return ok()


def unbind_from_others(data, attachment, invoice):
    text = str(attachment["id"])
    for other in form_invoices(data, invoice["bid"]):
        pieces = other["annexid"].split(",") if other["annexid"] else []
        if other is not invoice and other["invoiceType"] != ATTACHMENT and text in pieces:
            other["annexid"] = ",".join(piece for piece in pieces if piece != text)


@signed_in
def delete_reim_annex(request, data, user):
    record_id = id_of(request.text("invId"))
    record = find_form_invoice(data, record_id) if record_id is not None else None
    if record is None or record["invoiceType"] != ATTACHMENT:
        return fail(*NO_ATTACHMENT)
    _form, failure = own_form(data, user, record["bid"])
    if failure:
        return failure
    remove_invoice(data, record)
    return ok()


def attachment_in(store, record_id):
    record = records.find(store, record_id) if record_id is not None else None
    return record if record is not None and record["invoiceType"] == ATTACHMENT else None


def drop_from_lists(store, attachment_id):
    text = str(attachment_id)
    for other in store:
        pieces = other.get("annexid", "").split(",") if other.get("annexid") else []
        if text in pieces:
            other["annexid"] = ",".join(piece for piece in pieces if piece != text)


@signed_in
def sel_pur_annex(request, data, _user):
    ids = parse_ids(request.text("annexid"))
    if ids is None:
        return fail(*NO_ATTACHMENT)
    found = [records.find(data["purInvoices"], record_id) or ledger_attachment(data, record_id) for record_id in ids]
    return ok([records.render_purchase(data, record) for record in found if record is not None])


@signed_in
def update_pur_annex(request, data, _user):
    invoice_id, ids = id_of(request.text("invId")), parse_ids(request.text("annexid"))
    store = data["purInvoices"]
    invoice = records.find(store, invoice_id) if invoice_id is not None else None
    if invoice is None or invoice["invoiceType"] == ATTACHMENT or ids is None:
        return fail(*NO_INVOICE)
    if len(ids) > MAX_ATTACHMENTS:
        return fail(31015, "一张发票最多关联50个附件")
    if any(attachment_in(store, record_id) is None for record_id in ids):
        return fail(*NO_ATTACHMENT)
    invoice["annexid"] = ",".join(str(record_id) for record_id in ids)
    return ok()


@signed_in
def delete_pur_annex(request, data, _user):
    store = data["purInvoices"]
    record = attachment_in(store, id_of(request.text("invId")))
    if record is None:
        return fail(*NO_ATTACHMENT)
    store.remove(record)
    drop_from_lists(store, record["id"])
    return ok()


@signed_in
def delete_ledger_annex(request, data, _user):
    invoice_id, attachment_id = request.int("invId"), id_of(request.text("annexId"))
    store = data["ledgerInvoices"]
    invoice, record = records.find(store, invoice_id), attachment_in(store, attachment_id)
    if invoice is None or record is None or str(attachment_id) not in invoice.get("annexid", "").split(","):
        return fail(*NO_ATTACHMENT)
    store.remove(record)
    drop_from_lists(store, attachment_id)
    return ok()


def register(router):
    router.update({
        "/invoicepur/selAnnex": sel_pur_annex,
        "/invoicepur/updateAnnex": update_pur_annex,
        "/invoicepur/deleteAnnex": delete_pur_annex,
        "/invoices/deleteAnnex": delete_ledger_annex,
        "/invoicereim/selAnnex": sel_reim_annex,
        "/invoicereim/updAnnex": upd_reim_annex,
        "/invoicereim/deleteAnnex": delete_reim_annex,
    })
