#pragma once

#include <QObject>

#include <functional>

class AcceleratorTable;
class QWidget;

// The keys of every pane and dialog of the form review: a key of accelerator
// table 531 pressed in the owner or one of its controls is consumed, and
// Ctrl+Enter, PageUp and PageDown among them are reported to the owner;
// Ctrl+N is swallowed. Every other key goes on as usual.
class ReviewKeyFilter : public QObject {
    Q_OBJECT
public:
    enum class Key { CtrlEnter, PageUp, PageDown };
    using Handler = std::function<void(Key key)>;

    ReviewKeyFilter(QWidget* owner, Handler handler);
    ~ReviewKeyFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsInOwner(QObject* watched) const;
    void Report(int key, Qt::KeyboardModifiers modifiers) const;

    QWidget* m_pOwner;
    Handler m_handler;
    const AcceleratorTable* m_hAccel;
};
