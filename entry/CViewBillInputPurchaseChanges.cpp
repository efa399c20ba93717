// Commands that change the checked invoices on the service: deleting them,
// pushing them to the company's own system and giving them to a company.
#include "CViewBillInputPurchase.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QCheckBox>
#include <QCursor>
#include <QMenu>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kPushProgressMs = 3000;
constexpr int kAsynchronous = 1;

// Each id followed by ",".
QString IdList(const QList<InvoiceInfo>& invoices) {
    QString ids;
    for (const InvoiceInfo& invoice : invoices) ids += QString::number(invoice.id) + QLatin1Char(',');
    return ids;
}

// The attachments of the invoices, each once in the order first met, each
// followed by ",".
QString AttachmentIdList(const QList<InvoiceInfo>& invoices) {
    QStringList attachments;
    for (const InvoiceInfo& invoice : invoices)
        for (const QString& id : invoice.annexid.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!attachments.contains(id)) attachments.append(id);
    QString ids;
    for (const QString& id : std::as_const(attachments)) ids += id + QLatin1Char(',');
    return ids;
}

}  // namespace

void CViewBillInputPurchase::RebuildAfterRemoval() {
    m_vecChecked.clear();
    m_vecInvoice.clear();
    RequestListPage();
    if (m_vecInvoice.isEmpty() && m_nCurPage > 1) {
        --m_nCurPage;
        m_vecInvoice.clear();
        RequestListPage();
    }
    RebuildRows();
    SyncCheckedSet();
    StartPollTimer(kTimerPoll, m_nPollPeriod);
    ShowFirstInvoiceChecks();
    ClearPreviewPanes();
}

// With every page selected the attachments of the invoices go too; invoices
// are not deleted while captures still send theirs.
void CViewBillInputPurchase::OnBnClickedDelete() {
    QString ids = IdList(m_vecChecked);
    if (GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)->isChecked()) ids += AttachmentIdList(m_vecChecked);
    if (ids.isEmpty()) {
        AppMessageBox(this, Text("请勾选需要删除的数据！"), MB_ICONWARNING);
        return;
    }
    if (m_nRunningInputs > 0) {
        AppMessageBox(this, Text("当前存在正在审核数据，不能进行删除操作！"), MB_ICONWARNING);
        return;
    }
    if (AppMessageBox(this, Text("确定删除所选数据?"), MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    ids.chop(1);
    QString message;
    if (g_ServiceClient.DeletePur(ids, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    RebuildAfterRemoval();
}

// The service pushes in the background; timer 3 follows it in the progress
// dialog, which the posted message opens once this command has returned.
void CViewBillInputPurchase::OnBnClickedPush() {
    QString ids = IdList(m_vecChecked);
    if (ids.isEmpty()) {
        AppMessageBox(this, Text("请勾选需要推送的数据！"), MB_ICONWARNING);
        return;
    }
    if (m_nRunningInputs > 0) {
        AppMessageBox(this, Text("当前存在正在审核数据，不能进行推送操作！"), MB_ICONWARNING);
        return;
    }
    ids.chop(1);
    QString message;
    if (g_ServiceClient.PurDataPush(ids, kAsynchronous, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    StartPollTimer(kTimerPushProgress, kPushProgressMs);
    m_dlgProgress.SetRange(0, int(m_vecChecked.size()));
    m_dlgProgress.SetTitleText(Text("发票推送:"));
    m_dlgProgress.SetDetailText(QString());
    PostAppMessage(this, WM_SHOW_PROGRESS);
}

// The menu's choice comes back through OnCommand, which assigns for this
// purpose; the purpose stays set until the next choice from the menu.
void CViewBillInputPurchase::OnBnClickedAssignCompany() {
    if (m_vecChecked.isEmpty()) {
        AppMessageBox(this, Text("请勾选需设置归属公司的发票！"), MB_ICONWARNING);
        return;
    }
    m_nInputKind = kAssignCompanyKind;
    if (!CollectAssignableCompanies()) return;
    if (m_vecMenuOrgs.isEmpty()) {
        AppMessageBox(this, Text("当前[登录用户]未绑定任何公司！"), MB_OK, QString::fromLatin1(kApplicationTitle));
        return;
    }
    if (m_vecMenuOrgs.size() == 1) {
        m_nInputOrgId = m_vecMenuOrgs.first().orgId;
        AssignCompany();
        return;
    }
    QMenu menu(this);
    for (qsizetype i = 0; i < m_vecMenuOrgs.size(); ++i) {
        const int id = ID_COMPANY_MENU_FIRST + int(i);
        menu.addAction(m_vecMenuOrgs[i].orgName, this, [this, id] { OnCommand(id); });
    }
    menu.exec(QCursor::pos());
}

// Administrators give invoices to every company, finance staff to the
// companies they are in charge of, in the order the service lists them.
bool CViewBillInputPurchase::CollectAssignableCompanies() {
    m_nInputOrgId = 0;
    m_vecMenuOrgs.clear();
    const QString& role = g_CurrentUser.userRole;
    if (role == Text("超级管理员权限") || role == Text("管理员权限")) {
        m_vecMenuOrgs = g_AppConfig.Companies;
    } else if (role == Text("财务权限")) {
        QMap<int, QList<int>> finance;
        QString message;
        if (g_ServiceClient.GetOrgFinance(finance, message) != 0) {
            AppMessageBox(this, message, MB_OK, QString::fromLatin1(kApplicationTitle));
            return false;
        }
        const QList<OrgInfo>& companies = g_AppConfig.Companies;
        for (const int orgId : finance.value(g_CurrentUser.uid)) {
            const auto company = std::find_if(companies.cbegin(), companies.cend(),
                                              [orgId](const OrgInfo& org) { return org.orgId == orgId; });
            if (company != companies.cend()) m_vecMenuOrgs.append(*company);
        }
    }
    return true;
}

void CViewBillInputPurchase::AssignCompany() {
    QString ids = IdList(m_vecChecked);
    ids.chop(1);
    QString message;
    if (g_ServiceClient.UpdateOrgId(ids, m_nInputOrgId, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    RebuildAfterRemoval();
}
