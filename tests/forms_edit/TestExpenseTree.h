#pragma once

#include <CPageBillinputReimMain.h>
#include <CServiceClient.h>

#include <QPointer>
#include <QWidget>

// The my-forms tree as the page reaches it: re-reads the selected form's month
// from the service and shows the form again on the page.
class TestExpenseTree : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    static inline QPointer<CPageBillinputReimMain> page;
    static inline int selectedBid = 0;
    static inline int reloads = 0;

public slots:
    void ReloadSelectedBill() {
        ++reloads;
        QList<ReimburseBillInfo> forms;
        g_ServiceClient.GetMyBill(1002, "2024", "3", forms);
        for (const ReimburseBillInfo& form : forms)
            if (form.bid == selectedBid && page != nullptr) page->SetBill(form);
    }
};
