"""Prints what an independent reader sees in a workbook, as JSON.

.xlsx files are read with openpyxl, .xls files with xlrd (with formatting
information). Each sheet lists its cells that hold a value, with the kind of
value ("text", "number", "date", "bool", "error"), the value (dates as
YYYY-MM-DD) and the cell's number format, and its merged ranges as
[first row, last row, first column, last column], all counted from 0. For
.xls files the number format of every XF record comes too.

With --shape, only the row and column count of each sheet and the value of
its last cell are printed, which stays quick for large sheets.
"""
import datetime
import json
import sys


def entry(row, col, kind, value, number_format):
    return {"row": row, "col": col, "type": kind, "value": value, "format": number_format}


def xlsx_value(value):
    if isinstance(value, bool):
        return "bool", value
    if isinstance(value, (int, float)):
        return "number", value
    if isinstance(value, (datetime.datetime, datetime.date)):
        return "date", value.strftime("%Y-%m-%d")
    if isinstance(value, str) and value.startswith("#"):
        return "error", value
    return "text", value


def read_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        cells = []
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                kind, value = xlsx_value(cell.value)
                cells.append(entry(cell.row - 1, cell.column - 1, kind, value, cell.number_format))
        merges = [[r.min_row - 1, r.max_row - 1, r.min_col - 1, r.max_col - 1] for r in sheet.merged_cells.ranges]
        sheets.append({"name": sheet.title, "cells": cells, "merges": sorted(merges)})
    return {"sheets": sheets}


def read_xls(path):
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=True)
    kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
             xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error"}
    sheets = []
    for sheet in book.sheets():
        cells = []
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype not in kinds:
                    continue
                value = cell.value
                if cell.ctype == xlrd.XL_CELL_DATE:
                    value = "%04d-%02d-%02d" % xlrd.xldate_as_tuple(value, book.datemode)[:3]
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    value = bool(value)
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    value = xlrd.error_text_from_code[value]
                number_format = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                cells.append(entry(row, col, kinds[cell.ctype], value, number_format))
        merges = [[rlo, rhi - 1, clo, chi - 1] for rlo, rhi, clo, chi in sheet.merged_cells]
        sheets.append({"name": sheet.name, "cells": cells, "merges": sorted(merges)})
    xf_formats = [book.format_map[xf.format_key].format_str for xf in book.xf_list]
    return {"sheets": sheets, "xfCount": len(book.xf_list), "xfFormats": xf_formats}


def shape_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    for sheet in book.worksheets:
        rows = list(sheet.iter_rows(values_only=True))
        sheets.append({"name": sheet.title, "rows": len(rows), "cols": len(rows[-1]) if rows else 0,
                       "last": rows[-1][-1] if rows else None})
    return {"sheets": sheets}


def shape_xls(path):
    import xlrd

    book = xlrd.open_workbook(path)
    return {"sheets": [{"name": sheet.name, "rows": sheet.nrows, "cols": sheet.ncols,
                        "last": sheet.cell_value(sheet.nrows - 1, sheet.ncols - 1) if sheet.nrows else None}
                       for sheet in book.sheets()]}


def main():
    path = sys.argv[1]
    xlsx = path.lower().endswith(".xlsx")
    if "--shape" in sys.argv:
        result = shape_xlsx(path) if xlsx else shape_xls(path)
    else:
        result = read_xlsx(path) if xlsx else read_xls(path)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
