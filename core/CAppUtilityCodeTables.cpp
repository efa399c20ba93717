// The utility object's fixed code tables and its look-ups in the
// configuration's company and invoice-type lists. All comparisons are exact.
#include "CAppUtility.h"

#include "CAppConfig.h"

#include <array>

namespace {

// Captions are UTF-8 bytes and must go through QString::fromUtf8 before they are compared or
// shown.
struct CodeCaption {
    int code;
    const char* caption;
};

// Input ways; code 7 has a caption that is read but never shown.
constexpr std::array<CodeCaption, 7> kCollectionTypes{{
    {1, "扫描仪录入"},
    {2, "扫码枪录入"},
    {3, "Excel录入"},
    {4, "手动录入"},
    {5, "图片录入"},
    {6, "移动端录入"},
    {7, "小程序录入"},
}};
constexpr int kCollectionTypeShownLast = 6;

// The code for "全部", -1, is also what GetBuySaleCode returns for an unknown caption, so callers
// cannot tell the two apart.
constexpr std::array<CodeCaption, 4> kBuySaleCodes{{{-1, "全部"}, {1, "进项票"}, {2, "销项票"}, {0, "其他"}}};
// Here "全部" is 0, again the same value as the fallback of GetBillKindCode.
constexpr std::array<CodeCaption, 3> kBillKindCodes{{{0, "全部"}, {1, "采购"}, {2, "报销"}}};

// Status words of type 21 for the codes "1" to "8".
constexpr std::array<const char*, 8> kType21Statuses{
    "已开票", "已打印", "已收票", "已报销", "已冲红", "已登记异常", "已标记销毁", "已回退"};
constexpr int kStatusWordType = 21;

struct KeyCaption {
    const char* key;
    const char* caption;
};

// Captions for the keys of invoice fields, also used to label the parts of a goods line in
// SummariseGoods. Keys are compared with their case.
constexpr std::array<KeyCaption, 30> kFieldCaptions{{
    {"purchaserBank", "购方开户行账户"},
    {"purchaserTaxNo", "购方税号"},
    {"administrativeDivisionName", "所属行政区名称"},
    {"salesBank", "销方开户行账户"},
    {"machineCode", "税控盘号"},
    {"invoiceNumber", "发票号码"},
    {"salesTaxNo", "销方税号"},
    {"invoiceType", "发票类型"},
    {"invoiceCode", "发票代码"},
    {"purchaserAddressPhone", "购方地址电话"},
    {"purchaserName", "购方名称"},
    {"state", "发票状态"},
    {"checkCode", "校验码"},
    {"remarks", "备注"},
    {"totalTax", "合计税额"},
    {"amountTax", "价税合计"},
    {"billingDate", "开票日期"},
    {"invoiceLists", "明细列表"},
    {"totalAmount", "合计金额"},
    {"unitPrice", "单价"},
    {"amountTaxCN", "价税合计_中文"},
    {"taxRate", "税率"},
    {"salesAddressPhone", "销方地址电话"},
    {"unit", "单位"},
    {"salesName", "销方名称"},
    {"amount", "金额"},
    {"specificationModel", "规格型号"},
    {"quantity", "数量"},
    {"tax", "税额"},
    {"commodityName", "货物或应税劳务名称"},
}};

// Keys of goods lines and flight segments, written once per row.
constexpr std::array<const char*, 15> kDetailRowKeys{
    "commodityName", "specificationModel", "unit", "quantity", "unitPrice", "amount", "taxRate", "tax",
    "from", "to", "flightNumber", "date", "time", "seat", "carrier"};

// Searches from the front and returns the first entry with this caption; otherwise is the caller's
// code for a caption not in the table.
template <size_t N>
int CodeOf(const std::array<CodeCaption, N>& table, const QString& caption, int otherwise) {
    for (const CodeCaption& entry : table)
        if (caption == QString::fromUtf8(entry.caption)) return entry.code;
    return otherwise;
}

}  // namespace

QString CAppUtility::GetCollectionTypeText(int code) {
    if (code == 0) return QStringLiteral("未知");
    if (code < 1 || code > kCollectionTypeShownLast) return {};
    // Code n is read from position n - 1, so the table must keep its codes in order from 1 without
    // gaps: code 3 reads position 2, "Excel录入".
    return QString::fromUtf8(kCollectionTypes[static_cast<size_t>(code - 1)].caption);
}

