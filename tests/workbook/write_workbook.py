"""Writes a workbook of one sheet from a JSON list of rows, as an independent
producer would: .xlsx with openpyxl, anything else as .xls with xlwt.

Usage: write_workbook.py PATH SHEET ROWS_JSON. Each row is a list of cells,
from column A on: a text, a number, {"date": "YYYY-MM-DD"} for a number cell
with a date format, or null for no cell.
"""
import datetime
import json
import sys


def cell_value(cell):
    if isinstance(cell, dict):
        return datetime.datetime.strptime(cell["date"], "%Y-%m-%d"), True
    return cell, False


def write_xlsx(path, sheet_name, rows):
    import openpyxl

    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = sheet_name
    for r, row in enumerate(rows, 1):
        for c, cell in enumerate(row, 1):
            if cell is None:
                continue
            value, is_date = cell_value(cell)
            sheet.cell(row=r, column=c, value=value)
            if is_date:
                sheet.cell(row=r, column=c).number_format = "yyyy-mm-dd"
    book.save(path)


def write_xls(path, sheet_name, rows):
    import xlwt

    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    book = xlwt.Workbook()
    sheet = book.add_sheet(sheet_name)
    for r, row in enumerate(rows):
        for c, cell in enumerate(row):
            if cell is None:
                continue
            value, is_date = cell_value(cell)
            if is_date:
                sheet.write(r, c, value, date_style)
            else:
                sheet.write(r, c, value)
    book.save(path)


def main():
    path, sheet_name, rows = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
    (write_xlsx if path.lower().endswith(".xlsx") else write_xls)(path, sheet_name, rows)


if __name__ == "__main__":
    main()
