"""Writes the .xlsx fixtures that our reader is checked against.

"openpyxl PATH": a workbook written by openpyxl (inline texts, a custom and a
built-in date format, a percent cell, a cell with only a style).
"package PATH": a package put together by hand the way other producers write
them: prefixed element names, an absolute relationship target, rich shared
texts with a phonetic guide and an escaped character, booleans, an error, a
formula result, cells and rows without a reference, and the 1904 date system.
"""
import datetime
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
</x:row>
<x:row><x:c><x:v>3.5</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c></x:row>
</x:sheetData></x:worksheet>""",
    "book/sheets/two.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="{MAIN}"><sheetData/></worksheet>""",
}


def write_package(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, content in PARTS.items():
            package.writestr(name, content)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    {"openpyxl": write_openpyxl, "package": write_package}[kind](path)


if __name__ == "__main__":
    main()
