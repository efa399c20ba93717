/*
 * An event filter on the whole application sees keys before their widgets do and offers the
 * handler those aimed at the pane or the focused control inside it.
 */
#include "PaneKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

PaneKeys::PaneKeys(QWidget* pane, Handler handler) : QObject(pane), m_pPane(pane), m_handler(std::move(handler)) {
    qApp->installEventFilter(this);
}

bool PaneKeys::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::ShortcutOverride) return false;
    QWidget* focus = QApplication::focusWidget();
    const bool focusInside = focus != nullptr && (focus == m_pPane || m_pPane->isAncestorOf(focus));
    // A key that a control ignores travels on to its parents; matching only the first receiver
    // keeps the handler from running again.
    if (watched != (focusInside ? static_cast<QObject*>(focus) : m_pPane)) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!m_handler(key, press)) return false;
    event->accept();
    // A taken ShortcutOverride is accepted but still passed on.
    return press;
}
