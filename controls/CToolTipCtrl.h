#pragma once

#include "ControlDefs.h"

#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

// A tooltip control: tips registered for windows, each for the whole window
// or for a rectangle of it under an id, shown while the mouse rests over them
// in the control's own colours. Tips are plain text, one line per line of
// the text; with a maximum tip width, lines that would be wider are wrapped
// (at word boundaries where there are any). The control watches the tooltip requests of its
// windows itself, so nothing has to relay mouse messages to it.
class CToolTipCtrl : public QObject {
    Q_OBJECT
public:
    CToolTipCtrl() = default;

    // Until created the control has no window and shows nothing.
    void Create(QWidget* owner);
    bool HasWindow() const { return m_bCreated; }
    void Activate(bool active) { m_bActive = active; }
    void SetTipBkColor(COLORREF colour);
    void SetTipTextColor(COLORREF colour);
    // In pixels, the whole tip window; 0 never wraps.
    void SetMaxTipWidth(int width) { m_nMaxTipWidth = width; }
    int GetMaxTipWidth() const { return m_nMaxTipWidth; }
    // The text as the tip shows it, wrapped to the maximum tip width.
    QString ShownText(const QString& text) const;

    // A tool of the same window and id is replaced. An empty rectangle stands
    // for the whole window.
    void AddTool(QWidget* window, const QString& text, const QRect& rect = {}, int id = 0);
    void DelTool(const QWidget* window, int id = 0);
    int GetToolCount() const { return int(m_tools.size()); }
    // The text of the tool; empty when there is none.
    QString GetToolText(const QWidget* window, int id = 0) const;
    // The text of the tool under the point of the window; empty for none.
    QString TextAt(const QWidget* window, const QPoint& point) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        QPointer<QWidget> window;
        int id = 0;
        QRect rect;
        QString text;
    };
    const Tool* FindTool(const QWidget* window, int id) const;

    QList<Tool> m_tools;
    QPalette m_palette;
    bool m_bCreated = false;
    bool m_bActive = true;
    int m_nMaxTipWidth = 0;
};
