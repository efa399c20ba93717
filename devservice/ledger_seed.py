"""Seeded ledger invoices for tests of the invoice ledger: a given number of
them in place of the demo ones, so that page counts and totals are known.
They belong to the demo user and the first company, came into the ledger on
one day, and copy the demo's first invoice with a number of their own."""

import copy

SEED_ORG_ID = 1
SEED_DAY = "2024-04-01"


# The demo invoice the seeded ones copy, kept from the first seeding so that
# a ledger seeded once can be seeded again without a reset.
_template = None


def seed_ledger(data, count: int) -> None:
    global _template
    demo = next((record for record in data["ledgerInvoices"] if record["id"] == 201), None)
    if demo is not None:
        _template = copy.deepcopy(demo)
    data["ledgerInvoices"] = [_seeded(_template, index) for index in range(count)]


def _seeded(template, index):
    record = copy.deepcopy(template)
    record_id = index + 1
    number = f"{record_id:08d}"
    time = f"{SEED_DAY} {9 + index // 3600 % 10:02d}:{index // 60 % 60:02d}:{index % 60:02d}"
    record.update({"id": record_id, "vid": 60000 + record_id, "orgId": SEED_ORG_ID, "invoiceNumber": number,
                   "inputTime": time, "createTime": time + ".0", "annexid": "", "mome": {}, "veragainState": 0,
                   "inputType": 1})
    record["val"]["invoiceNumber"] = number
    return record
