"""Starts the stand-in service for Python tests and talks to it over HTTP."""

import http.client
import json
import os
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "devservice"))

from protocol import decode_reply, encode_text  # noqa: E402


class DevServiceProcess:
    def __init__(self):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "devservice", "server.py"), "--port", "0"],
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "listening on" not in line:
            self.process.kill()
            raise RuntimeError(f"devservice did not start: {line!r}")
        self.port = int(line.rsplit(":", 1)[1].strip("/\n"))

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()

    def request(self, method, path, body=b"", headers=None):
        """Sends the path exactly as given (http.client does not normalise it)."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def log(self):
        _, body = self.request("GET", "/__test__/log")
        return json.loads(body)["entries"]

    def inject_fault(self, path, kind, code=-1, msg="", ms=0, reply=None):
        spec = json.dumps({"path": path, "kind": kind, "code": code, "msg": msg, "ms": ms, "reply": reply}).encode("utf-8")
        status, _ = self.request("POST", "/__test__/fault", spec)
        if status != 200:
            raise RuntimeError(f"fault not accepted: {status}")

    def set_data(self, members):
        status, _ = self.request("POST", "/__test__/data", json.dumps(members).encode("utf-8"))
        if status != 200:
            raise RuntimeError(f"data not accepted: {status}")

    def reset(self):
        self.request("POST", "/__test__/reset")


def form(values):
    """A form-encoded body of coded values, as the client posts it."""
    return "&".join(f"{key}={encode_text(str(value))}" for key, value in values.items()).encode("gbk")


class DevServiceTestCase(unittest.TestCase):
    """One stand-in for the test class, reset before every test."""

    @classmethod
    def setUpClass(cls):
        cls.service = DevServiceProcess()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def setUp(self):
        self.service.reset()


class SignedInTestCase(DevServiceTestCase):
    """Signed in as the demo user 张三 before every test."""

    def setUp(self):
        super().setUp()
        _, body = self.service.request("POST", "/users/login", form({"mobile": "13800000001", "password": "demo123"}))
        self.token = decode_reply(body)["data"]["accessToken"]

    def call(self, path, values):
        """The decoded reply of a signed-in call."""
        _, body = self.service.request("POST", path, form(values), {"accessToken": encode_text(self.token)})
        return decode_reply(body)
