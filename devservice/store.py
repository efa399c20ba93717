"""The stand-in's in-memory data, seeded from a demo data file."""

import copy
import json
import threading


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
