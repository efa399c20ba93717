/*
 * Wraps a QTabBar placed by hand along the top or bottom edge and paints the page area beside it.
 * Changes made through the methods run with m_bQuiet set, so just the user's own choices reach the
 * SelChanging and SelChange signals. m_nShown remembers the selected tab, because the bar reports
 * a change after it has happened.
 */
#include "CTabCtrl.h"

#include <QPainter>
#include <QTabBar>

namespace {

constexpr int kMaxItemText = 32;

// Tabs of the control's item size.
class SizedTabBar : public QTabBar {
public:
    SizedTabBar(const QSize& size, QWidget* parent) : QTabBar(parent), m_size(size) {}

protected:
    QSize tabSizeHint(int index) const override {
        const QSize own = QTabBar::tabSizeHint(index);
        return {m_size.width() > 0 ? m_size.width() : own.width(), m_size.height() > 0 ? m_size.height() : own.height()};
    }
    // The same minimum as the normal size keeps crowded tabs from shrinking; the bar scrolls
    // instead.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    // A reference to the control's own item size, so a new size needs no setter here, just a fresh
    // layout by PlaceTabBar.
    const QSize& m_size;
};

}  // namespace

CTabCtrl::CTabCtrl(QWidget* parent) : QWidget(parent), m_pTabBar(new SizedTabBar(m_itemSize, this)) {
    m_pTabBar->setExpanding(false);
    m_pTabBar->setDrawBase(false);
    m_pTabBar->setUsesScrollButtons(true);
    connect(m_pTabBar, &QTabBar::currentChanged, this, &CTabCtrl::OnCurrentChanged);
}

void CTabCtrl::SetBottomStyle(bool bottom) {
    m_bBottom = bottom;
    m_pTabBar->setShape(bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    PlaceTabBar();
}

// The bar's own changes of the selection (the first tab inserted, the
// selected one deleted) are no choice of the user.
int CTabCtrl::InsertItem(int item, const QString& text) {
    m_bQuiet = true;
    const int inserted = m_pTabBar->insertTab(item, text);
    m_bQuiet = false;
    // Read again because inserting before the selected tab shifts it without a signal: with tab 1
    // selected, an insertion at 0 makes it tab 2.
    m_nShown = m_pTabBar->currentIndex();
    PlaceTabBar();
    return inserted;
}

bool CTabCtrl::DeleteItem(int item) {
    if (item < 0 || item >= m_pTabBar->count()) return false;
    m_bQuiet = true;
    m_pTabBar->removeTab(item);
    m_bQuiet = false;
    m_nShown = m_pTabBar->currentIndex();
    return true;
}

void CTabCtrl::DeleteAllItems() {
    while (m_pTabBar->count() > 0) DeleteItem(0);
}

int CTabCtrl::GetItemCount() const { return m_pTabBar->count(); }

QString CTabCtrl::GetItemText(int item) const { return m_pTabBar->tabText(item).left(kMaxItemText); }

int CTabCtrl::GetCurSel() const { return m_pTabBar->currentIndex(); }

void CTabCtrl::SetCurSel(int item) {
    m_bQuiet = true;
    m_pTabBar->setCurrentIndex(item);
    m_bQuiet = false;
    // The bar ignores an index out of range, so its own answer is kept rather than item.
    m_nShown = m_pTabBar->currentIndex();
}

void CTabCtrl::SetItemHeight(int height) {
    m_itemSize.setHeight(height);
    PlaceTabBar();
}

void CTabCtrl::SetItemSize(QSize size) {
    m_itemSize = size;
    PlaceTabBar();
}

// The bar's coordinates become the control's, which matters when the bar lies at the bottom.
QRect CTabCtrl::GetItemRect(int item) const { return m_pTabBar->tabRect(item).translated(m_pTabBar->pos()); }

void CTabCtrl::resizeEvent(QResizeEvent*) { PlaceTabBar(); }

int CTabCtrl::StripHeight() const {
    // Without an item height, a bottom strip takes the bar's preferred height, while a top strip
    // is 0 high.
    if (m_itemSize.height() > 0 || !m_bBottom) return m_itemSize.height();
    return m_pTabBar->sizeHint().height();
}

void CTabCtrl::PlaceTabBar() {
    // Setting the icon size makes the bar ask its tabs' sizes again.
    m_pTabBar->setIconSize(m_pTabBar->iconSize());
    const int strip = StripHeight();
    m_pTabBar->setGeometry(0, m_bBottom ? height() - strip : 0, width(), strip);
}

void CTabCtrl::OnCurrentChanged(int item) {
    if (m_bQuiet) return;
    const int leaving = m_nShown;
    // Stored before the signals go out, so a handler that calls SetCurSel is not overwritten
    // afterwards. GetCurSel already gives the new tab during SelChanging.
    m_nShown = item;
    emit SelChanging(leaving);
    emit SelChange();
}

// White beside the tabs, framed as the page area.
void CTabCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int strip = StripHeight();
    // drawRect with a thin pen covers one pixel more than the given size: at height 300 with a top
    // strip of 24, the bottom line falls on row 299.
    const QRect pane(0, m_bBottom ? 0 : strip, width() - 1, height() - strip - 1);
    painter.fillRect(pane, Qt::white);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(pane);
}
