#pragma once

#include <QWidget>

class CSplitterWndEx;
class CViewReimApprovalReim;
class CViewReimApprovalTree;

// Work area 8, the approver's page: the tree of forms that reached the
// approver on the left, the chosen month's list or the chosen form on the
// right. The panes drive the page with its four messages, each handled
// before the send returns.
class CViewReimApproval : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 362 };
    static constexpr double kTreeShare = 0.15;
    static constexpr double kFormShare = 0.85;

    // The work rectangle sizes the panes as they are made.
    CViewReimApproval(int left, int top, int right, int bottom, QWidget* parent = nullptr);
    ~CViewReimApproval() override;

    Q_INVOKABLE void OnInitialUpdate();
    Q_INVOKABLE void ReloadTree();
    // The tree emptied and the right-hand side blank, before the page is hidden.
    Q_INVOKABLE void ResetPanes();

    long OnLoadBill(quintptr wParam, qintptr lParam);
    long OnShowList(quintptr wParam, qintptr lParam);
    long OnResetForm(quintptr wParam, qintptr lParam);
    long OnReloadTree(quintptr wParam, qintptr lParam);

    int m_rcWork[4] = {0, 0, 0, 0};
    QWidget* m_pInnerFrame = nullptr;
    CSplitterWndEx* m_wndSplitter = nullptr;
    CViewReimApprovalTree* m_pTreeView = nullptr;
    CViewReimApprovalReim* m_pReimView = nullptr;

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int WorkWidth() const { return m_rcWork[2] - m_rcWork[0]; }
    int WorkHeight() const { return m_rcWork[3] - m_rcWork[1]; }
};
