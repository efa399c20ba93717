"""Sign-in, sign-out and the user's own account, and the organisation sign-up.

Users come from the demo data. A sign-in hands out an access token and a new
login key; the calls of a signed-in user need the token. Check codes are
"sent" by keeping them in the store, where tests read them (GET
/__test__/sms). The codes follow a fixed sequence after each reset and start
with zeros, as real ones sometimes do.
"""

import functools
import secrets

SUCCESS = "成功"
EXPIRED = (-90017, "账号已登录过期，请重新登录")

# The templates of the check-code exchanges.
TMPL_ACTIVATE, TMPL_RESET, TMPL_MOBILE, TMPL_ADMIN = "1", "2", "6", "admin"

USER_FIELDS = ("uid", "name", "mobile", "email", "depId", "department", "orgId", "orgName", "userRole",
               "createTime", "payee", "accountNo", "openingBank")


def ok(data=None):
    reply = {"code": 0, "msg": SUCCESS}
    if data is not None:
        reply["data"] = data
    return reply


def fail(code, msg):
    return {"code": code, "msg": msg}


def locked(handler):
    @functools.wraps(handler)
    def run(request):
        with request.store.lock:
            return handler(request, request.store.data)
    return run


def signed_in(handler):
    """Runs the handler under the store's lock with the signed-in user; refuses a request without one."""
    @functools.wraps(handler)
    def run(request):
        with request.store.lock:
            data = request.store.data
            user = signed_in_user(request, data)
            if user is None:
                return fail(*EXPIRED)
            return handler(request, data, user)
    return run


def find_user(data, mobile):
    return next((user for user in data["users"] if user["mobile"] == mobile), None)


def signed_in_user(request, data):
    uid = data.setdefault("tokens", {}).get(request.token() or "")
    return next((user for user in data["users"] if user["uid"] == uid), None)


def send_code(data, mobile, tmpl):
    sent = data.setdefault("sms", [])
    code = f"{(4821 + 7919 * len(sent)) % 1000000:06d}"
    sid = secrets.token_hex(12)
    sent.append({"mobile": mobile, "tmpl": tmpl, "code": code, "sid": sid, "checked": False, "used": False})
    return sid


def take_code(data, mobile, tmpl, sid, matches):
    """The unused code sent to the mobile under the template and session, if matches(code) holds."""
    for entry in data.get("sms", []):
        if (entry["mobile"], entry["tmpl"], entry["sid"]) == (mobile, tmpl, sid) and not entry["used"]:
            return entry if matches(entry["code"]) else None
    return None


def same_text(typed):
    return lambda code: code == typed


# The service's tokens are arbitrary texts; these are made so that their base64
# holds "+", "/" and "=" fill, which the client must code for the wire.
TOKEN_HEAD = ">?令牌~"


def new_token():
    return TOKEN_HEAD + secrets.token_hex(8) + "?"


@locked
def login(request, data):
    mobile, password = request.text("mobile"), request.text("password")
    request.text("key")
    request.int("platform")
    user = find_user(data, mobile)
    if user is None or not user["activated"] or user["password"] != password:
        return fail(10001, "用户名或密码错误")
    token = new_token()
    data.setdefault("tokens", {})[token] = user["uid"]
    reply_user = {key: user[key] for key in USER_FIELDS}
    reply_user["isApprovedBy"] = user["isApprovedBy"]
    reply_user["loginKey"] = "LK" + secrets.token_hex(8)
    return ok({"user": reply_user, "accessToken": token})


@locked
def logout(request, data):
    uid = request.int("uid")
    user = signed_in_user(request, data)
    if user is None or user["uid"] != uid:
        return fail(10005, "用户未登录")
    del data["tokens"][request.token()]
    return ok()


@locked
def change_password(request, data):
    mobile, password, new_password = request.text("mobile"), request.text("password"), request.text("newpass")
    user = signed_in_user(request, data)
    if user is None:
        return fail(*EXPIRED)
    if user["mobile"] != mobile or user["password"] != password:
        return fail(10002, "原密码错误")
    user["password"] = new_password
    return ok()


@locked
def get_mobile_code(request, data):
    mobile, tmpl = request.text("mobile"), request.text("tmpl")
    if tmpl not in (TMPL_ACTIVATE, TMPL_RESET, TMPL_MOBILE):
        return fail(10009, "短信模板不存在")
    user = find_user(data, mobile)
    if tmpl == TMPL_ACTIVATE and (user is None or user["activated"]):
        return fail(10006, "该手机号未被邀请或已激活")
    if tmpl == TMPL_RESET and (user is None or not user["activated"]):
        return fail(10007, "该手机号未注册")
    if tmpl == TMPL_MOBILE and (signed_in_user(request, data) is None or user is not None):
        return fail(10008, "该手机号已被使用")
    return ok({"flag": send_code(data, mobile, tmpl)})


