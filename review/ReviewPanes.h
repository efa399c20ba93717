#pragma once

class CDlgExpenseMgrWorkArea;
class CViewExpenseManageList;
class CViewExpenseManageTree;
class QWidget;

// The panes of the review work area that a review pane lives in, as the
// work area's splitters hold them; null where a pane or the area is missing.
class ReviewPanes {
public:
    explicit ReviewPanes(const QWidget* pane);

    bool Exist() const;
    CDlgExpenseMgrWorkArea* Area() const { return m_pArea; }
    CViewExpenseManageTree* Tree() const;
    CViewExpenseManageList* List() const;
    QWidget* Title() const;
    QWidget* ApprovalProcess() const;
    QWidget* MainTable() const;
    QWidget* CheckResult() const;

    // Ctrl+Enter handed on to the verdict pane, which passes the form.
    void PostFormShortcut() const;

private:
    CDlgExpenseMgrWorkArea* m_pArea = nullptr;
};
