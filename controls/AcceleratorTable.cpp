/*
 * Looks a pressed key up in a fixed list of key combinations. Load picks the list by number, and
 * Contains reduces the event to the form the entries have before comparing.
 */
#include "AcceleratorTable.h"

#include <QKeyEvent>

namespace {

// Other modifiers, such as the keypad flag, are masked off; otherwise Delete on the keypad would
// not equal the plain Delete entry.
constexpr Qt::KeyboardModifiers kTableModifiers = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// The keys shared by the entry view, the ledger, the detail dialogs and the
// form pages.
const QList<QKeyCombination> kTable531{
    QKeyCombination(Qt::Key_Delete),
    QKeyCombination(Qt::ControlModifier, Qt::Key_Return),
    QKeyCombination(Qt::ControlModifier, Qt::Key_E),
    QKeyCombination(Qt::ControlModifier, Qt::Key_P),
    QKeyCombination(Qt::ControlModifier, Qt::Key_S),
    QKeyCombination(Qt::ShiftModifier, Qt::Key_Delete),
    QKeyCombination(Qt::ControlModifier, Qt::Key_PageDown),
    QKeyCombination(Qt::Key_PageDown),
    QKeyCombination(Qt::Key_PageUp),
    QKeyCombination(Qt::ControlModifier, Qt::Key_PageUp),
    QKeyCombination(Qt::ControlModifier, Qt::Key_A),
    QKeyCombination(Qt::Key_Left),
    QKeyCombination(Qt::Key_Right),
};

}  // namespace

const AcceleratorTable* AcceleratorTable::Load(int resourceId) {
    // Built at the first call and kept until the program ends, so callers may hold the pointer.
    static const AcceleratorTable table531(kTable531);
    return resourceId == 531 ? &table531 : nullptr;
}

bool AcceleratorTable::Contains(const QKeyEvent& key) const {
    const Qt::Key code = key.key() == Qt::Key_Enter ? Qt::Key_Return : Qt::Key(key.key());
    const QKeyCombination pressed(key.modifiers() & kTableModifiers, code);
    return m_keys.contains(pressed);
}
