#pragma once

#include <CGdipButton.h>

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

class CStampOverlay;
class QLabel;

// The strip above the form under approval: the form's name in large type,
// the "票据浏览" button that opens the invoice viewer on the form's first
// invoice, and a stamp floating over the strip's right part that says
// whether the form still waits for the approver or was passed by them.
class CViewReimApprovalTitle : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 367, IDC_STATIC_TITLE = 1771, IDC_BTN_BROWSE = 1812 };

    explicit CViewReimApprovalTitle(QWidget* parent = nullptr);
    ~CViewReimApprovalTitle() override;

    void OnInitialUpdate();
    // The invoice list pane that "票据浏览" opens the viewer of.
    void SetInvoiceListPane(QWidget* pane) { m_pInvoiceListPane = pane; }
    // Shows the button from then on, also for an empty title.
    void SetTitle(const QString& title);
    // 1 waiting for the approver, 2 passed by the approver; any other hides the stamp.
    void SetStamp(int status);
    void LayoutControls();

    QPointer<CStampOverlay> m_pStampWnd;
    QPointer<QWidget> m_pInvoiceListPane;
    QLabel* m_staticTitle = nullptr;
    CGdipButton m_btnBrowse;
    QFont m_fontTitle;

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnBnClickedBrowse();

    bool m_bInitialUpdateDone = false;
};
