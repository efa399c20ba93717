/*
 * Places the form pane's controls whenever the pane is resized, and paints the frame of its
 * picture area. resizeEvent first fits the pane into its splitter, then LayoutControls derives the
 * other rectangles from the pane's size and the display scale. The tabs take the upper six tenths,
 * the auditor and feedback the left three tenths below, the picture the rest. The picture's place
 * is kept in m_rcView, which paintEvent reads, so a new layout needs a repaint.
 */
#include "CViewExpenseShowTable.h"

#include <CAppUtility.h>
#include <CDC.h>
#include <CPageBillInputShowImage.h>
#include <CPageBillinputReimDetail.h>
#include <CPageBillinputReimMain.h>
#include <CSplitterWndEx.h>
#include <CTabCtrl.h>
#include <Globals.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

constexpr int kGap = 10;
constexpr int kLineHeight = 18;

QRect FromEdges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

}  // namespace

// In a pane of 1010 by 810 the working area runs from 5 to 1005 and from 5 to 805; the tabs are
// 480 high, the lower part begins at 485, and with the feedback shown the picture starts at (310,
// 490).
void CViewExpenseShowTable::LayoutControls() {
    const bool approvalChain = g_AppUtility.m_nApprovalProcess != 0;
    if (approvalChain) SetFeedbackShown(false);
    const double s = g_AppUtility.GetScale();
    const QSize sizeBtn(static_cast<int>(64 * s), static_cast<int>(28 * s));
    const CRect rc(5, 5, width() - 5, height() - 5);

    m_tabBill->setGeometry(rc.left, rc.top, rc.Width(), static_cast<int>(0.6 * rc.Height()));
    m_tabBill->SetItemSize(sizeBtn);

    const int w = sizeBtn.width();
    m_btnPrint.setGeometry(QRect(QPoint(rc.right - w, rc.top), sizeBtn));
    // Counted from the right edge at scale 1, print begins 64 pixels in, submit 138 and push 212.
    m_btnSubmit.setGeometry(QRect(QPoint(rc.right - (2 * w + kGap), rc.top), sizeBtn));
    m_btnPush.setGeometry(QRect(QPoint(rc.right - (3 * w + 2 * kGap), rc.top), sizeBtn));

    const QSize sizeCheckMan = m_staticCheckMan->size();
    const int label = sizeCheckMan.height();
    const CRect area(rc.left, static_cast<int>(rc.top + 0.6 * rc.Height()), static_cast<int>(rc.left + 0.3 * rc.Width()),
                     rc.bottom);
    const CRect rtCheckName(area.left, area.top + kGap, area.right, area.top + kLineHeight);
    const CRect rtCheckInfo(area.left, area.top + label + 2 * kGap, area.right, area.bottom);
    if (!approvalChain) {
        const int infoLabelHeight = static_cast<int>(kLineHeight * s);
        m_staticCheckMan->setGeometry(QRect(QPoint(rtCheckName.left, rtCheckName.top), sizeCheckMan));
        // One and a half labels tall and raised by a quarter, the edit stays centred on its label.
        m_editCheckMan->setGeometry(FromEdges(rtCheckName.left + sizeCheckMan.width(), rtCheckName.top - label / 4,
                                              rtCheckName.right, rtCheckName.top - label / 4 + label + label / 2));
        m_staticCheckInfo->setGeometry(rtCheckInfo.left, rtCheckInfo.top + kGap, rtCheckInfo.Width(), infoLabelHeight);
        m_editCheckInfo->setGeometry(FromEdges(rtCheckInfo.left, rtCheckInfo.top + infoLabelHeight + kGap,
                                               rtCheckInfo.right, rtCheckInfo.bottom));
    }

    const QRect tabClient = m_tabBill->rect();
    // These are the tab control's own coordinates, read after it got its new size; the top leaves
    // room for the tab row.
    const QRect tabRect = tabClient.adjusted(4, sizeBtn.height() + 6, -4, -4);
    m_pageMain->setGeometry(tabRect);
    m_pageDetail->setGeometry(tabRect);
    m_pageMain->UpdateScrollRange();

    const int viewLeft = approvalChain ? rc.left : static_cast<int>(rc.left + 0.3 * rc.Width() + 5);
    m_rcView = FromEdges(viewLeft, area.top + 5, rc.right, rc.bottom);
    if (m_pageImage != nullptr) {
        m_pageImage->setGeometry(m_rcView);
        m_pageImage->setVisible(m_bShowView);
    }
    update();
}

void CViewExpenseShowTable::MoveIntoSplitter() {
    auto* splitter = qobject_cast<CSplitterWndEx*>(parentWidget());
    if (splitter == nullptr || splitter->count() < 2) return;
    const QList<int> sizes = splitter->sizes();
    // This may raise a nested resize event; asking for the same place again raises none, so the
    // nesting ends.
    setGeometry(sizes[0] + 8, 2, sizes[1], splitter->height());
}

void CViewExpenseShowTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() <= 0 || height() <= 0) return;
    MoveIntoSplitter();
    LayoutControls();
}

// The picture area's frame, one pixel outside it on the left and the top.
void CViewExpenseShowTable::paintEvent(QPaintEvent*) {
    if (!m_bShowView) return;
    CDC dc(this);
    const QRect& r = m_rcView;
    // QRect::right() and bottom() lie one pixel further in, hence left plus width and top plus
    // height.
    const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    dc.MoveTo(left - 1, top - 1);
    dc.LineTo(right, top - 1);
    dc.LineTo(right, bottom);
    dc.LineTo(left - 1, bottom);
    dc.LineTo(left - 1, top - 1);
}
