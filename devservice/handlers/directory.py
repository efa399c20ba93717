"""The organisation's users, companies and departments, the fee names that
take a limit and the companies in each user's charge.

An organisation is a head company and its branches: every company names the
head as its parentId, and the head names itself. A user's quota is kept as
an object of fee name to limit text and travels as the text of that object.
Every call needs a signed-in user.
"""

import json
import time

from handlers.account import fail, ok, signed_in


def organisation_of(data, org_id):
    """The companies of the organisation that the company belongs to."""
    company = find_company(data, org_id)
    if company is None:
        return []
    return [other for other in data["companies"] if other["parentId"] == company["parentId"]]


def find_company(data, org_id):
    return next((company for company in data["companies"] if company["orgId"] == org_id), None)


def find_department(data, org_id, name):
    return next((department for department in data["departments"]
                 if department["orgId"] == org_id and department["department"] == name), None)


def quota_text(quota):
    return json.dumps(quota, ensure_ascii=False, separators=(",", ":"))


def parse_quota(text):
    """The quota object of a quota text; None when the text is not a JSON object of texts."""
    try:
        quota = json.loads(text)
    except ValueError:
        return None
    if not isinstance(quota, dict) or not all(isinstance(limit, str) for limit in quota.values()):
        return None
    return quota


def parse_ids(text):
    """Company ids joined with ","; empty pieces (a trailing ",") are skipped."""
    return [int(piece) for piece in text.split(",") if piece]


def reply_user(user):
    return {"uid": user["uid"], "name": user["name"], "mobile": user["mobile"], "email": user["email"],
            "depId": user["depId"], "department": user["department"], "orgId": user["orgId"],
            "orgName": user["orgName"], "userRole": user["userRole"], "createTime": user["createTime"],
            "quota": quota_text(user["quota"])}


def now_text():
    return time.strftime("%Y-%m-%d %H:%M:%S")


