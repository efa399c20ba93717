"""Times openpyxl's read-only mode taking every value out of a workbook.

Usage: workbook_openpyxl_read.py PATH [REPEATS]; run with /usr/bin/python3,
which sees Debian's openpyxl. Prints the best time in milliseconds.
"""
import sys
import time

import openpyxl


def read_all(path):
    book = openpyxl.load_workbook(path, read_only=True)
    count = 0
    for sheet in book.worksheets:
        for row in sheet.iter_rows(values_only=True):
            count += sum(1 for value in row if value is not None)
    book.close()
    return count


def main():
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        cells = read_all(path)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print(f"openpyxl read-only: {cells} cells in {best * 1000:.0f} ms (best of {repeats})")


if __name__ == "__main__":
    main()
