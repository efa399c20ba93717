#include "ReviewKeyFilter.h"

#include <AcceleratorTable.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr int kReviewAccelerators = 531;

}  // namespace

ReviewKeyFilter::ReviewKeyFilter(QWidget* owner, Handler handler)
    : QObject(owner), m_pOwner(owner), m_handler(std::move(handler)),
      m_hAccel(AcceleratorTable::Load(kReviewAccelerators)) {
    qApp->installEventFilter(this);
}

ReviewKeyFilter::~ReviewKeyFilter() { qApp->removeEventFilter(this); }

// A key travels up from the focused control through its parents; it is
// acted on once, where it starts. Taking the shortcut request as well keeps
// the frame's shortcuts from seeing a key of the table.
bool ReviewKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!isKey || !IsInOwner(watched)) return false;
    QWidget* focus = QApplication::focusWidget();
    if (watched != (focus != nullptr ? focus : m_pOwner)) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool ctrlN = key.key() == Qt::Key_N && (key.modifiers() & Qt::ControlModifier);
    if (ctrlN) {
        event->accept();
        return true;
    }
    if (m_hAccel == nullptr || !m_hAccel->Contains(key)) return false;
    event->accept();
    if (event->type() != QEvent::KeyPress) return false;  // the key itself comes next
    Report(key.key(), key.modifiers());
    return true;
}

bool ReviewKeyFilter::IsInOwner(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && (widget == m_pOwner || m_pOwner->isAncestorOf(widget));
}

void ReviewKeyFilter::Report(int key, Qt::KeyboardModifiers modifiers) const {
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (held == Qt::ControlModifier && enter)
        m_handler(Key::CtrlEnter);
    else if (held == Qt::NoModifier && key == Qt::Key_PageUp)
        m_handler(Key::PageUp);
    else if (held == Qt::NoModifier && key == Qt::Key_PageDown)
        m_handler(Key::PageDown);
}
