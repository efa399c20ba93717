"""The stand-in's in-memory data, seeded from a demo data file.

Besides the file itself, every *.json file in the folder "seeds" beside it
adds its top-level members, so that each group of calls keeps its demo data
in a file of its own.
"""

import copy
import glob
import json
import os
import threading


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
    return seed


class Store:
    def __init__(self, seed_path: str):
        self._seed = load_seed(seed_path)
        self.lock = threading.RLock()
        self.data = copy.deepcopy(self._seed)

    def reset(self) -> None:
        with self.lock:
            self.data = copy.deepcopy(self._seed)

    def sent_sms(self) -> list:
        """The check codes sent since the last reset, oldest first."""
        with self.lock:
            return copy.deepcopy(self.data.get("sms", []))
