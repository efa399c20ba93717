"""The calls of the application shell: the ledger's custom query fields, the
organisation's approval switches and the two waiting indicators of the toolbar.

All of them need a signed-in user. The custom query fields carry their
choices as a JSON text in "val", as the service sends them.
"""

from handlers.account import ok, signed_in


@signed_in
def get_custom_query(_request, data, _user):
    return ok(data.get("customQueryFields", []))


@signed_in
def approval_status(_request, data, _user):
    return ok(dict(data.get("approvalSwitches", {})))


@signed_in
def red_spot(_request, data, user):
    return ok(data.get("approvalsWaiting", {}).get(str(user["uid"]), 0))


@signed_in
def has_wait(_request, data, user):
    return ok({"count": data.get("formsWaitingReview", {}).get(str(user["orgId"]), 0)})


def register(router):
    router.update({
        "/invoices/getCustomQuery": get_custom_query,
        "/setups/approvalStatus": approval_status,
        "/approvalUser/redSpot": red_spot,
        "/reimbillManage/hasWait": has_wait,
    })
