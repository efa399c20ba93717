#pragma once

#include <ApprovalRecords.h>
#include <GdiDefs.h>

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QSize>

class CDlgExpenseMgrWorkArea;
class CToolTipCtrl;
class QLabel;

// The approval and review history of one form as a vertical timeline: per
// step an icon, the actor, the status word and the time, with the step's note
// and the refusal reasons in grey bubbles below; grey lines join the icons.
// The pane fetches the steps itself; its hosts (the approval page, the
// review work area, the my-forms invoice list) only name the form and place
// the pane.
class CViewReimApprovalReimDetailProcess : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int IDD = 383;
    // Sent with the form id as wParam; loads that form.
    static constexpr unsigned WM_APPROVAL_LOAD_PROCESS = 0x597;
    // The windows of one row, in this order.
    enum RowWindow { Icon, Name, Time, Status, Note, Detail, RowWindowCount };

    explicit CViewReimApprovalReimDetailProcess(QWidget* parent = nullptr);
    ~CViewReimApprovalReimDetailProcess() override;

    // An id of 0 or less only clears.
    Q_INVOKABLE void LoadApprovalProcess(int bid);
    Q_INVOKABLE void ClearSteps();
    int GetContentHeight() const { return m_nContentHeight; }
    int GetContentWidth() const { return m_nContentWidth; }

    const QList<QList<QLabel*>>& Rows() const { return m_vecRows; }
    // Taken in pairs, each pair one connector in content coordinates.
    const QList<QPoint>& LinePoints() const { return m_vecLinePoints; }
    // Null between a clearing and the next load with steps.
    CToolTipCtrl* ToolTip() const { return m_tip; }
    // The review area closes the timeline's row entirely when there is nothing to show.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void customEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDlgExpenseMgrWorkArea* ReviewArea() const;
    bool IsInMyFormsList() const;
    // The height of the review area's lower row; 0 outside that area.
    int ReviewLowerHeight() const;
    void SetReviewListRow(int height);
    void ShowNoSteps();

    void AddRow(const InvoiceEvent& step, int icon, bool showStatus);
    QLabel* AddStatic(const QString& text, const QFont& font, Qt::Alignment alignment, COLORREF colour);
    QLabel* AddBubble(const QString& text, int radius, bool showArrow);

    QSize VisibleSize() const;
    void UpdateScrollSizes(bool resizeHostRow);
    void LayoutSteps();

    QList<InvoiceEvent> m_vecEvents;
    QList<QList<QLabel*>> m_vecRows;
    QList<QPoint> m_vecLinePoints;
    CToolTipCtrl* m_tip = nullptr;
    QFont m_fontName;
    QFont m_fontStatus;
    QFont m_fontText;
    int m_nContentHeight = 0;
    int m_nContentWidth = 0;
};
