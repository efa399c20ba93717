// The sheet "发票明细": one row per invoice, one cell per export column.
#include "CInvoiceExporter.h"

#include "PackedRows.h"
#include "SheetRules.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgProgress.h>
#include <Globals.h>
#include <NumberText.h>

#include <QStringTokenizer>

#include <algorithm>

namespace {

using namespace SheetRules;

// One hook for all exporters, made on first use and empty until SetSheetRowHook fills it.
CInvoiceExporter::SheetRowHook& RowHook() {
    static CInvoiceExporter::SheetRowHook hook;
    return hook;
}

// Columns that CellText takes from the invoice's lines instead of its field list.
const QStringList kGoodsLineKeys = {"commodityName", "specificationModel", "unit", "quantity",
                                    "unitPrice", "amount", "taxRate", "tax"};
// Line columns for air itineraries only; for other types keys such as "date" go on to the ordinary
// lookup.
const QStringList kFlightKeys = {"from", "to", "flightNumber", "date", "time", "seat", "carrier"};

constexpr int kMotorVehicleType = 3;
constexpr int kAttachmentType = 101;

// When a key occurs more than once, its last field decides; without one the number is 0.
double LastFieldNumber(const InvoiceInfo& invoice, const QString& key) {
    for (auto field = invoice.fields.crbegin(); field != invoice.fields.crend(); ++field)
        if (field->field == key) return LeadingDecimal(field->value);
    return 0;
}

// The rate points into the packed row, so the PackedRows it was read from must outlive it; the
// name is a copy.
struct GoodsRate {
    QString name;
    QStringView rate;  // as the line gives it, empty without one
};

// "13.00% " of a rate as the line gives it.
QString RateText(QStringView rate) { return FixedPercent(LeadingDecimal(rate)) + u' '; }

// The last name and the last rate among the line's items decide.
GoodsRate ReadGoodsRate(QStringView line) {
    QStringView name;
    QStringView rate;
    // "commodityName:A&0_0&taxRate:13%" gives the name "A" and the rate "13%". Only the first ":"
    // of an item splits it, so a value may hold further ones. An item without ":" gets an empty
    // key and matches nothing.
    for (const QStringView item : qTokenize(line, QStringView(u"&0_0&"))) {
        if (item.isEmpty()) continue;
        const qsizetype colon = item.indexOf(u':');
        const QStringView key = colon < 0 ? QStringView() : item.first(colon);
        const QStringView value = colon < 0 ? item : item.sliced(colon + 1);
        if (key == QLatin1String("commodityName")) name = value;
        if (key == QLatin1String("taxRate")) rate = value;
    }
    return {name.toString(), rate};
}

// Whether a type-10 goods line's rate counts under the deduction rules.
bool ListedByDeductRules(const QString& name) {
    // One agreeing rule is enough, whatever the later ones say. With use 0 the words in two
    // exclude a name that holds one of them; otherwise the name has to hold one.
    bool listed = false;
    for (const DeductRule& rule : g_AppConfig.DeductRules) {
        if (!name.contains(rule.one)) continue;
        if (rule.use == 0 ? !ContainsAny(name, rule.two) : ContainsAny(name, rule.two)) listed = true;
    }
    return listed;
}

// The distinct rates in the order of the goods names. Lines B 13%, A 6% and C 13% give "6.00%
// ,13.00% ".
QString GoodsLineRates(const InvoiceInfo& invoice, const PackedRows& lines) {
    QList<GoodsRate> goods;
    for (qsizetype i = 0; i < lines.size(); ++i) goods.append(ReadGoodsRate(lines.Row(i)));
    // Stable, so lines with the same name keep their order and the text comes out the same on
    // every run.
    std::stable_sort(goods.begin(), goods.end(), [](const GoodsRate& a, const GoodsRate& b) { return a.name < b.name; });
    QList<QStringView> seen;  // a rate given alike gives the same text
    QStringList listed;
    for (const GoodsRate& line : goods) {
        if (line.rate.isEmpty() || seen.contains(line.rate)) continue;
        // Checked before the rate is noted as seen: a rate refused for one name can still be
        // listed for a later name.
        if (invoice.invoiceType == 10 && !ListedByDeductRules(line.name)) continue;
        seen.append(line.rate);
        const QString text = RateText(line.rate);
        // Catches rates written differently that format alike, such as "13%" and "13.0%".
        if (!listed.contains(text)) listed.append(text);
    }
    return listed.join(u',');
}

// Goes by line order, without sorting; a line without a rate does not clear the one found before
// it.
QString LastGoodsLineRate(const PackedRows& lines) {
    QStringView rate;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const GoodsRate goods = ReadGoodsRate(lines.Row(i));
        if (!goods.rate.isEmpty()) rate = goods.rate;
    }
    return rate.isEmpty() ? QString() : RateText(rate);
}

