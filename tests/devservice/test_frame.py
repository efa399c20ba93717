"""The stand-in's request frame over real HTTP: coding, log, faults."""

import base64
import http.client
import time
import unittest

from devservice_process import DevServiceTestCase
from protocol import decode_reply, encode_text

FORM_HEADERS = {"Content-Type": "application/x-www-form-urlencoded"}


def wire(text):
    """Coded by hand here, independently of the stand-in's own helpers."""
    return base64.b64encode(text.encode("utf-8")).decode("ascii").replace("+", "*").replace("/", "-")


class FrameTest(DevServiceTestCase):

    def test_coded_values_and_token_are_decoded_and_logged_with_path_as_sent(self):
        awkward = ">?ÿ测"  # its base64 is "Pj/Dv+a1iw==": both "+" and "/"
        self.assertEqual(wire(awkward), "Pj-Dv*a1iw==")
        body = f"name={wire(awkward)}&uid={wire('12')}&mome=''&format=json".encode("gbk")
        headers = dict(FORM_HEADERS, accessToken=wire("令牌-token+/"))
        status, reply = self.service.request("POST", "//__test__/echo", body, headers)

        self.assertEqual(status, 200)
        self.assertNotIn(b"\\u", base64.b64decode(reply.replace(b"*", b"+").replace(b"-", b"/")))
        self.assertEqual(decode_reply(reply)["data"], {"name": awkward, "uid": "12"})
        entry = self.service.log()[-1]
        self.assertEqual(entry["path"], "//__test__/echo")
        self.assertEqual(entry["route"], "/__test__/echo")
        self.assertEqual(entry["fields"], {"name": awkward, "uid": "12"})
        self.assertEqual(entry["token"], "令牌-token+/")
        self.assertTrue(entry["body"].endswith("&mome=''&format=json"))

    def test_integer_twelve_is_sent_as_MTI_with_fill_kept(self):
        self.assertEqual(wire("12"), "MTI=")
        self.assertEqual(encode_text("12"), "MTI=")

    def test_empty_token_header_reads_as_empty_text(self):
        self.service.request("POST", "//__test__/echo", b"a=" + wire("x").encode(), dict(FORM_HEADERS, accessToken=""))
        self.assertEqual(self.service.log()[-1]["token"], "")

    def test_faults_fail_only_the_next_call(self):
        cases = [
            ("code", lambda status, body: decode_reply(body) == {"code": -5, "msg": "测试失败"}),
            ("http500", lambda status, body: status == 500 and b"500" in body),
            ("notbase64", lambda status, body: status == 200 and not body.isascii()),
            ("message", lambda status, body: decode_reply(body) == {"code": -5, "msg": "测试失败", "data": {"a": "x"}}),
        ]
        for kind, check in cases:
            with self.subTest(kind=kind):
                self.service.inject_fault("/__test__/echo", kind, -5, "测试失败")
                status, body = self.service.request("POST", "//__test__/echo", b"a=" + wire("x").encode())
                self.assertTrue(check(status, body), (kind, status, body))
                status, body = self.service.request("POST", "//__test__/echo", b"a=" + wire("x").encode())
                self.assertEqual(decode_reply(body)["code"], 0)

    def test_reply_fault_sends_the_given_value_coded_in_place_of_the_handlers(self):
        self.service.inject_fault("/__test__/echo", "reply", reply={"msg": "无代码", "data": [1]})
        _, body = self.service.request("POST", "//__test__/echo", b"a=" + wire("x").encode())
        self.assertEqual(decode_reply(body), {"msg": "无代码", "data": [1]})
        _, body = self.service.request("POST", "//__test__/echo", b"a=" + wire("x").encode())
        self.assertEqual(decode_reply(body)["data"], {"a": "x"})

    def test_data_members_are_replaced_until_the_next_reset(self):
        self.service.set_data({"users": []})
        body = f"mobile={wire('13800000001')}&password={wire('demo123')}".encode()
        _, reply = self.service.request("POST", "//users/login", body)
        self.assertNotEqual(decode_reply(reply)["code"], 0)
        self.service.reset()
        _, reply = self.service.request("POST", "//users/login", body)
        self.assertEqual(decode_reply(reply)["code"], 0)

    def test_noreply_fault_closes_without_answer(self):
        self.service.inject_fault("/__test__/echo", "noreply")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.service.request("POST", "//__test__/echo", b"a=" + wire("x").encode())

    def test_hold_fault_delays_only_the_next_reply_which_then_comes_whole(self):
        self.service.inject_fault("/__test__/echo", "hold", ms=600)
        body = b"a=" + wire("x").encode()
        started = time.monotonic()
        status, reply = self.service.request("POST", "//__test__/echo", body)
        held = time.monotonic() - started
        self.assertGreaterEqual(held, 0.6)
        self.assertEqual((status, decode_reply(reply)["data"]), (200, {"a": "x"}))
        started = time.monotonic()
        self.service.request("POST", "//__test__/echo", body)
        self.assertLess(time.monotonic() - started, 0.5)

    def test_unknown_path_is_not_answered_as_a_service_reply(self):
        status, _ = self.service.request("POST", "//no/such/path", b"")
        self.assertEqual(status, 404)


if __name__ == "__main__":
    unittest.main()
