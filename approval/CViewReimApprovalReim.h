#pragma once

#include <ReimburseBillInfo.h>

#include <QString>
#include <QWidget>

class CSplitterWndEx;
class CViewReimApprovalReimDetail;
class CViewReimApprovalReimList;
class CViewReimApprovalTitle;

// The right-hand side of the approval page: nothing, the forms of one month,
// or one form under approval (its title strip above its four panes).
class CViewReimApprovalReim : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 385 };
    enum ShowMode : int { kShowNothing = 0, kShowList = 1, kShowForm = 2 };

    explicit CViewReimApprovalReim(QWidget* parent = nullptr);
    ~CViewReimApprovalReim() override;

    Q_INVOKABLE void OnInitialUpdate();
    // Fetches the form with the order of the invoice list's sort keys and
    // the approver's status of it, and hands it to every pane.
    void LoadBill(int bid, const QString& billName);
    void ShowList(const QString& month);
    void ResetForm();

    int m_nShowMode = kShowNothing;
    QWidget* m_pInnerFrame = nullptr;
    CSplitterWndEx* m_wndSplitter = nullptr;
    CViewReimApprovalTitle* m_pTitleView = nullptr;
    CViewReimApprovalReimDetail* m_pDetailView = nullptr;
    CViewReimApprovalReimList* m_pListView = nullptr;
    ReimburseBillInfo m_bill;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // An empty form in every pane, no title, no stamp.
    void ShowNoForm();
};
