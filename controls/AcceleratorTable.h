#pragma once

#include <QKeyCombination>
#include <QList>

class QKeyEvent;

// A table of accelerator keys known by its resource number. A key matches an
// entry when its key and its Ctrl, Shift and Alt state are exactly the
// entry's (the keypad's Enter counts as Enter).
class AcceleratorTable {
public:
    // The table of that number, loaded once; null for an unknown number.
    static const AcceleratorTable* Load(int resourceId);

    bool Contains(const QKeyEvent& key) const;

private:
    explicit AcceleratorTable(QList<QKeyCombination> keys) : m_keys(std::move(keys)) {}

    QList<QKeyCombination> m_keys;
};
