#pragma once

#include <CDC.h>
#include <ReimburseBillInfo.h>

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>

#include <memory>

class AcceleratorTable;
class CanvasScroll;
class DetailSheetLayout;
class QKeyEvent;

// The tab page "报销明细表": one row per invoice of a form with fixed columns,
// the organisation's extended columns, a totals row and a signature line,
// drawn on a vertically scrolling canvas. It only draws, scrolls and hands
// Ctrl+Enter to its host. The sheet is laid out once per form, column list
// and width; a repaint draws the rows that show.
class CPageBillinputReimDetail : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum : int { IDD = 350, IDR_ACCELERATOR = 531 };

    explicit CPageBillinputReimDetail(QWidget* parent = nullptr);
    ~CPageBillinputReimDetail() override;

    // Keeps the form without its attachment entries and with the date part
    // of its creation time, estimates the canvas height and repaints.
    void SetBill(ReimburseBillInfo bill);
    void SetColumns(QList<FieldItem> columns);
    // Draws the form's sheet into rect at the scroll position, then takes
    // the canvas height from the drawing.
    void DrawDetailSheet(CDC* dc, const CRect& rect, ReimburseBillInfo bill);
    void UpdateScrollRange();

    // Where Ctrl+Enter goes as WM_FORM_SHORTCUT; the parent widget until set.
    void SetShortcutTarget(QObject* target) { m_pShortcutTarget = target; }

    CRect ClientRect() const;
    CanvasScroll& Scroll() const { return *m_pScroll; }
    const ReimburseBillInfo& Bill() const { return m_bill; }

    ReimburseBillInfo m_bill;
    QList<FieldItem> m_columns;
    int m_nCanvasHeight = 0;
    int m_nClientHeight = 0;
    const AcceleratorTable* m_hAccel = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnInitDialog();
    bool PreTranslateMessage(const QKeyEvent& key, bool act);
    bool OnEraseBkgnd(CDC* dc);
    // The layout of the form between L and R: the page's own while the form
    // is the one it holds, else one made for this drawing.
    const DetailSheetLayout& LayoutFor(const ReimburseBillInfo& bill, int L, int R,
                                       std::unique_ptr<DetailSheetLayout>& temporary);
    bool IsHeldBill(const ReimburseBillInfo& bill) const;

    CanvasScroll* m_pScroll = nullptr;
    QPointer<QObject> m_pShortcutTarget;
    std::unique_ptr<DetailSheetLayout> m_pLayout;  // of m_bill and m_columns; null when stale
};
