// Where the pane's controls stand: the input buttons, the filter and the
// command buttons in one row at the top, the list below them and, once the
// form went out, the approval timeline under the list.
#include "CViewExpenseList.h"

#include <CSplitterWndEx.h>
#include <CViewReimApprovalReimDetailProcess.h>

namespace {

// Serves both as the inset of the layout area and as the gap between list and timeline.
constexpr int kMargin = 5;
constexpr int kGap = 5;
constexpr int kNotSubmitted = 1;

bool HasTimeline(int reimbursementState) { return reimbursementState >= 1 && reimbursementState <= 4; }

}  // namespace

// Takes the width of the splitter's first pane. As it runs inside resizeEvent, setGeometry can
// bring a nested resize event, which settles once the computed rectangle stays the same.
void CViewExpenseList::MoveIntoSplitter() {
    auto* splitter = qobject_cast<CSplitterWndEx*>(parentWidget());
    if (splitter == nullptr || splitter->count() < 1) return;
    setGeometry(4, 2, splitter->sizes().value(0) - 2, splitter->height());
}

void CViewExpenseList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MoveIntoSplitter();
    // Tested after the move, which may have changed the size.
    if (width() <= 0 || height() <= 0) return;
    LayoutControls();
    AutoSizeColumns();
}

// Button sizes follow the pane's height alone: a height of 700 gives buttons 35 high and 700 * 16
// / 7 / 20 = 80 wide.
void CViewExpenseList::LayoutControls() {
    const int H = height();
    const int buttonHeight = H / 20;
    const int buttonWidth = H * 16 / 7 / 20;
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int top = area.top();

    int x = area.left();
    for (CGdipButton* button : {&m_btnScanner, &m_btnManual, &m_btnPicture}) {
        button->setGeometry(x, top, buttonWidth, buttonHeight);
        x += buttonWidth + kGap;
    }
    QWidget* label = Control(IDC_STATIC_EXAMINE);
    QComboBox* filter = ExamineCombo();
    x += 10;
    label->move(x, top + (buttonHeight - label->height()) / 2);
    x += label->width();
    filter->move(x, top + (buttonHeight - filter->height()) / 2);
    // The filter in force stays shown, whatever the combo did on its own.
    filter->setCurrentIndex(m_nExamineFilter);

    const int smallWidth = buttonWidth * 2 / 3;
    const int smallHeight = buttonHeight * 2 / 3;
    const int smallTop = top + buttonHeight / 6;
    // QRect::right() is the last pixel inside, hence the + 1. With smallWidth 53 the pair starts
    // 111 pixels before the right edge and ends on it; in a narrow pane qMax keeps it clear of the
    // filter instead.
    const int deleteLeft = qMax(filter->x() + filter->width() + kGap + 10, area.right() + 1 - 2 * smallWidth - kGap);
    m_btnDelete.setGeometry(deleteLeft, smallTop, smallWidth, smallHeight);
    m_btnRecheck.setGeometry(deleteLeft + smallWidth + kGap, smallTop, smallWidth, smallHeight);

    const int listTop = top + buttonHeight + kGap;
    m_listInvoice.setGeometry(area.left(), listTop, area.width(), area.bottom() + 1 - listTop);
    LayoutListAndTimeline();
}

void CViewExpenseList::LayoutListAndTimeline() {
    if (m_pProcessView == nullptr) return;
    // The list is not touched here and keeps the rectangle that LayoutControls gave it just
    // before.
    if (!HasTimeline(m_bill.reimbursementState)) {
        m_pProcessView->LoadApprovalProcess(0);
        m_pProcessView->hide();
        return;
    }
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int top = height() / 20 + kMargin;
    const int bottom = area.top() + area.height();
    if (m_bill.reimbursementState == kNotSubmitted) {
        m_pProcessView->ClearSteps();
        m_pProcessView->hide();
        m_listInvoice.setGeometry(area.left(), top, area.width(), bottom - top);
        return;
    }
    // The strip gets at most half of the room, plus 10. In a pane 700 high, content of 200 makes a
    // strip of 210 from y 485 to 695, with the list from 40 to 480; content of 500 is cut to 322 +
    // 10.
    const int strip = qMin(m_pProcessView->GetContentHeight(), (area.height() - top - kMargin) / 2) + 10;
    m_listInvoice.setGeometry(area.left(), top, area.width(), bottom - strip - kMargin - top);
    m_pProcessView->setGeometry(area.left(), bottom - strip, area.width(), strip);
    m_pProcessView->show();
}
