"""The stand-in's in-memory data, seeded from a demo data file.

Besides the file itself, every *.json file in the folder "seeds" beside it
adds its top-level members, so that each group of calls keeps its demo data
in a file of its own. The files below "seeds/pictures" are the seeded
invoices' pictures, stored under their paths there as the service stores
pictures (scrambled); scripts/draw-seed-pictures draws them.
"""

import copy
import glob
import json
import os
import threading
import time

from protocol import scramble


def load_seed(seed_path: str) -> dict:
    with open(seed_path, encoding="utf-8") as seed_file:
        seed = json.load(seed_file)
    for extra_path in sorted(glob.glob(os.path.join(os.path.dirname(seed_path), "seeds", "*.json"))):
        with open(extra_path, encoding="utf-8") as extra_file:
            extra = json.load(extra_file)
        clashes = seed.keys() & extra.keys()
        if clashes:
            raise ValueError(f"{extra_path} repeats the demo data members {sorted(clashes)}")
        seed.update(extra)
    seed["files"] = seeded_pictures(os.path.join(os.path.dirname(seed_path), "seeds", "pictures"))
    return seed


def seeded_pictures(folder: str) -> dict:
    pictures = {}
    for path in sorted(glob.glob(os.path.join(folder, "**", "*.*"), recursive=True)):
        with open(path, "rb") as picture:
            pictures[os.path.relpath(path, folder).replace(os.sep, "/")] = scramble(picture.read())
    return pictures


class Store:
    def __init__(self, seed_path: str):
        self._seed = load_seed(seed_path)
        self.lock = threading.RLock()
        self.data = copy.deepcopy(self._seed)
        self._held = {}

    def reset(self) -> None:
        with self.lock:
            self.data = copy.deepcopy(self._seed)
            held, self._held = self._held, {}
        for release in held.values():
            release.set()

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

    def set_file_delay(self, name: str, ms: int) -> None:
        """Every download of the name answers that much later, until the reset."""
        with self.lock:
            self.data.setdefault("fileDelays", {})[name] = ms

    def file_delay_ms(self, name: str) -> int:
        with self.lock:
            return self.data.get("fileDelays", {}).get(name, 0)

    def hold_file(self, name: str) -> None:
        """Every download of the name waits until the name is released (or the
        data reset), so that a test knows the download is running."""
        with self.lock:
            self._held.setdefault(name, threading.Event())

    def release_file(self, name: str) -> None:
        with self.lock:
            release = self._held.pop(name, None)
        if release is not None:
            release.set()

    def wait_while_held(self, name: str) -> None:
        with self.lock:
            release = self._held.get(name)
        if release is not None:
            release.wait()

    def stored_file(self, name: str):
        with self.lock:
            return self.data.get("files", {}).get(name)
