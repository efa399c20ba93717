"""Seeded incoming invoices for tests of the purchase entry list: a given
number of them in place of the demo ones, so that page counts and totals are
known. They belong to the demo user and the first company and take their
recognised fields from the canned recognitions, each with a number of its own."""

import copy

import invoice_records as records

SEED_UID = 1001
SEED_ORG_ID = 1
SEED_USER_FIELDS = {"uid": SEED_UID, "inputer": "张三", "depId": 101}


def seed_purchases(data, count: int, examine_state: int = records.VERIFIED, numbers=()) -> None:
    """Replaces every incoming invoice by `count` seeded ones; with examine
    state 4 they wait for the recognition clock like uploaded pictures.
    `numbers` gives the first recognised ones invoice numbers of the test's
    choosing in place of the running eight digits."""
    seeded = []
    for index in range(count):
        if examine_state == records.PENDING:
            records.pending_record(data, seeded, collectionType=1, orgId=SEED_ORG_ID, buySale=1,
                                   inputTime=_input_time(index), origFileName=f"seed_{index + 1:04d}.jpg",
                                   imgPath="", **SEED_USER_FIELDS)
        else:
            seeded.append(_recognised(data, index, examine_state, numbers[index] if index < len(numbers) else None))
    data["purInvoices"] = seeded


def _recognised(data, index, examine_state, number=None):
    result = data["recognitions"][index % len(data["recognitions"])]
    val = copy.deepcopy(result["val"])
    val["invoiceNumber"] = number or f"{index + 1:08d}"
    record_id = index + 1
    return {"id": record_id, "vid": 50000 + record_id, "orgId": SEED_ORG_ID, **SEED_USER_FIELDS,
            "invoiceType": result["invoiceType"], "collectionType": 1, "examineState": examine_state,
            "invoiceCode": val.get("invoiceCode", ""), "invoiceNumber": val["invoiceNumber"],
            "billingDate": val.get("billingDate", ""), "totalAmount": val.get("totalAmount", ""),
            "amountTax": val.get("amountTax", val.get("totalAmount", "")), "checkCode": val.get("checkCode", ""),
            "inputTime": _input_time(index), "imgPath": "", "origFileName": f"seed_{record_id:04d}.jpg",
            "annexid": "", "angle": 0, "checks": copy.deepcopy(result["checks"]), "mome": {}, "val": val,
            "buySale": 1, "pushState": 0}


def _input_time(index):
    return f"2024-04-01 {9 + index // 3600 % 10:02d}:{index // 60 % 60:02d}:{index % 60:02d}"
