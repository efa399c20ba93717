#pragma once

#include <QTreeWidget>

// A tree control that reports a change of its selected item as the framework
// does: once for the user's click or key, at once for SelectItem, and once
// with no new item when emptying takes the selection away. The current-item
// moves Qt makes of its own (on focus-in, when a row goes) are not reported.
class CTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeCtrl(QWidget* parent = nullptr);

    QTreeWidgetItem* InsertItem(const QString& text, QTreeWidgetItem* parent = nullptr);
    void DeleteAllItems();
    // Selects the item (null: none); a change is reported before it returns.
    void SelectItem(QTreeWidgetItem* item);
    QTreeWidgetItem* GetSelectedItem() const { return currentItem(); }
    // 1 for a top-level item, one more for every ancestor; 0 for none.
    static int LevelOf(const QTreeWidgetItem* item);

signals:
    void TVN_SELCHANGED(QTreeWidgetItem* newItem);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename Action>
    void ReportChange(Action action);

    QTreeWidgetItem* m_pReported = nullptr;
};
