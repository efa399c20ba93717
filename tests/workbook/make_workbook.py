"""Writes the .xlsx fixtures that our reader is checked against.

"openpyxl PATH": a workbook written by openpyxl (inline texts, a custom and a
built-in date format, a percent cell, a cell with only a style).
"xlwt PATH": the same as an .xls workbook written by xlwt.
"biff PATH": an .xls workbook put together by hand with what Excel writes and
xlwt does not: a workbook stream small enough for the compound file's mini
stream, found under the root beside another stream, the 1904 date system,
shared texts with a formatting run and phonetic data split over CONTINUE
records (one switching from one-byte to two-byte characters), MULRK and RK
numbers, LABEL texts, formula results (text, boolean, number), an error,
MULBLANK cells with only a format and an embedded chart substream.
"package PATH": a package put together by hand the way other producers write
them: prefixed element names, an absolute relationship target, rich shared
texts with a phonetic guide and an escaped character, booleans, an error, a
formula result, an ISO date cell, cells and rows without a reference, and
the 1904 date system.
"""
import datetime
import struct
import sys
import zipfile


def write_openpyxl(path):
    import openpyxl

    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "导入"
    sheet["B1"] = "说明"
    sheet["B2"] = "发票代码"
    sheet["B3"] = 123456789012
    sheet["C3"] = "01234567"
    sheet["D3"] = datetime.datetime(2020, 10, 5)
    sheet["D3"].number_format = "yyyy-mm-dd"
    sheet["E3"] = 1234.5
    sheet["D4"] = datetime.datetime(2020, 5, 6)
    sheet["D4"].number_format = "mm-dd-yy"
    sheet["E4"] = 0.13
    sheet["E4"].number_format = "0%"
    sheet["G7"].number_format = "0.00"
    book.save(path)


def write_xlwt(path):
    import xlwt

    def style(number_format):
        return xlwt.easyxf(num_format_str=number_format)

    book = xlwt.Workbook()
    sheet = book.add_sheet("导入")
    sheet.write(0, 1, "说明")
    sheet.write(1, 1, "发票代码")
    sheet.write(2, 1, 123456789012)
    sheet.write(2, 2, "01234567")
    sheet.write(2, 3, datetime.datetime(2020, 10, 5), style("yyyy-mm-dd"))
    sheet.write(2, 4, 1234.5)
    sheet.write(3, 3, datetime.datetime(2020, 5, 6), style("M/D/YY"))
    sheet.write(3, 4, 0.13, style("0%"))
    sheet.write(6, 6, None, style("0.00"))
    book.save(path)


MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"

PARTS = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/book/main.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/book/sheets/one.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/book/sheets/two.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/book/texts.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
<Override PartName="/book/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
</Types>""",
    "_rels/.rels": f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="{PKG_REL}">
<Relationship Id="rId1" Type="{REL}/officeDocument" Target="/book/main.xml"/>
</Relationships>""",
    "book/main.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="{MAIN}" xmlns:rel="{REL}">
<x:workbookPr date1904="1"/>
<x:sheets><x:sheet name="数据" sheetId="1" rel:id="s1"/><x:sheet name="Empty" sheetId="2" rel:id="s2"/></x:sheets>
</x:workbook>""",
    "book/_rels/main.xml.rels": f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="{PKG_REL}">
<Relationship Id="s1" Type="{REL}/worksheet" Target="sheets/one.xml"/>
<Relationship Id="s2" Type="{REL}/worksheet" Target="../book/sheets/two.xml"/>
<Relationship Id="t" Type="{REL}/sharedStrings" Target="texts.xml"/>
<Relationship Id="st" Type="{REL}/styles" Target="styles.xml"/>
</Relationships>""",
    "book/texts.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<x:sst xmlns:x="{MAIN}" count="2" uniqueCount="2">
