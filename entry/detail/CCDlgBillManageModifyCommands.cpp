#include "CCDlgBillManageModify.h"

#include "InvoiceDetailText.h"
#include "InvoiceSaveAs.h"
#include "PrepareInvoiceFile.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <VirtualImageFile.h>

#include <algorithm>
#include <chrono>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Copies of pictures that cannot be fitted wait 1 ms, other files 30 ms, so
// that consecutive copies get different time-stamped names.
constexpr auto kPictureCopyPause = std::chrono::milliseconds(1);
constexpr auto kFileCopyPause = std::chrono::milliseconds(30);

const char kAttachmentFilter[] =
    "JPG格式(*.jpg,*.jpeg)|*.jpg;*.jpeg|TIF格式(*.tif)|*.tif|BMP格式(*.bmp)|*.bmp|PNG格式(*.png)|*.png|"
    "PDF格式(*.pdf)|*.pdf|OFD格式(*.ofd)|*.ofd|所有支持格式(*.*)|*.*||";

}  // namespace

void CCDlgBillManageModify::ShowDetailText(InvoiceInfo invoice) { m_editDetail.setPlainText(InvoiceDetailText(invoice)); }

void CCDlgBillManageModify::SetVirtualInvoice(InvoiceInfo invoice) {
    m_drawInvoice = std::move(invoice);
    m_drawGoodsRows = VirtualImageFile::GoodsRowsOf(m_drawInvoice);
}

// The drawing and the file are the shared drawing-to-file code's; the
// reference context only says that a host exists.
bool CCDlgBillManageModify::DrawVirtualImageToFile(CDC* pDC, const QString& path, int format, int quality, int,
                                                   int, int width, int height) {
    if (pDC == nullptr || path.isEmpty()) return false;
    m_pageDraw.invoice = m_drawInvoice;
    m_pageDraw.goodsRows = m_drawGoodsRows;
    return VirtualImageFile::DrawVirtualImageToFile(m_pageDraw.State(), path, format, quality, width, height);
}

void CCDlgBillManageModify::OnBnClickedIgnoreWarning() {
    QList<CheckItem> checks;
    QString message;
    if (g_ServiceClient.IgnoreReimWarning(g_CurrentUser.uid, m_curInvoice.id, m_curCheck.checkKey, checks, message) !=
        0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    BuildCheckPanel(checks);
}

void CCDlgBillManageModify::OnBnClickedDeleteAnnex() {
    if (AppMessageBox(this, Text("确定删除当前附件？"), MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    QString caption;
    GetCurTabText(caption);
    if (!caption.isEmpty() && m_tabAnnexIds.contains(caption)) {
        QString message;
        if (g_ServiceClient.DeleteInvAnnex(m_curInvoice.id, m_tabAnnexIds.value(caption), message) != 0) {
            AppMessageBox(this, message, MB_ICONERROR);
            return;
        }
    }
    RefreshAfterAnnexChange();
}

// The chosen files are prepared in the temporary folder and uploaded in one
// request; its result is not shown, the refresh shows what the service has.
long CCDlgBillManageModify::OnAddAnnexLedger(quintptr, qintptr) {
    const QStringList chosen = AppOpenFilesDialog(QtNameFilters(Text(kAttachmentFilter)));
    if (!chosen.isEmpty()) {
        QStringList paths;
        QStringList names;
        for (const QString& file : chosen) {
            const PreparedInvoiceFile prepared =
                PrepareInvoiceFile(file, IsPictureFileName(file) ? kPictureCopyPause : kFileCopyPause);
            paths.append(prepared.path);
            names.append(prepared.reportName);
        }
        QString message;
        g_ServiceClient.AddAnnex(g_CurrentUser.uid, m_curInvoice.id, paths, names.join(QLatin1Char('|')), message);
    }
    RefreshAfterAnnexChange();
    return 1;
}

void CCDlgBillManageModify::RefreshAfterAnnexChange() {
    if (m_nSource == 3) {
        QString message;
        g_ServiceClient.InvoiceDetail(m_curInvoice.id, m_curInvoice, message);
    }
    for (QList<InvoiceInfo>* list : {&m_allInvoices, &m_invoices}) {
        const auto entry = std::find_if(list->begin(), list->end(),
                                        [this](const InvoiceInfo& invoice) { return invoice.id == m_curInvoice.id; });
        if (entry != list->end()) *entry = m_curInvoice;
    }
    LoadAttachmentTabs();
    m_pictureTabs.HideTabPages();
    m_pageVirtual.hide();
    m_pageImage.show();
    m_tab.SetCurSel(0);
    UpdateViewButtons();
    repaint();
}

void CCDlgBillManageModify::OnBnClickedSaveAs() {
    InvoiceSaveAs(this, InvoiceSaveAs::Side::Ledger, m_curInvoice, m_nSource).OnBnClickedSaveAs();
}
