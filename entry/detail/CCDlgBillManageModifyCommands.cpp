/*
 * Carries out the ledger dialog's commands on the invoice held in m_curInvoice: ignoring a check
 * warning, adding and deleting attachments, saving a copy, and drawing the invoice to a picture
 * file. Both attachment commands end in RefreshAfterAnnexChange, which brings the invoice, the two
 * lists and the tabs back in line. A drawing takes two calls in order: SetVirtualInvoice stores
 * the invoice with its goods rows, and DrawVirtualImageToFile draws what was stored last.
 */
#include "CCDlgBillManageModify.h"

#include "InvoiceDetailText.h"
#include "InvoiceSaveAs.h"
#include "PrepareInvoiceFile.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <VirtualImageFile.h>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

void CCDlgBillManageModify::ShowDetailText(InvoiceInfo invoice) { m_editDetail.setPlainText(InvoiceDetailText(invoice)); }

void CCDlgBillManageModify::SetVirtualInvoice(InvoiceInfo invoice) {
    m_drawInvoice = std::move(invoice);
    // The rows come from the member, because the parameter has been moved from.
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
        // A refused request keeps the panel as it was; only an answer of 0 replaces its checks.
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    BuildCheckPanel(checks);
}

void CCDlgBillManageModify::OnBnClickedDeleteAnnex() {
    if (AppMessageBox(this, Text("确定删除当前附件？"), MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    QString caption;
    GetCurTabText(caption);
    // The tab's caption is the key to its attachment id. A tab without an id sends no request, but
    // the view is still rebuilt.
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
    const PreparedUpload upload = ChooseAttachmentFiles();
    if (!upload.paths.isEmpty()) {
        QString message;
        g_ServiceClient.AddAnnex(g_CurrentUser.uid, m_curInvoice.id, upload.paths,
                                 upload.reportNames.join(QLatin1Char('|')), message);
    }
    RefreshAfterAnnexChange();
    return 1;
}

void CCDlgBillManageModify::RefreshAfterAnnexChange() {
    // Outside source 3 nothing is fetched, and the steps below work on the invoice as held.
    if (m_nSource == 3) {
        QString message;
        g_ServiceClient.InvoiceDetail(m_curInvoice.id, m_curInvoice, message);
    }
    // Step copies its invoice out of m_invoices, so without this write-back, leaving the invoice
    // and returning would show it as it was before the change.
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
