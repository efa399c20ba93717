"""One request to a service path as its handler sees it."""

from protocol import decode_text, from_wire


class ServiceRequest:
    """Gives a handler the values of its own keys, decoded as it asks.

    Every value a handler decodes is recorded in the log entry, so tests can
    check what the client really sent.
    """

    def __init__(self, route, fields, headers, body, store, log_entry):
        self.route = route
        self.fields = fields
        self.headers = headers
        self.body = body
        self.store = store
        self.log_entry = log_entry
        self._decoded = log_entry["fields"]

    def has(self, key: str) -> bool:
        return key in self.fields

    def raw(self, key: str, default: str = "") -> str:
        return self.fields.get(key, default)

    def text(self, key: str, default: str = "") -> str:
        if key not in self.fields:
            return default
        value = decode_text(self.fields[key])
        self._decoded[key] = value
        return value

    def int(self, key: str, default: int = 0) -> int:
        if key not in self.fields:
            return default
        value = int(decode_text(self.fields[key]))
        self._decoded[key] = value
        return value

    def token(self):
        """The decoded access token of an ordinary request; None when absent or not coded."""
        try:
            return decode_token(self.headers)
        except ValueError:
            return None

    def cookie(self, name: str):
        """The value of one cookie of the request's cookie header, or None."""
        for pair in self.headers.get("cookie", "").split(";"):
            key, _, value = pair.strip().partition("=")
            if key == name:
                return value
        return None

    def upload_token(self) -> str:
        """The upload's token header: plain base64, without the substitution; "" when coded otherwise."""
        value = self.headers.get("accessToken", "").strip()
        if not value or "*" in value or "-" in value:
            return ""
        return from_wire(value).decode("utf-8", errors="replace")


def decode_token(headers) -> str:
    """The "accessToken:" header of an ordinary request, coded like a text value."""
    value = headers.get("accessToken")
    if value is None:
        return None
    value = value.strip()
    if "+" in value or "/" in value:
        raise ValueError(f"token header not coded for the wire: {value!r}")
    return decode_text(value) if value else ""
