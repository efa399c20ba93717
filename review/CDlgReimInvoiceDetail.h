#pragma once

#include "ReviewInvoiceWindow.h"

#include <ReimburseBillInfo.h>

// The approvers' read-only viewer of a form's invoices: the twin of the
// reviewer's invoice window without verdicts, saving or printing. It pages
// through its own copy of the form; turns stay in that copy and are lost on
// close.
class CDlgReimInvoiceDetail : public ReviewInvoiceWindow {
    Q_OBJECT
public:
    enum : int { IDD = 387 };
    enum : int {
        IDC_STATIC_POSITION = 1841,
        IDC_EDIT_INFO = 1842,
        IDC_BTN_MORE_INFO = 1843,
        IDC_BTN_ROTATE_LEFT = 1844,
        IDC_BTN_ROTATE_RIGHT = 1845,
        IDC_BTN_ZOOM_IN = 1846,
        IDC_BTN_ZOOM_OUT = 1847,
        IDC_BTN_ZOOM_RESET = 1848,
        IDC_TAB_PICTURES = 1849,
        IDC_BTN_PREV = 1854,
        IDC_BTN_NEXT = 1855,
        IDC_BTN_EXIT = 1860,
        IDC_RICHEDIT_CHECK = 1861,
        IDC_STATIC_IGNORE = 1862,
        IDC_GROUP_CHECK = 1863,
    };
    enum : int { ID_CHECK_FIRST = 54300, ID_CHECK_LAST = 54315 };

    explicit CDlgReimInvoiceDetail(QWidget* pParent);

    // The form and the index of the invoice to show first, before DoModal.
    void SetBill(ReimburseBillInfo bill, int nIndex);
    int DoModal() { return exec(); }
    // Shows m_bill's invoice at m_nIndex.
    void ShowCurrent();

public slots:
    void OnBnClickedExit() override { reject(); }

public:
    // A turn of the original picture is kept in the form's copy.
    void OnRotate(bool right) override;

    ReimburseBillInfo m_bill;
    int m_nIndex = -1;

protected:
    void StepInvoice(int step) override;
    // Enter does nothing here.
    void OnEnterKey() override {}
    // The first show ends the set-up with the invoice given to SetBill.
    void showEvent(QShowEvent* event) override;

private:
    void LayoutControls(const QRect& client);
    int Count() const { return static_cast<int>(m_bill.invoices.size()); }

    bool m_bShown = false;
};
