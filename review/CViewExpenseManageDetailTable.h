#pragma once

#include <ReimburseBillInfo.h>

#include <QWidget>

class CPageBillinputReimDetail;
class ReviewKeyFilter;

// The second page of the review's form tabs: the drawn detail sheet of the
// form, as the employee filled it in.
class CViewExpenseManageDetailTable : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 376 };

    explicit CViewExpenseManageDetailTable(QWidget* parent = nullptr);
    ~CViewExpenseManageDetailTable() override;

    void SetBill(const ReimburseBillInfo& form);
    void LayoutDetailPage();

    CPageBillinputReimDetail* m_pDetailPage = nullptr;
    ReimburseBillInfo m_bill;

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ReviewKeyFilter* m_pKeys = nullptr;
};
