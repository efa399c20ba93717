"""The stand-in's ledger query over real HTTP: the date range, the direction
"全部", the custom value by the kind of its field, the input-date order and
the seeded ledger."""

import json
import unittest

from devservice_process import SignedInTestCase

LEDGER_KEYS = ("orgId", "year", "month", "day", "name", "billingDate", "invoiceType", "inputType", "collectionType",
               "invoiceCode", "invoiceNumber", "amountTax", "endamountTax", "salesName", "purchaserName",
               "commodityName", "buySale", "fieldKey", "fieldValue", "page", "length", "veragainState", "inputTime",
               "orderBy", "sortType")


class LedgerQueryTest(SignedInTestCase):
    def ids(self, **filters):
        values = {key: "" for key in LEDGER_KEYS}
        values.update({"orgId": 0, "length": 100}, **filters)
        reply = self.call("/invoices/getInvoices", values)
        return [invoice["invId"] for invoice in reply["data"]["invoices"]] if reply["code"] == 0 else reply["code"]

    def test_filters_of_the_branch_ledger(self):
        branch = {"orgId": 2}
        cases = [
            ({"billingDate": "2024-01-05#2024-01-05"}, [101]),
            ({"billingDate": "2023-11-21#"}, [102, 101, 104]),
            ({"billingDate": "#2023-07-01"}, [111, 109, 108]),
            ({"buySale": "-1"}, [102, 112, 101, 104, 103, 106, 105, 111, 110, 109, 108, 107]),
            ({"buySale": "2"}, [102]),
            ({"fieldKey": "contractNo", "fieldValue": "2024-00"}, [102, 101]),
            ({"fieldKey": "pieces", "fieldValue": "12"}, [101, 104]),
            ({"fieldKey": "pieces", "fieldValue": "1"}, -90003),
            ({"fieldKey": "budget", "fieldValue": ",250"}, [102, 103]),
            ({"fieldKey": "budget", "fieldValue": "250,"}, [101, 103]),
            ({"fieldKey": "payWay", "fieldValue": "2"}, [101, 106]),
            ({"year": "2023", "month": "7", "day": "15"}, [106, 105]),
            ({"year": "2023", "month": "12"}, [104, 103]),
        ]
        for filters, expected in cases:
            with self.subTest(**filters):
                self.assertEqual(self.ids(**branch, **filters), expected)

    def test_input_date_order_with_ties_by_id(self):
        self.assertEqual(self.ids(orgId=2, orderBy="inputTime", sortType="asc"),
                         [107, 108, 109, 110, 111, 105, 106, 103, 104, 101, 112, 102])
        self.assertEqual(self.ids(orgId=2, orderBy="inputTime", sortType="desc"),
                         [102, 112, 101, 104, 103, 106, 105, 111, 110, 109, 108, 107])
        self.assertEqual(self.ids(orgId=1)[:3], [201, 202, 203], "one time for the head company: by id")

    def test_seeded_ledger_pages_without_overlap(self):
        status, _ = self.service.request("POST", "/__test__/seedLedger", json.dumps({"count": 450}).encode())
        self.assertEqual(status, 200)
        pages = [self.ids(page=page, length=200) for page in (1, 2, 3)]
        self.assertEqual([len(page) for page in pages], [200, 200, 50])
        self.assertEqual(sorted(sum(pages, [])), list(range(1, 451)))
        self.assertEqual(self.ids(year="2024", month="4", day="1", length=500)[:2], [450, 449])


if __name__ == "__main__":
    unittest.main()
