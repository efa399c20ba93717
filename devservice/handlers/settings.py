"""The organisation's companies and each company's invoice settings.

Settings are kept per settings id (each company has its own). The stored
values are plain JSON: mome an object, extendColumn and feeTypelist arrays;
the replies send these three as texts, the way the service does, and the
saves parse them back, refusing a text that is not the JSON they must be.
"""

import copy
import json

from handlers.account import fail, ok, signed_in
from handlers.directory import find_company, now_text, organisation_of

BOOLEAN_MEMBERS = ("returnVoucher", "openCheckLaw", "falsePrint", "remarksCheck", "addrAndBankCheck", "saleInv",
                   "crossOrg", "imgPush", "openMome")
JSON_TEXT_MEMBERS = ("mome", "extendColumn", "feeTypelist")
DEFAULT_SETTINGS = {
    "orgBlacklist": "", "goodsBlacklist": "", "openVererrorAgain": 0, "openVersuccessClear": 0, "payeeSwitch": 0,
    "subsidyTicket": 0, "returnVoucher": False, "disHead": 0, "redChapterDetection": 0, "repeatEntry": 0,
    "openGoodsBlacklist": 0, "openOrgBlacklist": 0, "setId": 0, "openCheckLaw": False, "checkCrossYear": "",
    "falsePrint": False, "remarksCheck": False, "addrAndBankCheck": False, "saleInv": False, "crossOrg": False,
    "userHeadCheck": 0, "openPush": 0, "imgPush": False, "pushLink": "", "openMome": False, "mome": {},
    "extendColumn": [], "feeTypelist": [],
}
# The stored invoices that carry a fee type (costType).
INVOICE_LISTS = ("purInvoices", "ledgerInvoices", "formInvoices")
COMPANY_FIELDS = ("orgName", "dutyNo", "address", "mobile", "openingBank", "accountNo", "email")
REPLY_COMPANY_FIELDS = ("orgId", "setId", "address", "orgName", "createTime", "accountNo", "mobile", "dutyNo",
                        "openingBank", "parentId")


