"""The service's wire coding: form bodies with base64 values, coded JSON replies.

Request values are UTF-8 text (or decimal digits), base64-encoded, with "+"
sent as "*" and "/" as "-"; "=" stays and nothing is percent-encoded. Bodies
arrive as code page 936 bytes. Replies are the base64 of the UTF-8 JSON text
with the same substitution.
"""

import base64
import binascii
import json
from email import policy
from email.parser import BytesParser

# Every byte of an uploaded file, and of a stored picture sent back, is
# combined with this byte by exclusive or. The client uses the same value.
SCRAMBLE_BYTE = 0x5A


def to_wire(data: bytes) -> str:
    """Base64 of the bytes with the service's "*" and "-" substitution."""
    return base64.b64encode(data).decode("ascii").replace("+", "*").replace("/", "-")


def from_wire(value: str) -> bytes:
    """Reverses to_wire; raises ValueError on text that is not base64."""
    standard = value.replace("-", "/").replace("*", "+")
    try:
        return base64.b64decode(standard, validate=True)
    except binascii.Error as error:
        raise ValueError(f"not base64: {value!r}") from error


def encode_text(text: str) -> str:
    return to_wire(text.encode("utf-8"))


def decode_text(value: str) -> str:
    return from_wire(value).decode("utf-8", errors="replace")


def encode_reply(reply) -> bytes:
    """A reply object as the service sends it: coded UTF-8 JSON, real characters, no escapes."""
    text = json.dumps(reply, ensure_ascii=False, separators=(",", ":"))
    return to_wire(text.encode("utf-8")).encode("ascii")


def decode_reply(body: bytes):
    """The reverse of encode_reply, for tests."""
    return json.loads(from_wire(body.decode("ascii")).decode("utf-8"))


def split_form(body: bytes) -> dict:
    """Splits a form body into raw (still coded) values.

    Values are base64 and may hold "=", so each pair splits at its first "=";
    "+" is data, never a space, which is why parse_qs must not be used.
    """
    text = body.decode("gbk", errors="replace")
    fields = {}
    for pair in text.split("&"):
        if not pair:
            continue
        key, _, value = pair.partition("=")
        fields[key] = value
    return fields


_SCRAMBLE_TABLE = bytes(byte ^ SCRAMBLE_BYTE for byte in range(256))


def scramble(data: bytes) -> bytes:
    """Scrambles or unscrambles: the operation is its own inverse."""
    return bytes(data).translate(_SCRAMBLE_TABLE)


class RawReply:
    """A reply sent as it is (file downloads, pages of the update service)."""

    def __init__(self, body: bytes, content_type: str = "application/octet-stream", status: int = 200):
        self.body = body
        self.content_type = content_type
        self.status = status


def _describe_part(part) -> dict:
    described = {
        "name": part.get_param("name", header="content-disposition"),
        "disposition": part.get_content_disposition(),
        "filename": part.get_filename(),
        "contentType": part.get_content_type(),
    }
    if part.is_multipart():
        described["parts"] = [_describe_part(inner) for inner in part.iter_parts()]
    else:
        data = part.get_payload(decode=True) or b""
        described["unscrambledBase64"] = base64.b64encode(scramble(data)).decode("ascii")
        described["value"] = data.decode("ascii", errors="replace")
    return described


def split_multipart(content_type: str, body: bytes):
    """The parts of a multipart post in their order, read with Python's email
    package; None when the body is not multipart. A file's bytes are given
    unscrambled, base64-encoded; a text part's value as it came."""
    head = f"Content-Type: {content_type}\r\n\r\n".encode("latin-1")
    message = BytesParser(policy=policy.HTTP).parsebytes(head + body)
    if not message.is_multipart():
        return None
    return [_describe_part(part) for part in message.iter_parts()]


def encode_gbk_reply(reply) -> bytes:
    """A reply coded as the uploads' replies are: the JSON in code page 936."""
    text = json.dumps(reply, ensure_ascii=False, separators=(",", ":"))
    return to_wire(text.encode("gbk")).encode("ascii")
