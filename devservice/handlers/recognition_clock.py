"""Test control of the recognition clock: POST /__test__/advanceClock with
the coded value "seconds" moves it on, so that uploaded pictures waiting for
recognition come due without waiting."""

import invoice_records as records
from handlers.account import locked, ok


@locked
def advance_clock(request, data):
    records.advance_clock(data, request.int("seconds"))
    return ok()


def register(router):
    router["/__test__/advanceClock"] = advance_clock
