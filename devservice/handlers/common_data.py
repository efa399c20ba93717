"""The common tables that the client loads at start-up: deduction rules, tax
rates with their field list and the three versioned dictionaries (invoice
fields, attachment fields, list columns), and the report of the scanner in
use. The dictionaries are sent whole whatever version the client holds; the
client compares the versions itself.
"""

from handlers.account import ok, signed_in


def dictionary(name):
    @signed_in
    def reply(request, data, _user):
        request.text("version")
        return ok(data["dictionaries"][name])
    return reply


@signed_in
def get_deduct_rules(_request, data, _user):
    return ok(data["deductRules"])


@signed_in
def get_tax_rates(_request, data, _user):
    return ok({"taxRate": data["taxRates"], "fieldInfo": data["taxFields"]})


@signed_in
def save_scan_info(request, data, _user):
    data["scanReports"].append({key: request.text(key) for key in ("orgId", "scanModel", "scanSerial")})
    return ok()


def register(router):
    router.update({
        "/common/getDeduct": get_deduct_rules,
        "/common/getTaxRate": get_tax_rates,
        "/common/saveScanInfo": save_scan_info,
        "/common/getInvoiceField": dictionary("invoiceField"),
        "/common/getAnnexField": dictionary("annexField"),
        "/common/gettitle": dictionary("title"),
    })
