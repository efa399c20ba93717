#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QTabBar;

// A tab control: a strip of tabs along its top or, with the bottom style,
// its bottom edge, and the page area beside it, where the owner places the
// pages, which are children of the control, and shows and hides them itself.
// Tabs are as high as the item height and as wide as their texts unless an
// item size fixes both. Only a choice of the user notifies: first
// SelChanging with the tab being left, then SelChange; inserting, deleting
// and SetCurSel do not, as with the system's tab control.
class CTabCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTabCtrl(QWidget* parent = nullptr);

    void SetBottomStyle(bool bottom);
    int InsertItem(int item, const QString& text);  // at the end when past it; returns the index
    bool DeleteItem(int item);
    void DeleteAllItems();
    int GetItemCount() const;
    // The item's text, at most the first 32 characters.
    QString GetItemText(int item) const;
    int GetCurSel() const;  // -1 when no tab is selected
    void SetCurSel(int item);
    // The height of every tab; their width follows their texts.
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_itemSize.height(); }
    // Every tab takes this size.
    void SetItemSize(QSize size);
    QSize GetItemSize() const { return m_itemSize; }
    // The tab's rectangle in the control's coordinates.
    QRect GetItemRect(int item) const;
    QTabBar& TabBar() const { return *m_pTabBar; }

signals:
    void SelChanging(int leaving);
    void SelChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceTabBar();
    void OnCurrentChanged(int item);
    int StripHeight() const;

    QTabBar* m_pTabBar;
    QSize m_itemSize{0, 0};  // a zero extent follows the tab's own
    bool m_bBottom = false;
    int m_nShown = -1;  // the selection as the owner last saw it
    bool m_bQuiet = false;
};
