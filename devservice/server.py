#!/usr/bin/env python3
"""Local stand-in of the hosted invoice service.

Usage: server.py [--port N] [--data demo_data.json]
Port 0 (the default) picks a free loopback port. When ready it prints
"devservice listening on http://127.0.0.1:<port>/" on standard output.
"""

import argparse
import base64
import json
import os
import sys
import time
import traceback
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import handlers  # noqa: E402
from control import Fault, TestControl  # noqa: E402
from purchase_seed import seed_purchases  # noqa: E402
from ledger_seed import seed_ledger  # noqa: E402
from protocol import RawReply, encode_reply, scramble, split_form  # noqa: E402
from serving import serve  # noqa: E402
from service_request import ServiceRequest, decode_token  # noqa: E402
from store import Store  # noqa: E402

TEST_PREFIX = "/__test__/"


def route_of(path: str) -> str:
    """The path handlers are keyed on: leading slashes collapsed, no query."""
    path = path.split("?", 1)[0]
    return "/" + path.lstrip("/")


def path_as_sent(request_line: str) -> str:
    parts = request_line.split()
    return parts[1] if len(parts) >= 2 else ""


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "devservice/1"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if os.environ.get("DEVSERVICE_VERBOSE"):
            super().log_message(format, *args)

    def do_GET(self):
        self._serve("GET")

    def do_POST(self):
        self._serve("POST")

    def _read_body(self) -> bytes:
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _serve(self, method: str):
        body = self._read_body()
        route = route_of(self.path)
        if route.startswith(TEST_PREFIX) and route not in self.server.router:
            self._serve_test_control(route, body)
            return
        control: TestControl = self.server.control
        entry = {
            "method": method,
            "requestLine": self.requestline,
            "path": path_as_sent(self.requestline),
            "route": route,
            "headers": {key: value for key, value in self.headers.items()},
            "headerList": [[key, value] for key, value in self.headers.items()],
            "body": body.decode("gbk", errors="replace"),
            "bodyBase64": base64.b64encode(body).decode("ascii"),
            "fields": {},
            "receivedAt": time.monotonic(),
        }
        control.record(entry)
        try:
            entry["token"] = decode_token(self.headers)
        except ValueError:
            entry["token"] = None

        fault = control.take_fault(route)
        if fault is not None and fault.kind == "hold":
            time.sleep(fault.ms / 1000)
        elif fault is not None and fault.kind != "message":
            self._send_fault(fault)
            return
        handler = self.server.router.get(route)
        if handler is None:
            self._send(404, b"unknown service path", "text/plain")
            return
        fields = split_form(body) if method == "POST" else {}
        request = ServiceRequest(route, fields, self.headers, body, self.server.store, entry)
        try:
            reply = handler(request)
        except Exception:  # a handler fault must not kill the connection silently
            traceback.print_exc()
            self._send(500, b"handler failed", "text/plain")
            return
        if isinstance(reply, RawReply):
            self._send(reply.status, reply.body, reply.content_type)
            return
        if fault is not None and fault.kind == "message":
            reply = dict(reply, code=fault.code, msg=fault.msg)
        self._send(200, encode_reply(reply), "text/plain;charset=UTF-8")

    def _send_fault(self, fault: Fault):
        if fault.kind == "code":
            self._send(200, encode_reply({"code": fault.code, "msg": fault.msg}), "text/plain")
        elif fault.kind == "reply":
            self._send(200, encode_reply(fault.reply), "text/plain")
        elif fault.kind == "http500":
            page = "<html><body><h1>500 Internal Server Error</h1></body></html>".encode("ascii")
            self._send(500, page, "text/html")
        elif fault.kind == "notbase64":
            self._send(200, "{这不是 base64 !}".encode("utf-8"), "text/plain")
        else:  # noreply
            self.close_connection = True
            self.connection.close()

    def _serve_test_control(self, route: str, body: bytes):
        control: TestControl = self.server.control
        name = route[len(TEST_PREFIX):]
        if name == "log":
            self._send_json({"entries": control.entries()})
        elif name == "fault":
            spec = json.loads(body or b"{}")
            try:
                control.add_fault(spec["path"], Fault(spec.get("kind", "code"), int(spec.get("code", -1)),
                                                      spec.get("msg", ""), int(spec.get("ms", 0)), spec.get("reply"),
                                                      int(spec.get("after", 0))))
            except (KeyError, ValueError) as error:
                self._send_json({"error": str(error)}, 400)
                return
            self._send_json({"ok": True})
        elif name == "data":
            self.server.store.replace_members(json.loads(body or b"{}"))
            self._send_json({"ok": True})
        elif name == "seedPurchases":
            spec = json.loads(body or b"{}")
            with self.server.store.lock:
                seed_purchases(self.server.store.data, int(spec.get("count", 0)), int(spec.get("examineState", 2)),
                               [str(number) for number in spec.get("numbers", [])])
            self._send_json({"ok": True})
        elif name == "seedLedger":
            spec = json.loads(body or b"{}")
            with self.server.store.lock:
                seed_ledger(self.server.store.data, int(spec.get("count", 0)))
            self._send_json({"ok": True})
        elif name == "sms":
            self._send_json({"sms": self.server.store.sent_sms()})
        elif name == "clock":
            self.server.store.set_clock(json.loads(body or b"{}").get("ms"))
            self._send_json({"ok": True})
        elif name == "file":
            spec = json.loads(body or b"{}")
            data = base64.b64decode(spec.get("base64", ""))
            self.server.store.put_file(spec["name"], scramble(data) if spec.get("scramble") else data)
            self._send_json({"ok": True})
        elif name == "fileDelay":
            spec = json.loads(body or b"{}")
            self.server.store.set_file_delay(spec["name"], int(spec.get("ms", 0)))
            self._send_json({"ok": True})
        elif name in ("fileHold", "fileRelease"):
            spec = json.loads(body or b"{}")
            if name == "fileHold":
                self.server.store.hold_file(spec["name"])
            else:
                self.server.store.release_file(spec["name"])
            self._send_json({"ok": True})
        elif name == "reset":
            control.reset()
            self.server.store.reset()
            self._send_json({"ok": True})
        else:
            self._send_json({"error": "unknown test path"}, 404)

    def _send_json(self, obj, status: int = 200):
        self._send(status, json.dumps(obj, ensure_ascii=False).encode("utf-8"), "application/json")

    def _send(self, status: int, body: bytes, content_type: str):
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the client gave up waiting (a held reply)


class DevServer(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64  # many client threads connect at once; the default backlog of 5 stalls them

    def __init__(self, port: int, store: Store):
        super().__init__(("127.0.0.1", port), Handler)
        self.store = store
        self.control = TestControl()
        self.router = handlers.build_router()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo_data.json"))
    args = parser.parse_args(argv)
    server = DevServer(args.port, Store(args.data))
    serve(server, f"devservice listening on http://127.0.0.1:{server.server_address[1]}/")


if __name__ == "__main__":
    main()
