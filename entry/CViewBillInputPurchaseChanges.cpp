// Commands that change the checked invoices on the service: deleting them
// and pushing them to the company's own system.
#include "CViewBillInputPurchase.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <PostedMessage.h>

#include <QCheckBox>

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
