#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Hands each key press that starts in the pane, or in a control inside it,
// to the handler once, before the control sees it. The handler says whether
// it takes the key; with `act` false it must only say so (the window asks
// first whether a shortcut may have the key), with true it does its part.
class PaneKeys : public QObject {
public:
    using Handler = std::function<bool(const QKeyEvent& key, bool act)>;
    PaneKeys(QWidget* pane, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_pPane;
    Handler m_handler;
};