<x:si><x:r><x:t>发</x:t></x:r><x:r><x:rPr/><x:t xml:space="preserve">票 </x:t></x:r><x:rPh sb="0" eb="1"><x:t>fa</x:t></x:rPh></x:si>
<x:si><x:t>line_x000D_end</x:t></x:si>
</x:sst>""",
    "book/styles.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<x:styleSheet xmlns:x="{MAIN}">
<x:numFmts count="1"><x:numFmt numFmtId="170" formatCode="yyyy/m/d"/></x:numFmts>
<x:cellXfs count="3"><x:xf numFmtId="0"/><x:xf numFmtId="170"/><x:xf numFmtId="10"/></x:cellXfs>
</x:styleSheet>""",
    "book/sheets/one.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="{MAIN}"><x:sheetData>
<x:row r="2">
<x:c r="A2" t="s"><x:v>0</x:v></x:c>
<x:c r="B2" t="inlineStr"><x:is><x:t>inline 文本</x:t></x:is></x:c>
<x:c t="b"><x:v>1</x:v></x:c>
<x:c r="D2" t="e"><x:v>#N/A</x:v></x:c>
<x:c r="E2" s="1"><x:v>42647</x:v></x:c>
<x:c r="F2" t="str"><x:f>A2&amp;"x"</x:f><x:v>formula text</x:v></x:c>
<x:c r="G2" s="2"/>
<x:c r="H2" s="1" t="d"><x:v>2020-10-05T12:00:00</x:v></x:c>
</x:row>
<x:row><x:c><x:v>3.5</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c></x:row>
</x:sheetData></x:worksheet>""",
    "book/sheets/two.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="{MAIN}"><sheetData/></worksheet>""",
}


def biff_record(kind, payload):
    return struct.pack("<HH", kind, len(payload)) + payload


def chars(text):
    try:
        return b"\x00" + text.encode("latin-1")
    except UnicodeEncodeError:
        return b"\x01" + text.encode("utf-16-le")


def short_text(text):
    return struct.pack("<B", len(text)) + chars(text)


def long_text(text):
    return struct.pack("<H", len(text)) + chars(text)


def cell(row, col, xf):
    return struct.pack("<HHH", row, col, xf)


def rk_integer(value):
    return (value << 2) | 0x02


def rk_float(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0] >> 32


def formula(row, col, result):
    return biff_record(0x0006, cell(row, col, 15) + result + struct.pack("<HIH", 0, 0, 0))


def workbook_stream():
    globals_part = [biff_record(0x0809, struct.pack("<HHHHII", 0x0600, 0x0005, 0x0DBB, 0x07CC, 0, 6)),
                    biff_record(0x0022, struct.pack("<H", 1)),
                    biff_record(0x041E, struct.pack("<H", 170) + long_text("yyyy/m/d"))]
    for format_id in [0] * 16 + [170, 10]:
        globals_part.append(biff_record(0x00E0, struct.pack("<HHH", 0, format_id, 0x0001) + bytes(14)))
    rich = struct.pack("<HBHI", 3, 0x0D, 1, 10) + "发票 ".encode("utf-16-le") + struct.pack("<HH", 0, 0) + bytes(10)
    split_text = struct.pack("<HB", 8, 0x00) + b"abcd"
    sst = [biff_record(0x00FC, struct.pack("<II", 2, 2) + rich[:-6]),
           biff_record(0x003C, rich[-6:] + split_text),
           biff_record(0x003C, b"\x01" + "文本测试".encode("utf-16-le"))]
    sheet = [biff_record(0x0809, struct.pack("<HHHHII", 0x0600, 0x0010, 0x0DBB, 0x07CC, 0, 6)),
             biff_record(0x00BD, struct.pack("<HHHIHIHIH", 1, 0, 15, rk_float(3.5), 15, rk_integer(7),
                                             15, rk_integer(1234) | 0x01, 2)),
             biff_record(0x00FD, cell(2, 0, 15) + struct.pack("<I", 0)),
             biff_record(0x00FD, cell(2, 1, 15) + struct.pack("<I", 1)),
             biff_record(0x0204, cell(2, 2, 15) + long_text("label 文字")),
             biff_record(0x0203, cell(3, 0, 16) + struct.pack("<d", 42647)),
             formula(3, 1, bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])),
             biff_record(0x0207, long_text("formula text")),
             formula(3, 2, bytes([1, 0, 1, 0, 0, 0, 0xFF, 0xFF])),
             biff_record(0x0205, cell(3, 3, 15) + bytes([0x07, 1])),
             formula(3, 4, struct.pack("<d", 2.5)),
             biff_record(0x00BE, struct.pack("<HHHHH", 4, 1, 17, 17, 2)),
             biff_record(0x0809, struct.pack("<HHHHII", 0x0600, 0x0020, 0x0DBB, 0x07CC, 0, 6)),
             biff_record(0x0203, cell(9, 9, 15) + struct.pack("<d", 1)),
             biff_record(0x000A, b""),
             biff_record(0x027E, cell(5, 0, 15) + struct.pack("<I", rk_integer(99))),
             biff_record(0x000A, b"")]
    head = b"".join(globals_part)
    bound_sheet_size = len(biff_record(0x0085, struct.pack("<IBB", 0, 0, 0) + short_text("数据")))
    tail = b"".join(sst) + biff_record(0x000A, b"")
    sheet_offset = len(head) + bound_sheet_size + len(tail)
    bound_sheet = biff_record(0x0085, struct.pack("<IBB", sheet_offset, 0, 0) + short_text("数据"))
    return head + bound_sheet + tail + b"".join(sheet)


