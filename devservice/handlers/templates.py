"""Reimbursement form templates, the extra detail-sheet columns, the custom
fields and the export templates of the signed-in user's company.

Export templates keep their template text as the client sends it: for a
column template "key#title" entries joined with ",", for a file-naming
template a JSON array text.
"""

import re

from handlers.account import fail, ok, signed_in
from handlers.directory import find_company, now_text
from handlers.settings import parse_json, settings_of

FORM_KINDS = {1: "差旅费报销单", 2: "费用报销单"}
TEMPLATE_SWITCHES = ("hasCode", "payeeSwitch", "subsidyTicket")
ALL_KINDS = 0
SYSTEM_ORG = 0
COLUMN_TEMPLATE, NAMING_TEMPLATE = 1, 2
SYSTEM_ORG_ID = 0


def reply_bill_template(template):
    reply = {key: template[key] for key in ("id", "orgId", "name", "ctime") + TEMPLATE_SWITCHES}
    reply["approvalSignature"] = template["approvalSignature"]
    kind = template["reimbursementType"]
    reply["reimbursementType"] = {"value": kind, "description": FORM_KINDS[kind]}
    return reply


@signed_in
def get_bill_templates(_request, data, user):
    """The company's templates and the system's own, which belong to no
    company (orgId 0) and are read-only here."""
    return ok([reply_bill_template(template) for template in data["billTemplates"]
               if template["orgId"] in (user["orgId"], SYSTEM_ORG)])


@signed_in
def update_bill_template(request, data, user):
    id_text, name = request.text("id"), request.text("name")
    kind = request.int("reimbursementType")
    switches = {key: request.int(key) for key in TEMPLATE_SWITCHES}
    signature = bool(request.int("approvalSignature"))
    if kind not in FORM_KINDS or not name:
        return fail(10040, "模板参数错误")
    if not id_text:
        template_id = max(template["id"] for template in data["billTemplates"]) + 1
        data["billTemplates"].append({"id": template_id, "orgId": user["orgId"], "ctime": now_text()})
    else:
        template_id = int(id_text)
    template = next((template for template in data["billTemplates"]
                     if template["id"] == template_id and template["orgId"] == user["orgId"]), None)
    if template is None:
        return fail(10041, "模板不存在")
    template.update(switches, name=name, reimbursementType=kind, approvalSignature=signature)
    return ok()


@signed_in
def delete_bill_template(request, data, user):
    template_id = request.int("id")
    kept = [template for template in data["billTemplates"]
            if not (template["id"] == template_id and template["orgId"] == user["orgId"])]
    if len(kept) == len(data["billTemplates"]):
        return fail(10041, "模板不存在")
    data["billTemplates"] = kept
    return ok()


@signed_in
def update_extend_columns(request, data, _user):
    settings = settings_of(data, request.int("setId"))
    text = request.text("extendColumn")
    columns = parse_json(text, list) if text else []  # an empty text: no extra column
    if columns is None:
        return fail(10042, "扩展列格式错误")
    settings["extendColumn"] = columns
    return ok()


@signed_in
def set_custom_fields(request, data, _user):
    settings = settings_of(data, request.int("setId"))
    open_mome = request.int("openMome")
    definitions = parse_json(request.text("mome"), dict)
    if definitions is None:
        return fail(10043, "自定义字段格式错误")
    settings.update(openMome=bool(open_mome), mome=definitions)
    return ok()


@signed_in
def next_custom_field(request, data, _user):
    """A number neither stored nor handed out before: the client adds several
    fields before it saves them."""
    set_id = request.int("setId")
    settings = settings_of(data, set_id)
    handed_out = data.setdefault("handedOutCustomFields", {}).setdefault(str(set_id), [])
    used = {int(key[len("mome"):]) for key in settings["mome"] if re.fullmatch(r"mome\d+", key)}
    number = 1
    while number in used or number in handed_out:
        number += 1
    handed_out.append(number)
    return ok(f"mome{number}")


def is_naming_groups(groups):
    """A naming template: one object per invoice type with its type code and
    name as strings and its fields, each an index with a key and a caption."""
    def is_field(field):
        return (isinstance(field, dict) and isinstance(field.get("index"), int)
                and isinstance(field.get("field"), str) and isinstance(field.get("name"), str))

    def is_group(group):
        return (isinstance(group, dict) and isinstance(group.get("invoiceType"), str)
                and isinstance(group.get("name"), str) and isinstance(group.get("fields"), list)
                and all(is_field(field) for field in group["fields"]))

    return groups is not None and all(is_group(group) for group in groups)


def company_templates(data, org_id):
    """A company's own templates; the system templates belong to none."""
    return [template for template in data["exportTemplates"]
            if template["orgId"] == org_id and org_id != SYSTEM_ORG_ID]


@signed_in
def get_export_templates(request, data, _user):
    """The company's templates and the system templates (orgId 0) every
    company is offered; only the company's own can be updated or deleted."""
    org_id, kind = int(request.text("orgId")), int(request.text("isWhat"))
    offered = [template for template in data["exportTemplates"] if template["orgId"] in (org_id, SYSTEM_ORG_ID)]
    return ok([dict(template) for template in offered if kind == ALL_KINDS or template["isWhat"] == kind])


@signed_in
def update_export_template(request, data, _user):
    request.text("uid")
    org_id, id_text, kind = int(request.text("orgId")), request.text("id"), int(request.text("isWhat"))
    fields = {key: request.text(key) for key in ("name", "invTypeList", "template", "exportRules")}
    fields["isByGoodsExport"] = request.int("isByGoodsExport")
    if kind not in (COLUMN_TEMPLATE, NAMING_TEMPLATE) or find_company(data, org_id) is None:
        return fail(10044, "模板参数错误")
    if kind == NAMING_TEMPLATE and not is_naming_groups(parse_json(fields["template"], list)):
        return fail(10045, "命名规则格式错误")
    if id_text in ("", "-1"):
        template_id = max(template["id"] for template in data["exportTemplates"]) + 1
        data["exportTemplates"].append({"id": template_id, "orgId": org_id, "isWhat": kind})
    else:
        template_id = int(id_text)
    template = next((template for template in company_templates(data, org_id) if template["id"] == template_id), None)
    if template is None or template["isWhat"] != kind:
        return fail(10046, "模板不存在")
    template.update(fields)
    return ok()


@signed_in
def delete_export_template(request, data, _user):
    request.text("uid")
    org_id, template_id = int(request.text("orgId")), int(request.text("id"))
    template = next((template for template in company_templates(data, org_id) if template["id"] == template_id), None)
    if template is None:
        return fail(10046, "模板不存在")
    data["exportTemplates"].remove(template)
    return ok()


def register(router):
    router.update({
        "/setups/getBillTemplate": get_bill_templates,
        "/setups/updateBillTemplate": update_bill_template,
        "/setups/delBillTemplate": delete_bill_template,
        "/setups/updateExtendColumn": update_extend_columns,
        "/setups/setMome": set_custom_fields,
        "/setups/getMomeNum": next_custom_field,
        "/setups/getTemplate": get_export_templates,
        "/setups/updateExpTemplate": update_export_template,
        "/setups/delTemplate": delete_export_template,
    })
