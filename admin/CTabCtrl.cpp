/*
 * Wraps a QTabBar as a control with tabs of a set height and a framed white area below them. The
 * bar reads the height from the control by reference, and PlaceTabBar makes it measure its tabs
 * again after a change. Changes made through the control's methods block the bar's signals, so
 * they do not reach SelChange.
 */
#include "CTabCtrl.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

constexpr int kMaxItemText = 32;

// Tabs of the control's item height.
class FixedHeightTabBar : public QTabBar {
public:
    FixedHeightTabBar(const int& height, QWidget* parent) : QTabBar(parent), m_height(height) {}

protected:
    QSize tabSizeHint(int index) const override { return {QTabBar::tabSizeHint(index).width(), m_height}; }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    // Refers to the control's own m_nItemHeight, so a new height is seen here without being passed
    // on.
    const int& m_height;
};

}  // namespace

CTabCtrl::CTabCtrl(QWidget* parent) : QWidget(parent), m_pTabBar(new FixedHeightTabBar(m_nItemHeight, this)) {
    m_pTabBar->setExpanding(false);
    m_pTabBar->setDrawBase(false);
    m_pTabBar->setUsesScrollButtons(true);
    connect(m_pTabBar, &QTabBar::currentChanged, this, &CTabCtrl::SelChange);
}

int CTabCtrl::InsertItem(int item, const QString& text) {
    // The first tab inserted becomes current, which would otherwise be announced as a choice.
    const QSignalBlocker silent(m_pTabBar);
    return m_pTabBar->insertTab(item, text);
}

void CTabCtrl::DeleteAllItems() {
    const QSignalBlocker silent(m_pTabBar);
    while (m_pTabBar->count() > 0) m_pTabBar->removeTab(0);
}

int CTabCtrl::GetItemCount() const { return m_pTabBar->count(); }

QString CTabCtrl::GetItemText(int item) const { return m_pTabBar->tabText(item).left(kMaxItemText); }

int CTabCtrl::GetCurSel() const { return m_pTabBar->currentIndex(); }

void CTabCtrl::SetCurSel(int item) {
    const QSignalBlocker silent(m_pTabBar);
    m_pTabBar->setCurrentIndex(item);
}

void CTabCtrl::SetItemHeight(int height) {
    m_nItemHeight = height;
    // The height must be stored first, because the bar reads it while laying out its tabs.
    PlaceTabBar();
}

// The bar reports the rectangle in its own coordinates, so its position is added.
QRect CTabCtrl::GetItemRect(int item) const { return m_pTabBar->tabRect(item).translated(m_pTabBar->pos()); }

void CTabCtrl::resizeEvent(QResizeEvent*) { PlaceTabBar(); }

void CTabCtrl::PlaceTabBar() {
    // Setting the icon size makes the bar ask its tabs' sizes again.
    m_pTabBar->setIconSize(m_pTabBar->iconSize());
    m_pTabBar->setGeometry(0, 0, width(), m_nItemHeight);
}

// White below the tabs, framed as the page area.
void CTabCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // An outline drawn with drawRect reaches one pixel beyond the rectangle's size. For a control
    // of 200 by 100 with tabs 24 high, the pane is 199 by 75 and its border ends on the last
    // pixels, 199 and 99.
    const QRect pane(0, m_nItemHeight, width() - 1, height() - m_nItemHeight - 1);
    painter.fillRect(pane, Qt::white);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(pane);
}