def directory_entry(name, kind, left, right, child, start, size):
    encoded = (name + "\x00").encode("utf-16-le") if name else b""
    return (encoded.ljust(64, b"\x00") + struct.pack("<HBB", len(encoded), kind, 1) +
            struct.pack("<III", left, right, child) + bytes(16 + 4 + 16) + struct.pack("<IQ", start, size))


def write_biff(path):
    free, end, fat_sector, none = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
    stream = workbook_stream()
    summary = b"\xfe\xff" + bytes(46)  # not read; there to stand beside the workbook stream
    mini = bytearray()
    mini_fat = []
    placed = []
    for content in (stream, summary):
        first, count = len(mini) // 64, (len(content) + 63) // 64
        placed.append(first)
        mini += content.ljust(count * 64, b"\x00")
        mini_fat += [first + i + 1 for i in range(count - 1)] + [end]
    container_sectors = (len(mini) + 511) // 512
    # Sectors: 0 directory, 1 mini FAT, 2.. the mini stream container, then the FAT.
    fat_index = 2 + container_sectors
    fat = [end, end] + [2 + i + 1 for i in range(container_sectors - 1)] + [end, fat_sector]
    directory = (directory_entry("Root Entry", 5, none, none, 1, 2, len(mini)) +
                 directory_entry("\x05SummaryInformation", 2, none, 2, none, placed[1], len(summary)) +
                 directory_entry("Workbook", 2, none, none, none, placed[0], len(stream)) +
                 directory_entry("", 0, none, none, none, 0, 0))
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + bytes(16) +
              struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6) +
              struct.pack("<IIIIIIIII", 0, 1, 0, 0, 4096, 1, 1, end, 0) +
              struct.pack("<I", fat_index) + struct.pack("<I", free) * 108)
    with open(path, "wb") as out:
        out.write(header)
        out.write(directory)
        out.write(b"".join(struct.pack("<I", entry) for entry in mini_fat + [free] * (128 - len(mini_fat))))
        out.write(bytes(mini).ljust(container_sectors * 512, b"\x00"))
        out.write(b"".join(struct.pack("<I", entry) for entry in fat + [free] * (128 - len(fat))))


def write_package(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, content in PARTS.items():
            package.writestr(name, content)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    {"openpyxl": write_openpyxl, "xlwt": write_xlwt, "biff": write_biff, "package": write_package}[kind](path)


if __name__ == "__main__":
    main()
