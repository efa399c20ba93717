"""The stand-in's in-memory data, seeded from a demo data file."""

import copy
import json
import threading
import time


class Store:
    def __init__(self, seed_path: str):
        with open(seed_path, encoding="utf-8") as seed_file:
            self._seed = json.load(seed_file)
        self.lock = threading.RLock()
        self.data = copy.deepcopy(self._seed)

    def reset(self) -> None:
        with self.lock:
            self.data = copy.deepcopy(self._seed)

    def replace_members(self, members: dict) -> None:
        """Replaces top-level members of the data (tests set up a case with it)."""
        with self.lock:
            self.data.update(copy.deepcopy(members))

    def sent_sms(self) -> list:
        """The check codes sent since the last reset, oldest first."""
        with self.lock:
            return copy.deepcopy(self.data.get("sms", []))

    def now_ms(self) -> int:
        """The service clock: fixed by a test, else the real time."""
        with self.lock:
            fixed = self.data.get("clockMs")
        return fixed if fixed is not None else int(time.time() * 1000)

    def set_clock(self, ms) -> None:
        with self.lock:
            self.data["clockMs"] = ms

    def put_file(self, name: str, data: bytes) -> None:
        """A stored file, kept as the service keeps it (pictures scrambled)."""
        with self.lock:
            self.data.setdefault("files", {})[name] = data

    def stored_file(self, name: str):
        with self.lock:
            return self.data.get("files", {}).get(name)
