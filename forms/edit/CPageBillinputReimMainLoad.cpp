/*
 * Loads a form into the page and derives what the drawings show from its invoices. SetBill is the
 * entry: it drops the attachment entries, fetches the companies, then builds either the fee rows
 * or the travel summary, and ends with the barcode picture, the scroll range and a repaint. The
 * daily rate must be read before the travel summary, which multiplies it by the days. Summary
 * amounts are kept as text with two decimals and parsed again for each addition.
 */
#include "CPageBillinputReimMain.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <NumberText.h>

#include <QDate>
#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <optional>

namespace {

constexpr int kAttachmentType = 101;

QString Money(double amount) { return QString::asprintf("%.2f", amount); }

// A travel line's date "year-month-day"; none when it has fewer than three
// parts or they form no calendar date.
std::optional<QDateTime> TripDate(const QString& text) {
    // Parts after the third are ignored, and a 30 February yields no date. The time is midnight,
    // so differences come out in whole days.
    const QStringList parts = CAppUtility::Split(QStringLiteral("-"), text);
    if (parts.size() < 3) return std::nullopt;
    const QDate date(LeadingInteger(parts[0]), LeadingInteger(parts[1]), LeadingInteger(parts[2]));
    if (!date.isValid()) return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

FeeAmountEntry* FindRow(QList<FeeAmountEntry>& rows, const QString& name) {
    auto found = std::find_if(rows.begin(), rows.end(), [&](const FeeAmountEntry& row) { return row.feeName == name; });
    // The pointer refers into the list and holds until the list is next changed.
    return found == rows.end() ? nullptr : &*found;
}

void AppendRowOnce(QList<FeeAmountEntry>& rows, const QString& name) {
    if (FindRow(rows, name) == nullptr) rows.append({name, 0.0, 0});
}

}  // namespace

void CPageBillinputReimMain::SetBill(ReimburseBillInfo bill) {
    m_objReimbBill = std::move(bill);
    // Comes first because the sums below run over the invoices that remain, and an attachment must
    // not count as one.
    RemoveAttachmentEntries();
    g_ServiceClient.GetOrganizations(g_CurrentUser.orgId, m_vecOrg);
    if (IsExpenseForm()) {
        BuildFeeCategories();
    } else {
        ReadDailySubsidy();
        // An editable travel form gets a summary computed afresh; in other states the one
        // delivered with the form is shown unchanged.
        if (IsEditable()) {
            BuildTravelSummary();
            m_objReimbBill.billInfo = m_objTravelSummary;
        }
    }
    FetchBarcodePicture();
    // The expense drawing lays out its table by this count, so it is taken after the rows are
    // final.
    m_nFeeCategoryCount = m_vecFeeCategory.size();
    UpdateScrollRange();
    viewport()->update();
}

void CPageBillinputReimMain::RemoveAttachmentEntries() {
    m_objReimbBill.invoices.removeIf([](const InvoiceInfo& invoice) { return invoice.invoiceType == kAttachmentType; });
}

// The configured fee types, then "其他费" and "差旅补贴", then the further cost
// types in order of first use; only the rows that hold an invoice stay.
void CPageBillinputReimMain::BuildFeeCategories() {
    m_vecFeeCategory.clear();
    for (const FeeTypeInfo& type : g_AppConfig.FeeTypes) m_vecFeeCategory.append({type.name, 0.0, 0});
    AppendRowOnce(m_vecFeeCategory, QStringLiteral("其他费"));
    AppendRowOnce(m_vecFeeCategory, QStringLiteral("差旅补贴"));
    for (const InvoiceInfo& invoice : m_objReimbBill.invoices) AppendRowOnce(m_vecFeeCategory, invoice.costType);
    for (const InvoiceInfo& invoice : m_objReimbBill.invoices) {
        // An invoice without a cost type is counted under the fee type name the configuration
        // gives it. The loop above may have added a row with an empty name for it, which goes at
        // the end if its count stays 0.
        const QString key = invoice.costType.isEmpty() ? g_AppConfig.GetFeeTypeName(invoice) : invoice.costType;
        for (FeeAmountEntry& row : m_vecFeeCategory) {
            if (row.feeName != key) continue;
            row.amount += CAppUtility::ParseDecimal(invoice.trueAmount);
            row.count += 1;
        }
    }
    m_vecFeeCategory.removeIf([](const FeeAmountEntry& row) { return row.count <= 0; });
}

// The rate belongs to the owner whose quota set it: another owner starts
// again from the default, the same owner keeps it when the service cannot
// be asked or names no quota.
void CPageBillinputReimMain::ReadDailySubsidy() {
    if (m_objReimbBill.uid != m_nRateOwnerUid) {
        m_dDailySubsidy = kDefaultDailySubsidy;
        m_nRateOwnerUid = m_objReimbBill.uid;
    }
    UserInfo owner;
    g_ServiceClient.GetUserInfo(m_objReimbBill.uid, owner);
    // If the key occurs more than once, the last value stands.
    for (const StringPair& pair : owner.quota)
        if (pair.key == QStringLiteral("差旅补贴/天")) m_dDailySubsidy = LeadingDecimal(pair.value);
}

void CPageBillinputReimMain::BuildTravelSummary() {
    // The delivered summary is read by reference while the new one grows in a separate member;
    // SetBill copies it over afterwards.
    const ReimburseSummary& delivered = m_objReimbBill.billInfo;
    ReimburseSummary& summary = m_objTravelSummary;
    summary = ReimburseSummary();
    // The amounts are text, so they start at a readable zero that the additions can parse and that
    // stands when there are no lines.
    summary.allopatryAmount = summary.subsidyAmount = summary.feeAmount = QStringLiteral("0");
    summary.days = delivered.days;
    summary.amount = delivered.amount;
    summary.hasSubsidy = delivered.hasSubsidy;

    // The bounds start the wrong way round, earliest far ahead and latest far back, so the first
    // valid date replaces either one. If one side never gets a date, the difference stays negative
    // and the days become 0.
    QDateTime earliest(QDate(2100, 1, 1), QTime(0, 0));
    QDateTime latest(QDate(1990, 1, 1), QTime(0, 0));
    for (const InvoiceInfo& invoice : m_objReimbBill.invoices) {
        if (invoice.costType == QStringLiteral("异地交通费")) {
            for (const TravelItem& line : invoice.allopatry) {
                summary.allopatry.append(line);
                summary.allopatryCount += line.invCount;
                summary.allopatryAmount = Money(LeadingDecimal(line.amount) + LeadingDecimal(summary.allopatryAmount));
                if (auto leave = TripDate(line.leaveDate); leave && CAppUtility::GetDaysBetween(*leave, earliest) > 0)
                    earliest = *leave;
                if (auto arrive = TripDate(line.arriveDate); arrive && CAppUtility::GetDaysBetween(latest, *arrive) > 0)
                    latest = *arrive;
            }
        } else if (invoice.costType == QStringLiteral("差旅补贴")) {
            // Allowance invoices stay out of the fee lines; their sum is what AllowanceShare
            // compares with the allowance.
            summary.invCount += 1;
            summary.invAmount += LeadingDecimal(invoice.trueAmount);
        } else {
            // One line per cost type: invoices 7 and 9 of the same type, worth 10 and 5.50, become
            // a line with count 2, amount "15.50" and ids "7,9".
            auto line = std::find_if(summary.fee.begin(), summary.fee.end(),
                                     [&](const FeeTypeItem& fee) { return fee.feeType == invoice.costType; });
            if (line != summary.fee.end()) {
                line->invCount += 1;
                line->amount = Money(LeadingDecimal(line->amount) + LeadingDecimal(invoice.trueAmount));
                line->invIds += QString::asprintf(",%d", invoice.id);
            } else {
                summary.fee.append({QString::number(invoice.id), invoice.costType, 1,
                                    Money(LeadingDecimal(invoice.trueAmount))});
            }
        }
    }
    for (const FeeTypeItem& line : summary.fee) {
        summary.feeCount += line.invCount;
        summary.feeAmount = Money(LeadingDecimal(line.amount) + LeadingDecimal(summary.feeAmount));
    }
    if (!delivered.hasSubsidy) {
        // Both end days count: leaving on the 4th and arriving on the 6th gives d = 2 and 3 days,
        // which at a rate of 50 is 150. An allowance entered by hand skips this and keeps its
        // values.
        const int d = CAppUtility::GetDaysBetween(earliest, latest);
        summary.days = d >= 0 ? d + 1 : 0;
        summary.amount = summary.days * m_dDailySubsidy;
    }
    // Comes last because it needs the final allowance and the sum of the allowance invoices.
    summary.subsidyAmount = AllowanceShare();
}

// With "subsidyTicket" 1 the allowance is paid only up to the allowance
// invoices; the form's template decides, or the organisation without one.
QString CPageBillinputReimMain::AllowanceShare() const {
    const ReimburseSummary& summary = m_objTravelSummary;
    const auto share = [&](int subsidyTicket) {
        // An allowance of 150 with invoices worth 120 gives "120.00" when the switch is 1 and
        // "150.00" otherwise.
        return Money(subsidyTicket == 1 ? std::min(summary.amount, summary.invAmount) : summary.amount);
    };
    if (m_objReimbBill.billTypeId == 0) return share(g_AppConfig.subsidyTicket);
    // Stays "0" when the form names a template that the configuration does not hold.
    QString amount = QStringLiteral("0");
    for (const BillTemplate& form : g_AppConfig.BillTemplates)
        if (form.id == m_objReimbBill.billTypeId) amount = share(form.subsidyTicket);
    return amount;
}

// Each form's picture goes to a new file named after the time; the picture of
// the form shown before is no longer needed.
void CPageBillinputReimMain::FetchBarcodePicture() {
    // The removal reads the old path, so it has to come before the clearing. A form without a
    // picture then ends with an empty path, which later removals skip.
    RemoveBarcodePicture();
    m_strBarcodePath.clear();
    if (m_objReimbBill.barpath.isEmpty()) return;
    m_strBarcodePath = CAppUtility::GetTempFolder() + g_AppUtility.FormatCurrentTime(12) + QStringLiteral(".jpg");
    g_ServiceClient.DownloadImg(m_strBarcodePath, m_objReimbBill.barpath, false);
}
