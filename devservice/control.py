"""Test control of the stand-in: the request log and fault injection."""

import threading
from dataclasses import dataclass


@dataclass
class Fault:
    """How the next request to a path fails.

    kind "code": a well-formed coded reply with the given code and message;
    "http500": an HTTP 500 error page; "notbase64": a body that is not base64;
    "noreply": the connection is closed without any reply; "hold": the reply
    is held back for ms milliseconds, then sent as usual; "reply": the given
    JSON value is sent, coded, in place of the handler's reply; "message": the
    path answers as usual (and does its work), but with the given code and
    message. The fault waits for its turn: the first `after` calls to the
    path pass untouched (so a test can fail the third upload of a run).
    """
    kind: str
    code: int = -1
    msg: str = ""
    ms: int = 0
    reply: object = None
    after: int = 0


class TestControl:
    KINDS = ("code", "http500", "notbase64", "noreply", "hold", "reply", "message")

    def __init__(self):
        self._lock = threading.Lock()
        self._log = []
        self._faults = {}

    def record(self, entry: dict) -> None:
        with self._lock:
            self._log.append(entry)

    def entries(self) -> list:
        with self._lock:
            return list(self._log)

    def add_fault(self, route: str, fault: Fault) -> None:
        if fault.kind not in self.KINDS:
            raise ValueError(f"unknown fault kind {fault.kind!r}")
        with self._lock:
            self._faults.setdefault(route, []).append(fault)

    def take_fault(self, route: str):
        with self._lock:
            queue = self._faults.get(route)
            if not queue:
                return None
            if queue[0].after > 0:
                queue[0].after -= 1
                return None
            return queue.pop(0)

    def reset(self) -> None:
        with self._lock:
            self._log.clear()
            self._faults.clear()