def json_text(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def settings_of(data, set_id):
    """The settings of the id; a company made after the seed starts with the defaults."""
    settings = data.setdefault("invoiceSetups", {})
    return settings.setdefault(str(set_id), dict(copy.deepcopy(DEFAULT_SETTINGS), setId=set_id))


def reply_settings(settings):
    return {key: json_text(value) if key in JSON_TEXT_MEMBERS else value for key, value in settings.items()}


def parse_json(text, kind):
    """The value of a JSON text of the kind (dict or list); None when it is not one."""
    try:
        value = json.loads(text)
    except ValueError:
        return None
    return value if isinstance(value, kind) else None


def store_flags(request, settings, keys):
    for key in keys:
        value = request.int(key)
        settings[key] = bool(value) if key in BOOLEAN_MEMBERS else value


@signed_in
def select_companies(request, data, _user):
    org_id = request.int("orgId")
    request.int("uid")
    return ok([{key: company[key] for key in REPLY_COMPANY_FIELDS} for company in organisation_of(data, org_id)])


@signed_in
def save_company(request, data, user):
    fields = {key: request.text(key) for key in COMPANY_FIELDS}
    copied_set, uid = request.int("setId"), request.int("uid")
    if uid != user["uid"]:
        return fail(10030, "用户信息不一致")
    if not fields["orgName"]:
        return fail(10031, "公司名称不能为空")
    if any(company["orgName"] == fields["orgName"] for company in data["companies"]):
        return fail(10032, "该公司已存在")
    if any(company["dutyNo"] == fields["dutyNo"] for company in data["companies"]):
        return fail(10038, "该纳税人识别号已存在")
    head = find_company(data, user["orgId"])
    org_id = max(company["orgId"] for company in data["companies"]) + 1
    set_id = org_id * 10 + 1
    data["companies"].append(dict(fields, orgId=org_id, setId=set_id, parentId=head["parentId"],
                                  createTime=now_text(), quotaKeys=list(head["quotaKeys"])))
    # A new company starts with the settings it was made from.
    source = data.get("invoiceSetups", {}).get(str(copied_set))
    if source is not None:
        data["invoiceSetups"][str(set_id)] = dict(copy.deepcopy(source), setId=set_id)
    return ok({"orgId": org_id})


@signed_in
def update_company(request, data, _user):
    org_id = request.int("orgId")
    fields = {key: request.text(key) for key in COMPANY_FIELDS}
    request.int("uid")
    company = find_company(data, org_id)
    if company is None:
        return fail(10033, "公司不存在")
    if any(other["orgName"] == fields["orgName"] and other is not company for other in data["companies"]):
        return fail(10032, "该公司已存在")
    company.update(fields)
    return ok()


@signed_in
def delete_company(request, data, _user):
    request.int("uid")
    org_id, set_id = request.int("orgId"), request.int("setId")
    company = find_company(data, org_id)
    # The client sends the settings id of any company of the organisation.
    if company is None or all(other["setId"] != set_id for other in organisation_of(data, org_id)):
        return fail(10033, "公司不存在")
    if company["parentId"] == org_id:
        return fail(10034, "总公司不能删除")
    # The company's users go with it.
    leaving = {user["uid"] for user in data["users"] if user["orgId"] == org_id}
    data["users"][:] = [user for user in data["users"] if user["uid"] not in leaving]
    data["orgFinance"][:] = [charge for charge in data["orgFinance"]
                             if charge["uid"] not in leaving and charge["orgId"] != org_id]
    set_id = company["setId"]
    data["companies"].remove(company)
    data["departments"][:] = [department for department in data["departments"] if department["orgId"] != org_id]
    data.get("invoiceSetups", {}).pop(str(set_id), None)
    return ok()


@signed_in
def select_invoice_settings(request, data, _user):
    company = find_company(data, request.int("orgId"))
    if company is None:
        return fail(10033, "公司不存在")
    return ok(reply_settings(settings_of(data, company["setId"])))


@signed_in
def update_check_settings(request, data, _user):
    settings = settings_of(data, request.int("setId"))
    request.int("uid")
    store_flags(request, settings, ("disHead", "openOrgBlacklist", "openGoodsBlacklist", "redChapterDetection",
                                    "repeatEntry", "openCheckLaw", "falsePrint", "addrAndBankCheck", "remarksCheck",
                                    "saleInv", "crossOrg", "userHeadCheck"))
    settings["checkCrossYear"] = request.text("checkCrossYear")
    return ok()


@signed_in
def update_input_settings(request, data, _user):
    settings = settings_of(data, request.int("setId"))
    request.int("uid")
    store_flags(request, settings, ("openVersuccessClear", "openVererrorAgain", "payeeSwitch", "subsidyTicket",
                                    "returnVoucher"))
    return ok()


def update_blacklist(key):
    @signed_in
    def update(request, data, _user):
        settings = settings_of(data, request.int("setId"))
        request.int("uid")
        settings[key] = request.text(key)
        return ok()
    return update


@signed_in
def update_fee_types(request, data, _user):
    settings = settings_of(data, request.int("setId"))
    request.int("uid")
    fee_types = parse_json(request.text("feeTypelist"), list)
    if fee_types is None:
        return fail(10036, "费用类型格式错误")
    settings["feeTypelist"] = fee_types
    return ok()


@signed_in
def rename_fee_type(request, data, user):
    request.int("uid")
    old_name, new_name = request.text("oldName"), request.text("newName")
    companies = organisation_of(data, user["orgId"])
    for company in companies:
        company["quotaKeys"] = [new_name if key == old_name else key for key in company["quotaKeys"]]
    org_ids = {company["orgId"] for company in companies}
    for other in data["users"]:
        if other["orgId"] in org_ids and old_name in other["quota"]:
            other["quota"] = {new_name if key == old_name else key: limit for key, limit in other["quota"].items()}
    for kind in INVOICE_LISTS:
        for invoice in data.get(kind, []):
            if invoice.get("orgId") in org_ids and invoice.get("costType") == old_name:
                invoice["costType"] = new_name
    return ok()


@signed_in
def add_blacklist_names(request, data, user):
    upload_type, names = request.int("uploadType"), request.text("blackOrgName")
    key = {1: "orgBlacklist", 2: "goodsBlacklist"}.get(upload_type)
    if key is None:
        return fail(10037, "上传类型错误")
    settings = settings_of(data, find_company(data, user["orgId"])["setId"])
    settings[key] = ",".join(piece for piece in (settings[key], names) if piece)
    return ok()


@signed_in
def set_push(request, data, _user):
    settings = settings_of(data, request.int("setId"))
    request.int("uid")
    store_flags(request, settings, ("openPush", "imgPush"))
    settings["pushLink"] = request.text("pushLink")
    return ok()


def register(router):
    router.update({
        "/setups/selOrgSetups": select_companies,
        "/setups/saveOrgSetups": save_company,
        "/setups/updOrgSetups": update_company,
        "/setups/delOrgSetups": delete_company,
        "/setups/selInvoiceSetups": select_invoice_settings,
        "/setups/updVerInvoiceSetups": update_check_settings,
        "/setups/updInputInvoiceSetups": update_input_settings,
        "/setups/updorgBlacklist": update_blacklist("orgBlacklist"),
        "/setups/updgoodsBlacklist": update_blacklist("goodsBlacklist"),
        "/setups/updfeeTypelist": update_fee_types,
        "/setups/updateFeeType": rename_fee_type,
        "/setups/addBlacklistModel": add_blacklist_names,
        "/setups/setPushDate": set_push,
    })
