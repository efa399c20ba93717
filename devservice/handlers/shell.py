"""The calls of the application shell: the ledger's custom query fields, the
organisation's approval switches and the two waiting indicators of the toolbar.

All of them need a signed-in user. The custom query fields carry their
choices as a JSON text in "val", as the service sends them. The indicators
count the stored forms: those waiting for the signed-in approver, and those
of the user's organisation waiting for the finance review. Tests may pin
either count through the data members "approvalsWaiting" (by user id) and
"formsWaitingReview" (by organisation id), set with /__test__/data.
"""

from handlers.account import ok, signed_in
from handlers.directory import organisation_of
from handlers.forms import IN_PROGRESS, WAITING_FOR_ME, all_forms, approver_status


@signed_in
def get_custom_query(_request, data, _user):
    return ok(data.get("customQueryFields", []))


@signed_in
def approval_status(_request, data, _user):
    return ok(dict(data.get("approvalSwitches", {})))


@signed_in
def red_spot(_request, data, user):
    pinned = data.get("approvalsWaiting", {}).get(str(user["uid"]))
    if pinned is not None:
        return ok(pinned)
    return ok(sum(approver_status(form, user["uid"]) == WAITING_FOR_ME for form in all_forms(data)))


@signed_in
def has_wait(_request, data, user):
    pinned = data.get("formsWaitingReview", {}).get(str(user["orgId"]))
    if pinned is not None:
        return ok({"count": pinned})
    companies = [company["orgId"] for company in organisation_of(data, user["orgId"])]
    waiting = [form for form in all_forms(data)
               if form["orgId"] in companies and form["state"] == IN_PROGRESS and form["inReview"]]
    return ok({"count": len(waiting)})


def register(router):
    router.update({
        "/invoices/getCustomQuery": get_custom_query,
        "/setups/approvalStatus": approval_status,
        "/approvalUser/redSpot": red_spot,
        "/reimbillManage/hasWait": has_wait,
    })