bool IsInternationalFlight(const InvoiceInfo& invoice) {
    return FieldLookup(invoice, QStringLiteral("internationalFlag")).contains(QStringLiteral("国际"));
}

// A condition for the deduction of tickets: without a name, both the proportion and the tax of
// types 20, 22, 26 and domestic flights stay empty.
bool HasName(const InvoiceInfo& invoice) { return !FieldLookup(invoice, QStringLiteral("name")).isEmpty(); }

// Adds the unrounded values; callers round once, when they format the sum.
double GoodsTaxSum(const PackedRows& lines) {
    double sum = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) sum += LeadingDecimal(lines.Value(i, u"tax"));
    return sum;
}

// Type 10's deductible tax: the last rule whose word the goods names hold
// decides.
QString DeductibleGoodsTax(const QString& names, double tax) {
    // The rules look at all goods names of the invoice joined together and decide on its whole
    // tax, not line by line. A later matching rule can clear what an earlier one set, so the order
    // of the rules matters, unlike in ListedByDeductRules.
    QString text;
    const QString taxText = QString::asprintf("%.2f", tax);
    for (const DeductRule& rule : g_AppConfig.DeductRules) {
        if (!names.contains(rule.one)) continue;
        if (rule.use == 0)
            text = ContainsAny(names, rule.two) ? QString() : taxText;
        else if (!rule.two.isEmpty())
            text = ContainsAny(names, rule.two) ? taxText : QString();
    }
    return text;
}

// Only codes 2 and 6 give a message. The first code 2 ends the search and wins over any 6; without
// one, the last 6 stays.
QString CheckMessage(const InvoiceInfo& invoice) {
    QString text;
    for (const CheckItem& check : invoice.linkInfo) {
        if (check.code != 2 && check.code != 6) continue;
        text = invoice.examineStateDesc.isEmpty() ? check.msg : invoice.examineStateDesc + u':' + check.msg;
        if (check.code == 2) break;
    }
    return text;
}

// An unknown id gives an empty name; if an id is listed twice, the last entry counts.
QString CompanyName(int orgId) {
    QString name;
    for (const OrgInfo& company : g_AppConfig.Companies)
        if (company.orgId == orgId) name = company.orgName;
    return name;
}

// Turns the packed rows into readable text: "commodityName:A&0_0&tax:1" becomes "货物名称:A,税额:1",
// with ";" between rows.
QString GoodsListText(const PackedRows& lines) {
    // The order matters, since the pairs are replaced one after the other: "unitPrice" must come
    // before "unit" and "taxRate" before "tax", or the shorter key would eat the start of the
    // longer one and leave "单位Price".
    static const std::pair<QString, QString> kCaptions[] = {
        {"commodityName", "货物名称"}, {"&0_0&", ","},        {"specificationModel", "规格型号"},
        {"unitPrice", "单价"},         {"unit", "单位"},      {"quantity", "数量"},
        {"amount", "金额"},            {"taxRate", "税率"},   {"tax", "税额"},
    };
    // No caption and no key holds ";": replacing in the joined rows is
    // replacing in each row.
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) text += u';';
        text += lines.Row(i);
    }
    for (const auto& [from, to] : kCaptions) text.replace(from, to);
    return text;
}

}  // namespace

// The hook is called with the invoice's index before each invoice of either sheet, on the thread
// that writes the sheet. An empty function turns it off.
void CInvoiceExporter::SetSheetRowHook(SheetRowHook hook) { RowHook() = std::move(hook); }

void CInvoiceExporter::WriteInvoiceSheet() {
    WriteSheetRows([this](const InvoiceInfo& invoice, int& row) { WriteInvoiceRow(invoice, row++); });
}

// Both sheets: the progress per invoice, rows only for the template's types,
// and the cancel check after each invoice, never inside one.
void CInvoiceExporter::WriteSheetRows(const std::function<void(const InvoiceInfo&, int& row)>& writeInvoice) {
    const int count = int(m_vecSelInvoices.size());
    m_dlgProgress.Start(true);
    m_dlgProgress.SetRange(0, count);
    m_dlgProgress.SetTitleText(QStringLiteral("excel导出:"));
    // Must come before the first row: for this host, HostText reads the texts that are prepared
    // here.
    if (m_host == Host::FormExport) TakeExportedForm();
    const QStringList types = CAppUtility::Split(QStringLiteral(","), m_ExportTemplate.invTypeList);
    // Row 0 is for the captions. Only writeInvoice moves row on, so an invoice whose type is not
    // listed leaves no gap in the sheet, though it still counts in the progress.
    int row = 1;
    for (int i = 0; i < count; ++i) {
        if (RowHook()) RowHook()(i);
        const InvoiceInfo& invoice = m_vecSelInvoices[i];
        const bool listed = std::any_of(types.cbegin(), types.cend(),
                                        [&](const QString& type) { return LeadingInteger(type) == invoice.invoiceType; });
        if (listed) writeInvoice(invoice, row);
        // The rows written so far stay in the sheet, and ExportExcel still saves the workbook
        // after a cancel.
        if (!m_dlgProgress.IsRunning()) return;
        m_dlgProgress.SetPos(i + 1);
        m_dlgProgress.SetDetailText(QString::asprintf("已处理 %d 张,共有 %d 张", i + 1, count));
    }
}