@signed_in
def get_users(request, data, _user):
    org_ids = parse_ids(request.text("orgId"))
    role, name = request.text("userRole"), request.text("name")
    page, length = request.int("page"), request.int("length")
    if page < 1 or length < 1:
        return fail(10020, "分页参数错误")
    found = [user for user in data["users"] if user["orgId"] in org_ids
             and (not role or user["userRole"] == role) and (not name or name in user["name"])]
    shown = found[(page - 1) * length:page * length]
    return ok({"users": [reply_user(user) for user in shown], "total": len(found),
               "totalPage": (len(found) + length - 1) // length, "page": page})


@signed_in
def get_user_info(request, data, _user):
    uid = request.int("uid")
    user = next((user for user in data["users"] if user["uid"] == uid), None)
    if user is None:
        return fail(10021, "用户不存在")
    return ok(reply_user(user))


def set_charges(data, uid, add_ids, del_ids):
    charges = data["orgFinance"]
    charges[:] = [charge for charge in charges if not (charge["uid"] == uid and charge["orgId"] in del_ids)]
    for org_id in add_ids:
        if not any(charge["uid"] == uid and charge["orgId"] == org_id for charge in charges):
            charges.append({"uid": uid, "orgId": org_id})


@signed_in
def update_user(request, data, _user):
    uid, org_id = request.int("uid"), request.int("orgId")
    fields = {key: request.text(key) for key in ("userRole", "department", "name", "mobile", "email")}
    quota = parse_quota(request.text("quota"))
    add_ids, del_ids = parse_ids(request.text("addOrgIds")), parse_ids(request.text("delOrgIds"))
    user = next((user for user in data["users"] if user["uid"] == uid), None)
    if user is None:
        return fail(10021, "用户不存在")
    if quota is None:
        return fail(10022, "额度格式错误")
    company, department = find_company(data, org_id), find_department(data, org_id, fields["department"])
    if company is None or department is None:
        return fail(10023, "部门不存在")
    if any(other["mobile"] == fields["mobile"] and other["uid"] != uid for other in data["users"]):
        return fail(10024, "该手机号已存在")
    user.update(fields, orgId=org_id, orgName=company["orgName"], depId=department["depId"], quota=quota)
    set_charges(data, uid, add_ids, del_ids)
    return ok(reply_user(user))


def refusal(entry, company, reason):
    return {"name": entry.get("name", ""), "mobile": entry.get("mobile", ""),
            "department": entry.get("department", ""), "orgName": company["orgName"], "errorInfo": reason}


def add_one_user(data, company, entry):
    """Adds the user of one entry of the document; the reason it was refused, or None."""
    department = find_department(data, company["orgId"], entry.get("department", ""))
    quota = parse_quota(entry.get("quota", "{}"))
    if department is None:
        return "部门不存在"
    if quota is None:
        return "额度格式错误"
    if any(user["mobile"] == entry.get("mobile") for user in data["users"]):
        return "该手机号已存在"
    uid = max(user["uid"] for user in data["users"]) + 1
    data["users"].append({
        "uid": uid, "name": entry.get("name", ""), "mobile": entry.get("mobile", ""),
        "email": entry.get("email", ""), "depId": department["depId"], "department": department["department"],
        "orgId": company["orgId"], "orgName": company["orgName"], "userRole": entry.get("userRole", ""),
        "createTime": now_text(), "password": "", "payee": "", "accountNo": "", "openingBank": "",
        "isApprovedBy": False, "activated": False, "quota": quota})
    set_charges(data, uid, parse_ids(entry.get("addOrgIds", "")), [])
    return None


@signed_in
def add_user(request, data, _user):
    try:
        document = json.loads(request.text("obj"))
        company = find_company(data, document["orgId"])
        entries = document["users"]
    except (ValueError, KeyError, TypeError):
        return fail(10025, "参数格式错误")
    if company is None:
        return fail(10026, "公司不存在")
    refused = []
    for entry in entries:
        reason = add_one_user(data, company, entry)
        if reason is not None:
            refused.append(refusal(entry, company, reason))
    return ok({"successSize": len(entries) - len(refused), "errorSize": len(refused), "errorUser": refused})


@signed_in
def delete_user(request, data, user):
    uid = request.int("uid")
    if uid == user["uid"]:
        return fail(10027, "不能删除当前登录用户")
    if not any(other["uid"] == uid for other in data["users"]):
        return fail(10021, "用户不存在")
    data["users"][:] = [other for other in data["users"] if other["uid"] != uid]
    data["orgFinance"][:] = [charge for charge in data["orgFinance"] if charge["uid"] != uid]
    return ok()


@signed_in
def get_quota_keys(request, data, _user):
    company = find_company(data, request.int("orgId"))
    if company is None:
        return fail(10026, "公司不存在")
    return ok(list(company["quotaKeys"]))


@signed_in
def get_departments(request, data, _user):
    org_id = request.int("orgId")
    return ok([dict(department) for department in data["departments"] if department["orgId"] == org_id])


@signed_in
def get_organizations(request, data, _user):
    return ok([{"orgId": company["orgId"], "orgName": company["orgName"]}
               for company in organisation_of(data, request.int("orgId"))])


@signed_in
def get_users_all(request, data, _user):
    org_id = request.int("orgId")
    return ok([{"uid": user["uid"], "name": user["name"], "orgId": user["orgId"], "depId": user["depId"]}
               for user in data["users"] if user["orgId"] == org_id])


@signed_in
def get_org_finance(_request, data, user):
    companies = {company["orgId"] for company in organisation_of(data, user["orgId"])}
    return ok([dict(charge) for charge in data["orgFinance"] if charge["orgId"] in companies])


def register(router):
    router.update({
        "/users/getUsers": get_users,
        "/users/getUserInfo": get_user_info,
        "/users/updateUser": update_user,
        "/users/addUser": add_user,
        "/users/deleteUser": delete_user,
        "/users/getQuotakey": get_quota_keys,
        "/users/getDepartments": get_departments,
        "/users/getOrganizations": get_organizations,
        "/users/getUsersAll": get_users_all,
        "/orgfin/getOrgFinance": get_org_finance,
    })
