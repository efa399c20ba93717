// The field editor's keys, which it hands to the detail dialog, and its
// scrolling, which moves the controls themselves.
#include "CDlgBillInputModifyEdit.h"

#include <AcceleratorTable.h>
#include <CanvasScroll.h>
#include <PostedMessage.h>

#include <QKeyEvent>
#include <QStyle>
#include <QWheelEvent>

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

void CDlgBillInputModifyEdit::Post(quintptr wParam, qintptr lParam) {
    PostAppMessage(parentWidget(), WM_FORM_SHORTCUT, wParam, lParam);
}

// A key of the table is translated on its press and goes no further; of
// those only Ctrl+S and Ctrl+Enter are passed on at once. Page Up and Page
// Down are passed on when the key comes up (once, however long it was held),
// Esc when it goes down. Esc and Enter never reach the dialog's own handling.
bool CDlgBillInputModifyEdit::PreTranslateMessage(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool inTable = m_accel != nullptr && m_accel->Contains(key);
    const bool consumed = key.key() == Qt::Key_Escape || IsEnter(key.key());
    if (type == QEvent::ShortcutOverride) {
        if (inTable || consumed) event->accept();
        return false;
    }
    if (m_accel == nullptr) return false;
    if (type == QEvent::KeyPress && inTable) {
        if (key.modifiers() & Qt::ControlModifier) {
            if (key.key() == Qt::Key_S) Post(17, 'S');
            else if (IsEnter(key.key())) Post(17, 13);
        }
        return true;
    }
    if (type == QEvent::KeyRelease && !key.isAutoRepeat()) {
        if (key.key() == Qt::Key_PageDown) Post(0, 34);
        else if (key.key() == Qt::Key_PageUp) Post(0, 33);
    }
    if (type == QEvent::KeyPress && key.key() == Qt::Key_Escape) Post(0, 27);
    return type == QEvent::KeyPress && consumed;
}

void CDlgBillInputModifyEdit::ResetScrollBar() {
    SetScrollRange(0, 0);
    m_scrollBar.setValue(0);
    m_scrollPosition = 0;
}

// The bar shows only while there is something to scroll.
void CDlgBillInputModifyEdit::SetScrollRange(int maximum, int page) {
    m_scroll->SetRange(maximum, page);
    m_scrollBar.setVisible(maximum - page > 0);
    m_scrollBar.raise();
}

bool CDlgBillInputModifyEdit::ScrollRangeEmpty() const { return m_scroll->Maximum() - m_scroll->Page() <= 0; }

// The controls move by the distance the position moved.
void CDlgBillInputModifyEdit::OnScrolled(int position) {
    const int dy = m_scrollPosition - position;
    m_scrollPosition = position;
    if (dy == 0) return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != &m_scrollBar) child->move(child->x(), child->y() + dy);
}

void CDlgBillInputModifyEdit::wheelEvent(QWheelEvent* event) {
    if (m_scrollBar.isHidden()) {
        event->accept();
        return;
    }
    m_scroll->OnWheel(event->angleDelta().y());
    QWidget::wheelEvent(event);
}

void CDlgBillInputModifyEdit::resizeEvent(QResizeEvent* event) {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_scrollBar.setGeometry(width() - extent, 0, extent, height());
    QWidget::resizeEvent(event);
}
