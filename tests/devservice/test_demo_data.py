"""The demo data as a new user meets it: every seeded invoice type in the
field dictionary with the keys its drawn page reads, the seeds written with
those keys, a picture for every seeded picture name, no re-verification or
push that never ends, and the sortable column captioned as the ledger
expects."""

import os
import unittest

from devservice_process import ROOT, SignedInTestCase
from invoice_records import ATTACHMENT, INVOICE_TYPES
from protocol import scramble
from store import load_seed

# The keys each drawn page reads, beside the invoice code, number and date.
DRAWN_KEYS = {
    1: {"purchaserName", "purchaserTaxNo", "purchaserAddressPhone", "purchaserBank", "salesName", "salesTaxNo",
        "salesAddressPhone", "salesBankAndNo", "totalTax", "amountTax", "amountTaxCN", "invoiceLists"},
    3: {"machineCode", "idCardNo", "vehicleType", "brandModel", "originPlace", "certificateNo", "engineNo",
        "vehicleNo", "salesPhone", "salesBankNo", "salesAddress", "salesBank", "taxAuthorityName", "taxAuthorityNo",
        "passengersLimited"},
    11: {"machineCode", "checkCode", "receivingClerk", "invoiceLists", "amountTaxCN"},
    15: {"carNumber", "registrationNumber", "vehicleNo", "vehiclePlaceName", "usedCarName", "usedCarTaxNo",
         "purchaserAddress", "salesAddress", "auctionbank", "usedCarbank"},
    20: {"number", "from", "to", "trainNumber", "billingTime", "amountTax", "seat", "name", "userCardNo"},
    23: {"province", "amountTax"},
    25: {"administrativeDivisionName", "licensePlate", "timeGeton", "timeGetoff", "mileage", "amountTax"},
    27: {"printNumber", "name", "userCardNo", "flights", "caacDevelopmentFund", "fuelSurcharge", "tax", "amountTax",
         "eticketNumber", "agentcode", "issueBy"},
}
FLIGHT_KEYS = {"from", "to", "carrier", "seat", "date", "time", "flightNumber"}
VAT_TYPES = (1, 2, 4, 8, 10, 14, 21)


def seeded_invoices(node):
    """Every seeded record with an invoice type and recognised values."""
    if isinstance(node, dict):
        if "invoiceType" in node and isinstance(node.get("val"), dict):
            yield node
        for value in node.values():
            yield from seeded_invoices(value)
    elif isinstance(node, list):
        for value in node:
            yield from seeded_invoices(value)


def picture_names(node):
    if isinstance(node, dict):
        for key in ("imgPath", "voucherPath"):
            if node.get(key):
                yield node[key]
        for value in node.values():
            yield from picture_names(value)
    elif isinstance(node, list):
        for value in node:
            yield from picture_names(value)


class DemoDataTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.seed = load_seed(os.path.join(ROOT, "devservice", "demo_data.json"))
        cls.types = {entry["invoiceType"]: entry for entry in cls.seed["dictionaries"]["invoiceField"]["invoices"]}

    def keys_of(self, invoice_type, parent=""):
        return {field["field"] for field in self.types[invoice_type]["invoiceFields"] if field["parentField"] == parent}

    def test_every_seeded_type_has_its_name_and_the_keys_its_page_reads(self):
        seeded = {invoice["invoiceType"] for invoice in seeded_invoices(self.seed)} - {ATTACHMENT}
        self.assertEqual(seeded, set(self.types))
        for invoice_type, entry in self.types.items():
            with self.subTest(invoice_type=invoice_type):
                self.assertEqual(entry["invoiceTypeCn"], INVOICE_TYPES[invoice_type])
                drawn = DRAWN_KEYS.get(invoice_type, DRAWN_KEYS[1] if invoice_type in VAT_TYPES else set())
                self.assertLessEqual(drawn | {"invoiceNumber"}, self.keys_of(invoice_type))
        self.assertEqual(self.keys_of(27, "flights"), FLIGHT_KEYS)

    def test_every_seeded_value_has_a_key_of_its_type(self):
        for invoice in seeded_invoices(self.seed):
            if invoice["invoiceType"] == ATTACHMENT:
                continue
            with self.subTest(invoice=invoice.get("id", invoice.get("fileName"))):
                keys = self.keys_of(invoice["invoiceType"])
                self.assertLessEqual(set(invoice["val"]), keys)
                for key, value in invoice["val"].items():
                    if isinstance(value, list):
                        rows = set().union(*(row.keys() for row in value))
                        self.assertLessEqual(rows, self.keys_of(invoice["invoiceType"], key))

    def test_the_drawn_pages_find_the_values_of_their_keys(self):
        ledger = {record["id"]: record["val"] for record in self.seed["ledgerInvoices"]}
        self.assertEqual((ledger[210]["from"], ledger[210]["to"], ledger[210]["name"]), ("上海虹桥", "北京南", "李四"))
        self.assertEqual(ledger[210]["seat"], "06车12F号")
        self.assertEqual(ledger[210]["userCardNo"], "3101041990****2815")
        self.assertEqual(ledger[201]["salesBankAndNo"], "招商银行上海徐汇支行 121909876510301")

    def test_every_seeded_picture_is_held_and_one_invoice_is_drawn(self):
        names = set(picture_names({key: value for key, value in self.seed.items() if key != "files"}))
        self.assertEqual(names, set(self.seed["files"]))
        self.assertTrue({name for name in names if name.endswith(".pdf")}, "a PDF picture too")
        jpeg = scramble(self.seed["files"]["20240321/000201.jpg"])
        self.assertTrue(jpeg.startswith(b"\xff\xd8"), "stored scrambled, as the service stores pictures")
        self.assertIn("", [invoice.get("imgPath") for invoice in self.seed["purInvoices"]])

    def test_no_ledger_invoice_starts_being_verified_again(self):
        self.assertNotIn(1, [record.get("veragainState", 0) for record in self.seed["ledgerInvoices"]])

    def test_the_input_date_column_is_captioned_as_the_ledger_sorts_it(self):
        columns = {column["field"]: column["fieldCn"] for column in self.seed["dictionaries"]["title"]["fieldInfos"]}
        self.assertEqual(columns["inputTime"], "录入日期")


class DemoServiceTest(SignedInTestCase):
    def states(self):
        reply = self.call("/invoices/getInvoices", {"orgId": 1, "length": 100})
        return {invoice["invId"]: invoice["veragainState"]["value"] for invoice in reply["data"]["invoices"]}

    def test_an_invoice_stored_in_re_verification_reaches_its_result_after_two_reads(self):
        ledger = load_seed(os.path.join(ROOT, "devservice", "demo_data.json"))["ledgerInvoices"]
        for record in ledger:
            if record["id"] == 201:
                record["veragainState"] = 1
        self.service.set_data({"ledgerInvoices": ledger, "recheckFinalState": 2})
        self.assertEqual([self.states()[201] for _ in range(3)], [1, 1, 2])

    def test_a_push_is_over_by_the_second_poll(self):
        ids = sorted(self.states())
        self.assertEqual(self.call("/invoices/invoicePushData",
                                   {"invoiceIds": ",".join(map(str, ids)), "strIsAsync64": 1})["code"], 0)
        polls = [self.call("/invoicepur/pushDataProcess", {})["data"] for _ in range(2)]
        self.assertEqual(polls[0]["notOverNum"], len(ids))
        self.assertEqual((polls[1]["notOverNum"], sorted(polls[1]["overIdList"])), (0, ids))


if __name__ == "__main__":
    unittest.main()