void CInvoiceExporter::WriteInvoiceRow(const InvoiceInfo& invoice, int row) {
    const InvoiceLines lines(invoice);
    int column = 0;
    // Moves together with column while the first row is written, so that each caption stands above
    // its cells. Every branch that takes a cell must therefore write a caption too.
    int headerColumn = 0;
    bool goodsListWritten = false;
    const auto writeCaption = [&](const QString& caption) {
        if (!m_bHeaderWritten) m_pSheet->writeStr(0, headerColumn++, caption);
    };
    for (const FieldItem& entry : std::as_const(m_vecColumns)) {
        const QString& key = entry.field;
        if (key == QLatin1String("companySeal")) continue;
        if (key == QLatin1String("invoiceLists")) {
            // Only the first goods-list entry gets a column; a repeated one takes neither caption
            // nor cell.
            if (goodsListWritten) continue;
            goodsListWritten = true;
            writeCaption(QStringLiteral("明细列表"));
            m_pSheet->writeStr(row, column++, GoodsListText(lines.goods));
            continue;
        }
        const QString text = CellText(invoice, lines, key);
        writeCaption(entry.exportCn);
        // Fields that are not detail-row fields are always text here, blank where
        // IsOtherKindColumn says the column is not for this type. Amounts become numbers so that
        // the sheet can calculate with them, and an empty amount leaves its cell unwritten instead
        // of showing 0.
        if (!CAppUtility::IsDetailRowField(key))
            m_pSheet->writeStr(row, column, IsOtherKindColumn(invoice.invoiceType, key, entry.exportCn) ? QString() : text);
        else if (!IsAmountKey(key))
            m_pSheet->writeStr(row, column, text);
        else if (!text.isEmpty())
            m_pSheet->writeNum(row, column, LeadingDecimal(text));
        ++column;
    }
    // Captions go out with the first row only; ExportExcel resets this for each workbook.
    m_bHeaderWritten = true;
}

// What the host itself says about a column. decided, not the text, tells whether that is final: an
// empty text with decided set means a blank cell, and CellText looks no further.
QString CInvoiceExporter::HostText(const InvoiceInfo& invoice, const QString& key, bool& decided) const {
    if (m_host == Host::FormExport) return FormText(key, decided);
    decided = true;
    if (m_host == Host::Purchase) {
        if (key == QLatin1String("inputType")) return QStringLiteral("采购");
        if (key == QLatin1String("inputer")) return g_CurrentUser.name;
        if (key == QLatin1String("orgName")) return CompanyName(invoice.orgId);
        static const QStringList kEmpty = {"createTime", "userName", "operator", "billName", "billTime", "department"};
        if (kEmpty.contains(key)) return {};
    }
    // The purchase host has returned by now. For the others, inputType 1 looks the name up by id
    // among the configured companies, while the rest bring their own orgName.
    if (key == QLatin1String("orgName"))
        return invoice.inputType == 1 ? CompanyName(invoice.orgId) : invoice.orgName;
    decided = false;
    return {};
}