@locked
def check_code(request, data):
    mobile, code, sid = request.text("mobile"), request.text("code"), request.text("sid")
    entry = take_code(data, mobile, TMPL_ACTIVATE, sid, same_text(code))
    if entry is None:
        return fail(10011, "验证码错误")
    entry["checked"] = True
    user = find_user(data, mobile)
    return ok({"name": user["name"], "orgName": user["orgName"], "email": user["email"]})


@locked
def activate(request, data):
    mobile, password, email = request.text("mobile"), request.text("password"), request.text("email")
    user = find_user(data, mobile)
    checked = any(entry["mobile"] == mobile and entry["tmpl"] == TMPL_ACTIVATE and entry["checked"]
                  and not entry["used"] for entry in data.get("sms", []))
    if user is None or user["activated"] or not checked:
        return fail(10012, "请先完成短信验证")
    for entry in data["sms"]:
        if entry["mobile"] == mobile and entry["tmpl"] == TMPL_ACTIVATE:
            entry["used"] = True
    user.update(password=password, email=email, activated=True)
    return ok()


@locked
def forget_password(request, data):
    code, mobile = request.text("code"), request.text("mobile")
    password, sid = request.text("password"), request.text("sid")
    if not sid or request.cookie("sid") != sid:
        return fail(10010, "会话已失效,请重新获取验证码")
    entry = take_code(data, mobile, TMPL_RESET, sid, same_text(code))
    if entry is None:
        return fail(10011, "验证码错误")
    entry["used"] = True
    find_user(data, mobile)["password"] = password
    return ok()


@locked
def update_one_info(request, data):
    uid = int(request.text("uid"))
    fields = {key: request.text(key) for key in ("openingBank", "accountNo", "payee", "email")}
    user = signed_in_user(request, data)
    if user is None or user["uid"] != uid:
        return fail(*EXPIRED)
    user.update(fields)
    return ok()


@locked
def update_mobile(request, data):
    uid, old_mobile, mobile = request.int("uid"), request.text("oldMobile"), request.text("mobile")
    code, sid = request.text("code"), request.text("sid")
    user = signed_in_user(request, data)
    if user is None or user["uid"] != uid or user["mobile"] != old_mobile:
        return fail(*EXPIRED)
    entry = take_code(data, mobile, TMPL_MOBILE, sid, same_text(code))
    if entry is None:
        return fail(10011, "验证码错误")
    entry["used"] = True
    user["mobile"] = mobile
    return ok()


@locked
def admin_mobile_code(request, data):
    phone = request.text("userPhone")
    if find_user(data, phone) is not None:
        return fail(10008, "该手机号已被使用")
    return ok(send_code(data, phone, TMPL_ADMIN))


ORG_FIELDS = ("orgName", "dutyNo", "address", "orgMobile", "openingBank", "accountNo", "email")


@locked
def admin_register(request, data):
    org = {key: request.text(key) for key in ORG_FIELDS}
    phone, code, sid = request.text("userPhone"), request.text("mobileCode"), request.text("sessionId")
    name, password = request.text("userName"), request.text("passwd")
    if request.text("platform") != "1":
        return fail(10013, "平台参数错误")
    if not org["orgName"] or not org["dutyNo"]:
        return fail(10015, "公司名称和税号不能为空")
    entry = take_code(data, phone, TMPL_ADMIN, sid, same_text(code))
    if entry is None:
        return fail(10011, "验证码错误")
    if any(company["orgName"] == org["orgName"] for company in data["companies"]):
        return fail(10014, "该公司已注册")
    entry["used"] = True
    org_id = max(company["orgId"] for company in data["companies"]) + 1
    data["companies"].append({
        "orgId": org_id, "setId": org_id * 10 + 1, "parentId": org_id, "orgName": org["orgName"],
        "dutyNo": org["dutyNo"], "accountNo": org["accountNo"], "openingBank": org["openingBank"],
        "address": org["address"], "mobile": org["orgMobile"], "createTime": "", "email": org["email"],
        "quotaKeys": []})
    data["users"].append({
        "uid": max(user["uid"] for user in data["users"]) + 1, "name": name, "mobile": phone,
        "email": org["email"], "depId": 0, "department": "", "orgId": org_id, "orgName": org["orgName"],
        "userRole": "超级管理员权限", "createTime": "", "password": password, "payee": "", "accountNo": "",
        "openingBank": "", "isApprovedBy": False, "activated": True, "quota": {}})
    return ok()


def register(router):
    router.update({
        "/users/login": login,
        "/users/logout": logout,
        "/users/changepwd": change_password,
        "/users/register": activate,
        "/users/forgetpass": forget_password,
        "/users/getMobileCode": get_mobile_code,
        "/users/checkCode": check_code,
        "/users/updateOneInfo": update_one_info,
        "/users/updateMobile": update_mobile,
        "/adminRegiste/getMobileCode": admin_mobile_code,
        "/adminRegiste/adminRegister": admin_register,
    })
