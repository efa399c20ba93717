"""The stand-in's side of the purchase entry over real HTTP: seeded incoming
invoices, uploads that wait for recognition, a refused n-th upload and the
report of the scanner."""

import base64
import json
import unittest

from devservice_process import DevServiceTestCase
from protocol import decode_reply, encode_text, scramble

BOUNDARY = "----scanpage"


def form(**values):
    return "&".join(f"{key}={encode_text(str(value))}" for key, value in values.items()).encode("gbk")


def decode_gbk_reply(body):
    return json.loads(base64.b64decode(body.replace(b"*", b"+").replace(b"-", b"/")).decode("gbk"))


class PurchaseCaptureTest(DevServiceTestCase):
    def setUp(self):
        super().setUp()
        _, body = self.service.request("POST", "/users/login", form(mobile="13800000001", password="demo123"))
        self.token = decode_reply(body)["data"]["accessToken"]

    def call(self, path, **values):
        headers = {"accessToken": encode_text(self.token)}
        _, body = self.service.request("POST", path, form(**values), headers)
        return decode_reply(body)

    def get_pur(self, page=1, length=35, examine_state=""):
        return self.call("/invoicepur/getPur", orgId=1, uid=1001, setId=11, examineState=examine_state,
                         collectionType="", page=page, length=length)

    def upload(self, name):
        fields = {"uid": "1001", "collectionType": "1", "origFileName": name,
                  "inputTime": "2024-05-06 14:03:09.417", "orgId": "0"}
        parts = [f'--{BOUNDARY}\r\nContent-Disposition: form-data; name="{key}"\r\n\r\n'
                 f'{encode_text(value)}\r\n'.encode() for key, value in fields.items()]
        parts.append(f'--{BOUNDARY}\r\nContent-Disposition: form-data; name="file"; filename="{name}"\r\n'
                     "Content-Type: application/octet-stream\r\n\r\n".encode() + scramble(b"page " + name.encode())
                     + b"\r\n")
        body = b"".join(parts) + f"--{BOUNDARY}--\r\n".encode()
        headers = {"Content-Type": f"multipart/form-data; boundary={BOUNDARY}",
                   "accessToken": base64.b64encode(self.token.encode()).decode()}
        _, reply = self.service.request("POST", "/invoicepur/inputInvoicePur", body, headers)
        return decode_gbk_reply(reply)

    def control(self, name, **spec):
        status, _ = self.service.request("POST", f"/__test__/{name}", json.dumps(spec).encode())
        self.assertEqual(status, 200)

    def test_seeded_invoices_replace_the_demo_ones_and_page_by_the_length(self):
        cases = [(80, 35, 3, [35, 35, 10]), (151, 150, 2, [150, 1]), (0, 35, 0, [])]
        for count, length, pages, sizes in cases:
            with self.subTest(count=count, length=length):
                self.control("seedPurchases", count=count)
                replies = [self.get_pur(page, length) for page in range(1, pages + 1)]
                self.assertEqual([len(reply["data"]["purs"]) for reply in replies], sizes)
                for reply in replies:
                    self.assertEqual((reply["data"]["total"], reply["data"]["totalPage"]), (count, pages))
                numbers = [pur["invoiceNumber"] for reply in replies for pur in reply["data"]["purs"]]
                self.assertEqual(len(set(numbers)), count)
                if not count:
                    self.assertEqual(self.get_pur()["data"]["total"], 0)

    def test_seeded_numbers_go_to_the_first_invoices_in_their_order(self):
        self.control("seedPurchases", count=3, numbers=["24312000000012746118", "7"])
        numbers = {pur["purId"]: pur["invoiceNumber"] for pur in self.get_pur()["data"]["purs"]}
        self.assertEqual(numbers, {1: "24312000000012746118", 2: "7", 3: "00000003"})

    def test_seeded_pending_invoices_are_recognised_when_the_clock_moves_on(self):
        self.control("seedPurchases", count=5, examineState=4)
        self.assertEqual(self.get_pur(examine_state="4")["data"]["total"], 5)
        self.call("/__test__/advanceClock", seconds=60)
        self.assertNotEqual(self.get_pur(examine_state="4")["code"], 0)
        self.assertEqual(self.get_pur(examine_state="2")["data"]["total"], 5)

    def test_an_upload_waits_for_recognition_then_shows_its_fields(self):
        self.control("seedPurchases", count=0)
        self.assertEqual(self.upload("20240506140309417.jpg")["code"], 0)
        pending = self.get_pur()["data"]["purs"]
        self.assertEqual([(pur["examineState"]["val"], pur["invoiceNumber"], pur["collectionType"]["value"],
                           pur["origFileName"], pur["inputTime"]) for pur in pending],
                         [(4, "", 1, "20240506140309417.jpg", "2024-05-06 14:03:09.417")])
        self.call("/__test__/advanceClock", seconds=60)
        recognised = self.get_pur()["data"]["purs"][0]
        self.assertEqual(recognised["examineState"]["val"], 2)
        self.assertRegex(recognised["invoiceNumber"], r"^\d{8}$")

    def test_a_fault_after_n_calls_refuses_only_the_next_one(self):
        self.control("seedPurchases", count=0)
        self.control("fault", path="/invoicepur/inputInvoicePur", kind="code", code=-1, msg="refused", after=1)
        codes = [self.upload(f"page{number}.jpg").get("code") for number in range(1, 5)]
        self.assertEqual(codes, [0, -1, 0, 0])
        names = sorted(pur["origFileName"] for pur in self.get_pur()["data"]["purs"])
        self.assertEqual(names, ["page1.jpg", "page3.jpg", "page4.jpg"])

    def test_scanner_report_is_logged_with_its_three_values(self):
        reply = self.call("/common/saveScanInfo", orgId="1", scanModel="test:0", scanSerial="")
        self.assertEqual(reply["code"], 0)
        entry = [entry for entry in self.service.log() if entry["route"] == "/common/saveScanInfo"][-1]
        self.assertEqual(entry["fields"], {"orgId": "1", "scanModel": "test:0", "scanSerial": ""})


if __name__ == "__main__":
    unittest.main()
