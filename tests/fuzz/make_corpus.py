"""Writes the seed corpora of the fuzz targets into a folder.

"image FOLDER": small valid pictures in each format the image model reads
(one byte naming the extension, then the file, as fuzz_image_load takes its
input), and the same small files with headers that declare a size their data
cannot fill.
"json FOLDER": replies as the service sends them once decoded, from the
stand-in's demo data.
"pdf FOLDER": small documents of one and of two pages (a filled box, a turned
page, a half-transparent box), as the PDF tests build them.
"""
import json
import os
import struct
import sys
import zlib

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXTENSIONS = ["jpg", "tif", "png", "gif", "bmp", "j2k"]
HUGE = (20526, 20089)


def png(width, height, depth, colour_type, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def gif(width, height):
    """One black pixel on a white screen of the size."""
    screen = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 1, 0) + b"\0\0\0\xff\xff\xff"
    image = b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00"
    return screen + image + b";"


def tiff(width, height, compression, data):
    """Grey, 8 bits, one strip."""
    entries = [(256, 4, width), (257, 4, height), (258, 3, 8), (259, 3, compression), (262, 3, 1),
               (273, 4, 0), (277, 3, 1), (278, 4, height), (279, 4, len(data))]
    directory_size = 2 + 12 * len(entries) + 4
    data_offset = 8 + directory_size
    directory = struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        value = data_offset if tag == 273 else value
        packed = struct.pack("<H", value) + b"\0\0" if kind == 3 else struct.pack("<I", value)
        directory += struct.pack("<HHI", tag, kind, 1) + packed
    return b"II*\0" + struct.pack("<I", 8) + directory + b"\0\0\0\0" + data


def bmp(width, height, rows):
    """24 bits, bottom-up rows padded to four bytes."""
    stride = (width * 3 + 3) // 4 * 4
    pixels = b"".join(row.ljust(stride, b"\0") for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 11811, 11811, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def images():
    grey = [bytes([x * 60 % 256 for x in range(4)]) for _ in range(3)]
    colour = [bytes([0, 0, 255, 0, 255, 0, 255, 0, 0]) for _ in range(2)]
    return {
        "grey.png": ("png", png(4, 3, 8, 0, grey)),
        "colour.png": ("png", png(3, 2, 8, 2, colour)),
        "mono.png": ("png", png(8, 2, 1, 0, [b"\xaa", b"\x55"])),
        "pixel.gif": ("gif", gif(1, 1)),
        "grey.tif": ("tif", tiff(4, 3, 1, b"".join(grey))),
        "colour.bmp": ("bmp", bmp(3, 2, colour)),
        "huge.gif": ("gif", gif(*HUGE)),
        "huge.png": ("png", png(*HUGE, 8, 0, grey)),
        "huge.tif": ("tif", tiff(*HUGE, 5, b"\x80\x00\x01")),
    }


def replies():
    with open(os.path.join(SOURCE, "devservice", "demo_data.json"), encoding="utf-8") as file:
        data = json.load(file)
    users = [{key: user[key] for key in ("uid", "name", "mobile") if key in user} for user in data["users"]]
    return {
        "success.json": {"code": 0, "msg": "成功"},
        "failure.json": {"code": 10001, "msg": "用户名或密码错误"},
        "signed_out.json": {"code": -90017, "msg": "登录已过期"},
        "users.json": {"code": 0, "msg": "成功", "data": users},
        "paged.json": {"code": 0, "data": {"total": len(users), "name": users[0].get("name", ""), "list": users}},
        "companies.json": {"code": 0, "data": data["companies"]},
    }


def pdf(pages):
    """Each page: (width, height, rotate, content stream)."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None]
    kids = []
    for width, height, rotate, content in pages:
        page_number = len(objects) + 1
        kids.append(f"{page_number} 0 R".encode())
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {width} {height}] /Rotate {rotate} "
                       f"/Contents {page_number + 1} 0 R /Resources << /ExtGState << /Half << /ca 0.5 >> >> >> >>"
                       .encode())
        objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    objects[1] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % len(pages)
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    return out + b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)


def documents():
    red_box = b"1 0 0 rg 72 72 144 144 re f"
    half_blue = b"/Half gs 0 0 1 rg 360 576 144 144 re f"
    return {
        "box.pdf": pdf([(612, 792, 0, red_box)]),
        "two_pages.pdf": pdf([(612, 792, 0, red_box + b"\n" + half_blue), (595.276, 841.89, 90, b"")]),
    }


def main(kind, folder):
    os.makedirs(folder, exist_ok=True)
    if kind == "image":
        for name, (extension, content) in images().items():
            with open(os.path.join(folder, name), "wb") as file:
                file.write(bytes([EXTENSIONS.index(extension)]) + content)
    elif kind == "pdf":
        for name, content in documents().items():
            with open(os.path.join(folder, name), "wb") as file:
                file.write(content)
    elif kind == "json":
        for name, reply in replies().items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
                json.dump(reply, file, ensure_ascii=False, separators=(",", ":"))
    else:
        raise SystemExit(f"unknown corpus {kind!r}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
