"""The time tree of the invoice ledger: one row per company and day on which
invoices came into the ledger, newest first within each company."""

from handlers.account import ok, signed_in
from handlers.directory import organisation_of


def ledger_day(record):
    """Year, month and day of the time the invoice came into the ledger; None
    for a record without one."""
    parts = (record.get("createTime") or record.get("inputTime") or "")[:10].split("-")
    return tuple(int(part) for part in parts) if len(parts) == 3 and all(map(str.isdigit, parts)) else None


@signed_in
def get_sys_time_node(request, data, user):
    """orgId 0 stands for every company of the signed-in user's organisation."""
    companies = [company["orgId"] for company in organisation_of(data, request.int("orgId") or user["orgId"])]
    days = {(record["orgId"],) + ledger_day(record) for record in data["ledgerInvoices"]
            if record.get("orgId") in companies and ledger_day(record) is not None}
    rows = sorted(days, key=lambda row: (row[0], -row[1], -row[2], -row[3]))
    return ok([{"orgId": org_id, "yeared": year, "monthed": month, "dayed": day} for org_id, year, month, day in rows])


def register(router):
    router["/invoices/getSysTimeNode"] = get_sys_time_node
