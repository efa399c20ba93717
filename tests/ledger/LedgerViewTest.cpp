/*
 * Reads the ledger view for the tests, its page label and its time tree, so a view must exist
 * before either lookup.
 */
#include "LedgerViewTest.h"

#include <QLabel>

QString LedgerViewTest::PageLabel() const { return Item<QLabel>(CViewBillManage::IDC_STATIC_PAGE)->text(); }

QTreeWidgetItem* LedgerViewTest::Node(const QStringList& path) const {
    QTreeWidgetItem* node = nullptr;
    for (const QString& text : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = node == nullptr ? view->m_treeTime.topLevelItemCount() : node->childCount();
        // The first child with the wanted text ends the search; an empty path yields null.
        for (int i = 0; i < count && next == nullptr; ++i) {
            QTreeWidgetItem* child = node == nullptr ? view->m_treeTime.topLevelItem(i) : node->child(i);
            if (child->text(0) == text) next = child;
        }
        if (next == nullptr) return nullptr;
        node = next;
    }
    return node;
}
