#!/usr/bin/env python3
"""Local stand-in of the update service, on a port of its own.

Usage: update_server.py [--port N]
Port 0 (the default) picks a free loopback port. When ready it prints
"update service listening on http://127.0.0.1:<port>" on standard output.

It answers the version query with a reply such as "V2.0.5.3_0#25", serves
the release notes as base64 of code page 936 text broken into lines, and the
installer, optionally in throttled pieces. Tests set all of that through
POST /__test__/config and read what arrived from GET /__test__/log.
"""

import argparse
import base64
import json
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from serving import serve

QUERY = "/mirel_update/servlet/qirvInvoiceSaasQuery"
NOTES = "/mirel_update/servlet/qirvInvoiceSaasGetTxt"
INSTALLER = "/mirel_update/servlet/qirvInvoiceSaasDownISO"

DEFAULTS = {
    "versionReply": "V2.0.5.3_0#25",
    "notes": "1.修复已知问题&&&2.优化发票识别速度",
    "installerSize": 300000,
    "chunk": 0,        # > 0: the installer goes in pieces of this size ...
    "delayMs": 0,      # ... with this pause after each
    "status": 200,     # of every reply
}


def installer_bytes(size: int) -> bytes:
    return bytes((index * 131 + index // 251) % 256 for index in range(size))


def notes_body(notes: str) -> bytes:
    """Base64 broken into lines of 76 characters, as mail-style encoders do."""
    return base64.encodebytes(notes.encode("gbk")).replace(b"\n", b"\r\n")


class UpdateHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def do_GET(self):
        self._serve("GET")

    def do_POST(self):
        self._serve("POST")

    def _serve(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        server = self.server
        if self.path.startswith("/__test__/"):
            self._control(self.path[len("/__test__/"):], body)
            return
        entry = {"method": method, "path": self.path, "body": body.decode("gbk", errors="replace"),
                 "headers": dict(self.headers.items()), "answered": False}
        with server.lock:
            config = dict(server.config)
            server.log.append(entry)
        self._answer(method, config)
        with server.lock:
            entry["answered"] = True

    def _answer(self, method, config):
        if config["status"] != 200:
            self._send(config["status"], b"update service error")
        elif self.path == QUERY and method == "POST":
            self._send(200, config["versionReply"].encode("ascii"))
        elif self.path == NOTES and method == "POST":
            self._send(200, notes_body(config["notes"]))
        elif self.path == INSTALLER and method == "GET":
            self._send(200, installer_bytes(config["installerSize"]), config["chunk"], config["delayMs"])
        else:
            self._send(404, b"unknown path")

    def _control(self, name, body):
        server = self.server
        with server.lock:
            if name == "config":
                server.config.update(json.loads(body or b"{}"))
                reply = {"ok": True}
            elif name == "reset":
                server.config = dict(DEFAULTS)
                server.log.clear()
                reply = {"ok": True}
            elif name == "log":
                reply = {"entries": list(server.log)}
            elif name == "installer":
                self._send(200, installer_bytes(server.config["installerSize"]))
                return
            else:
                self._send(404, b"unknown test path")
                return
        self._send(200, json.dumps(reply, ensure_ascii=False).encode("utf-8"))

    def _send(self, status, body, chunk=0, delay_ms=0):
        try:
            self.send_response(status)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if chunk <= 0:
                self.wfile.write(body)
                return
            for start in range(0, len(body), chunk):
                self.wfile.write(body[start:start + chunk])
                time.sleep(delay_ms / 1000)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the client stopped the download


class UpdateServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port):
        super().__init__(("127.0.0.1", port), UpdateHandler)
        self.lock = threading.Lock()
        self.config = dict(DEFAULTS)
        self.log = []


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args(argv)
    server = UpdateServer(args.port)
    serve(server, f"update service listening on http://127.0.0.1:{server.server_address[1]}")


if __name__ == "__main__":
    main()
