#pragma once

#include <QString>
#include <QWidget>

class QTabBar;

// A tab control as the settings view uses one: a row of tabs of a fixed
// item height along the top and, below it, the pages, which are children of
// the control that their owner shows and hides itself. Only the user's
// choice of a tab is notified (SelChange); SetCurSel changes the selection
// silently.
class CTabCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTabCtrl(QWidget* parent = nullptr);

    int InsertItem(int item, const QString& text);
    void DeleteAllItems();
    int GetItemCount() const;
    // The item's text, at most the first 32 characters.
    QString GetItemText(int item) const;
    int GetCurSel() const;
    void SetCurSel(int item);
    // The height of every tab; their width follows their texts.
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_nItemHeight; }
    // The tab's rectangle in the control's coordinates.
    QRect GetItemRect(int item) const;

signals:
    void SelChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceTabBar();

    QTabBar* m_pTabBar;
    int m_nItemHeight = 0;
};
