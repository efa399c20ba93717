"""A probe of the request frame for tests: decodes every coded value it gets."""

LITERAL_KEYS = ("mome", "format")


def echo(request):
    decoded = {key: request.text(key) for key in request.fields if key not in LITERAL_KEYS}
    return {"code": 0, "msg": "成功", "data": decoded}


def register(router):
    router["/__test__/echo"] = echo
