"""The calls of the application shell: the ledger's custom query fields, the
organisation's approval switches and the two waiting indicators of the toolbar.

All of them need a signed-in user. The custom query fields carry their
choices as a JSON text in "val", as the service sends them.
"""

from handlers.account import EXPIRED, fail, locked, ok, signed_in_user


def signed_in(handler):
    @locked
    def run(request, data):
        user = signed_in_user(request, data)
        if user is None:
            return fail(*EXPIRED)
        return handler(user, data)
    run.__name__ = handler.__name__
    return run


@signed_in
def get_custom_query(user, data):
    return ok(data.get("customQueryFields", []))


@signed_in
def approval_status(user, data):
    return ok(dict(data.get("approvalSwitches", {})))


@signed_in
def red_spot(user, data):
    return ok(data.get("approvalsWaiting", {}).get(str(user["uid"]), 0))


@signed_in
def has_wait(user, data):
    return ok({"count": data.get("formsWaitingReview", {}).get(str(user["orgId"]), 0)})


def register(router):
    router.update({
        "/invoices/getCustomQuery": get_custom_query,
        "/setups/approvalStatus": approval_status,
        "/approvalUser/redSpot": red_spot,
        "/reimbillManage/hasWait": has_wait,
    })
