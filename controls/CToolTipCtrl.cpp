#include "CToolTipCtrl.h"

#include <QEvent>
#include <QHelpEvent>
#include <QStringList>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

void CToolTipCtrl::Create(QWidget* owner) {
    setParent(owner);
    m_palette = QToolTip::palette();
    m_bCreated = true;
}

void CToolTipCtrl::SetTipBkColor(COLORREF colour) {
    m_palette.setColor(QPalette::ToolTipBase, ColorFromRef(colour));
}

void CToolTipCtrl::SetTipTextColor(COLORREF colour) {
    m_palette.setColor(QPalette::ToolTipText, ColorFromRef(colour));
}

void CToolTipCtrl::AddTool(QWidget* window, const QString& text, const QRect& rect, int id) {
    if (window == nullptr) return;
    for (Tool& tool : m_tools)
        if (tool.window == window && tool.id == id) {
            tool.rect = rect;
            tool.text = text;
            return;
        }
    m_tools.append({window, id, rect, text});
    window->installEventFilter(this);
}

void CToolTipCtrl::DelTool(const QWidget* window, int id) {
    m_tools.removeIf([&](const Tool& tool) { return tool.window == window && tool.id == id; });
}

const CToolTipCtrl::Tool* CToolTipCtrl::FindTool(const QWidget* window, int id) const {
    for (const Tool& tool : m_tools)
        if (tool.window == window && tool.id == id) return &tool;
    return nullptr;
}

QString CToolTipCtrl::GetToolText(const QWidget* window, int id) const {
    const Tool* tool = FindTool(window, id);
    return tool != nullptr ? tool->text : QString();
}

// The last tool registered over the point wins, as the most recent tip of a
// cell replaces an older one.
QString CToolTipCtrl::TextAt(const QWidget* window, const QPoint& point) const {
    for (qsizetype i = m_tools.size() - 1; i >= 0; --i) {
        const Tool& tool = m_tools[i];
        if (tool.window == window && (tool.rect.isEmpty() || tool.rect.contains(point))) return tool.text;
    }
    return {};
}

bool CToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !m_bCreated || !m_bActive) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = TextAt(window, help->pos());
    if (text.isEmpty()) return false;
    QToolTip::setPalette(m_palette);
    QToolTip::showText(help->globalPos(), Wrapped(text), window);
    return true;
}

// Each line of the text broken where the tip's font would pass the maximum
// width, at word boundaries where the line has them.
QString CToolTipCtrl::Wrapped(const QString& text) const {
    if (m_nMaxTipWidth <= 0) return text;
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(line, QToolTip::font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLineWidth(m_nMaxTipWidth);
            lines.append(line.mid(piece.textStart(), piece.textLength()));
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}