// An unknown caption gives 0, the code that GetCollectionTypeText shows as "未知". The caption of
// code 7 is found here as well.
int CAppUtility::GetCollectionTypeCode(const QString& caption) { return CodeOf(kCollectionTypes, caption, 0); }

int CAppUtility::GetBuySaleCode(const QString& caption) { return CodeOf(kBuySaleCodes, caption, -1); }

int CAppUtility::GetBillKindCode(const QString& caption) { return CodeOf(kBillKindCodes, caption, 0); }

// The same status means different things by type: "2" is "已打印" for type 21 and "作废" for other
// types. A status without a word of its own, the empty text included, reads as "正常".
QString CAppUtility::GetInvoiceStatusText(const QString& status, int invoiceType) {
    if (invoiceType == kStatusWordType) {
        // The status is compared as text with "1" to "8", so "5" finds position 4, "已冲红", while
        // "05" matches nothing.
        for (size_t i = 0; i < kType21Statuses.size(); ++i)
            if (status == QString::number(i + 1)) return QString::fromUtf8(kType21Statuses[i]);
    } else if (status == QLatin1String("2")) {
        return QStringLiteral("作废");
    } else if (status == QLatin1String("3")) {
        return QStringLiteral("红冲");
    }
    return QStringLiteral("正常");
}

int CAppUtility::LookupNameCode(const QString& typeName) {
    // Blanks are removed from the argument and not from the configured names, which are compared
    // as stored.
    const QString name = QString(typeName).remove(QLatin1Char(' '));
    for (const InvoiceTypeFields& type : g_AppConfig.InvoiceFields)
        if (type.typeName == name) return type.typeIndex;
    return 0;
}

// If two entries share an index, the first one in the configuration gives the name.
QString CAppUtility::GetInvoiceTypeName(int typeIndex) {
    for (const InvoiceTypeFields& type : g_AppConfig.InvoiceFields)
        if (type.typeIndex == typeIndex) return type.typeName;
    return QStringLiteral("未知发票");
}

QString CAppUtility::GetOrgNameById(int orgId) {
    for (const OrgInfo& org : g_AppConfig.Companies)
        if (org.orgId == orgId) return org.orgName;
    return {};
}

// Returns 0 for a name that is not in the list; of two companies with the same name the first
// counts.
int CAppUtility::GetOrgIdByName(const QString& name) {
    for (const OrgInfo& org : g_AppConfig.Companies)
        if (org.orgName == name) return org.orgId;
    return 0;
}

QString CAppUtility::GetFieldCaption(const QString& key) {
    for (const KeyCaption& entry : kFieldCaptions)
        if (key == QLatin1String(entry.key)) return QString::fromUtf8(entry.caption);
    return {};
}

// Turns packed goods lines into a short readable text. Lines are separated by "&&" and their parts
// by "&0_0&", so "unit:kg&0_0&amount:5" becomes "单位:kg,金额:5;".
QString CAppUtility::SummariseGoods(const QString& value) {
    constexpr int kSummaryLength = 150;
    QString text;
    for (const QString& line : Split(QStringLiteral("&&"), value)) {
        const QStringList parts = Split(QStringLiteral("&0_0&"), line);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString& part = parts[i];
            const qsizetype colon = part.indexOf(QLatin1Char(':'));
            text += GetFieldCaption(part.left(colon));
            // A part that ends with its colon has no value and gets a blank after the colon;
            // otherwise the colon and the value are taken over together.
            text += colon == part.size() - 1 ? QStringLiteral(": ") : part.mid(colon);
            if (i != parts.size() - 1) text += QLatin1Char(',');
            // The length is checked after a whole part has been added, so no part is cut in the
            // middle and the text may run past 150 characters.
            if (text.size() >= kSummaryLength) {
                text += QStringLiteral("......");
                break;
            }
        }
        // Leaves the outer loop too: once the dots are added the text has at least 156 characters.
        if (text.size() > kSummaryLength) break;
        text += QLatin1Char(';');
    }
    return text;
}

// The answer is false for a key in kDetailRowKeys, such as "seat", and true for other keys, such
// as "remarks".
bool CAppUtility::IsDetailRowField(const QString& key) {
    for (const char* detailKey : kDetailRowKeys)
        if (key == QLatin1String(detailKey)) return false;
    return true;
}
