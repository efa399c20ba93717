#pragma once

#include <InvoiceInfo.h>

#include <QWidget>

// The field editor child of the entry-side detail dialog (template 510).
// For now it keeps the invoice it is handed; its fields come later.
class CDlgBillInputModifyEdit : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 510 };

    explicit CDlgBillInputModifyEdit(QWidget* parent = nullptr);

    // Makes the editor a child of the dialog and initialises it; m_initialized
    // tells whether that succeeded.
    void Create(QWidget* parent);
    void SetInvoice(InvoiceInfo invoice, int reimType, bool editable, int source);

    // Test switch: the next editor fails its initialisation.
    static void FailNextInitialisationForTest();

    int m_initialized = 0;
    InvoiceInfo m_invoice;
    int m_nReimType = 2;
    bool m_bEditable = false;
    int m_nSource = 0;

private:
    void OnInitDialog();
};