// The first source that knows the key wins: the host, a member of the invoice, a computed column,
// the lines, mome, and last the field list. Moving a step changes which value is shown when two
// sources hold the same key.
QString CInvoiceExporter::CellText(const InvoiceInfo& invoice, const InvoiceLines& lines, const QString& key) const {
    bool decided = false;
    const QString hostText = HostText(invoice, key, decided);
    if (decided) return hostText;
    static const std::pair<const char*, QString InvoiceInfo::*> kMembers[] = {
        {"collectionType", &InvoiceInfo::collectionTypeDesc}, {"createTime", &InvoiceInfo::createTime},
        {"examineState", &InvoiceInfo::examineStateDesc},     {"costType", &InvoiceInfo::costType},
        {"checkCode", &InvoiceInfo::checkCode},               {"inputer", &InvoiceInfo::inputer},
        {"cause", &InvoiceInfo::cause},                       {"trueAmount", &InvoiceInfo::trueAmount},
        {"userName", &InvoiceInfo::userName},                 {"operator", &InvoiceInfo::operatorName},
        {"billName", &InvoiceInfo::billName},                 {"billTime", &InvoiceInfo::billTime},
        {"department", &InvoiceInfo::department},
    };
    for (const auto& [memberKey, member] : kMembers)
        if (key == QLatin1String(memberKey)) return invoice.*member;
    if (key == QLatin1String("proportion")) return ProportionText(invoice, lines.goods);
    if (key == QLatin1String("deductionTax")) return DeductionTaxText(invoice, lines.goods);
    if (key == QLatin1String("name")) {
        // For types outside this list the name column stays blank, even if the invoice has such a
        // field.
        static const QList<int> kNamedTypes = {20, 22, 26, 27};
        return kNamedTypes.contains(invoice.invoiceType) ? FieldLookup(invoice, key) : QString();
    }
    if (key == QLatin1String("examinefailcause")) return CheckMessage(invoice);
    if (key == QLatin1String("inputType")) return invoice.inputTypeDesc.left(2);
    if (key == QLatin1String("inputTime")) {
        QString formatted;
        return CAppUtility::FormatDateTime(invoice.inputTime, formatted) ? formatted : invoice.inputTime;
    }
    QString text;
    if (kGoodsLineKeys.contains(key) || (kFlightKeys.contains(key) && invoice.invoiceType == kAirItineraryType)) {
        // For this type the rate comes from the invoice's own field, not from its lines.
        if (key == QLatin1String("taxRate") && invoice.invoiceType == kMotorVehicleType)
            return IntegerPercentText(FieldLookup(invoice, key));
        GetDetailColumnText(lines.details, key, text);
        return text;
    }
    if (invoice.mome.contains(key)) return invoice.mome.value(key);
    text = FieldLookup(invoice, key);
    if (invoice.invoiceType == kAttachmentType && key == QLatin1String("invoiceType")) return invoice.invoiceTypeDesc;
    if (invoice.invoiceType == kAttachmentType && key == QLatin1String("annexType")) return invoice.annexTypeDesc;
    return text;
}

QString CInvoiceExporter::ProportionText(const InvoiceInfo& invoice, const PackedRows& goods) const {
    const QList<TaxRateItem>& rates = g_AppConfig.TaxRates;
    // Type 1 accepts any entry, so it only needs the list not to be empty; its text comes from the
    // goods lines anyway. Other types need an entry of their own, or the cell stays empty.
    const auto rate = std::find_if(rates.cbegin(), rates.cend(), [&](const TaxRateItem& r) {
        return r.invoiceType == invoice.invoiceType || invoice.invoiceType == 1;
    });
    if (rate == rates.cend()) return {};
    switch (invoice.invoiceType) {
    case 1:
    case 10: return GoodsLineRates(invoice, goods);
    case kTollType: return LastGoodsLineRate(goods);
    // An international flight has no proportion; a domestic one goes on to the default and shows
    // the configured proportion if there is a name.
    case kAirItineraryType:
        if (IsInternationalFlight(invoice)) return {};
        [[fallthrough]];
    default: return HasName(invoice) ? FixedPercent(LeadingDecimal(rate->proportion)) : QString();
    }
}

QString CInvoiceExporter::DeductionTaxText(const InvoiceInfo& invoice, const PackedRows& lines) const {
    QString text;
    // Runs for each entry of the invoice's type, so with several the last one that sets the text
    // counts. A type without an entry gives an empty text.
    for (const TaxRateItem& rate : g_AppConfig.TaxRates) {
        if (rate.invoiceType != invoice.invoiceType) continue;
        switch (invoice.invoiceType) {
        case 20:
        case 22:
        case 26:
            if (HasName(invoice))
                text = QString::asprintf("%.2f", rate.formulaResults * LastFieldNumber(invoice, QStringLiteral("amountTax")));
            break;
        case kAirItineraryType:
            if (IsInternationalFlight(invoice)) {
                text.clear();
            } else if (HasName(invoice)) {
                // The factor applies to fare and fuel surcharge together: 1000 and 50 with a
                // factor of 0.08 give "84.00".
                const double fare = LastFieldNumber(invoice, QStringLiteral("totalAmount")) +
                                    LastFieldNumber(invoice, QStringLiteral("fuelSurcharge"));
                text = QString::asprintf("%.2f", fare * rate.formulaResults);
            }
            break;
        // Counts the tax of every line. The goods sheet differs: LineDeductionValue there leaves
        // out lines whose name holds none of the template's goods words.
        case 1: text = QString::asprintf("%.2f", GoodsTaxSum(lines)); break;
        case 10: {
            QString names;
            // The names are joined so that the deduction rules decide once for the invoice.
            for (qsizetype i = 0; i < lines.size(); ++i) names += lines.Value(i, u"commodityName");
            text = DeductibleGoodsTax(names, GoodsTaxSum(lines));
            break;
        }
        case kTollType: text = QString::asprintf("%.2f", GoodsTaxSum(lines)); break;
        default: break;
        }
    }
    return text;
}
