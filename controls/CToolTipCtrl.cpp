/*
 * Tools are kept in one flat list, identified by window and id together, and the control installs
 * itself as event filter on each window it is given. A tooltip request then runs through
 * eventFilter, which looks up the text with TextAt, wraps it with ShownText and shows it through
 * QToolTip in m_palette. Tools may be registered before Create, but requests are passed over until
 * then and while the control is inactive.
 */
#include "CToolTipCtrl.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

namespace {

// The tip label keeps this margin around its text on every side.
int TipMargin() { return 1 + QApplication::style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth); }

// The lines of the paragraph that fit the width, trailing blanks dropped.
QStringList WrapParagraph(const QString& paragraph, int width) {
    QTextLayout layout(paragraph, QToolTip::font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString text = paragraph.mid(line.textStart(), line.textLength());
        while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
        lines.append(text);
    }
    layout.endLayout();
    // A blank paragraph still counts as one line, so that empty lines in a text survive the join
    // in ShownText.
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

}  // namespace

void CToolTipCtrl::Create(QWidget* owner) {
    setParent(owner);
    // This replaces the whole palette, so tip colours have to be set after Create to last.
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
    // A replaced tool keeps its place in the list, so it gains no precedence in TextAt over tools
    // added after it.
    for (Tool& tool : m_tools)
        if (tool.window == window && tool.id == id) {
            tool.rect = rect;
            tool.text = text;
            return;
        }
    m_tools.append({window, id, rect, text});
    // Qt drops an earlier installation of the same filter object, so a window with several tools
    // still delivers each event here once.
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

QString CToolTipCtrl::ShownText(const QString& text) const {
    if (m_nMaxTipWidth <= 0) return text;
    // The maximum covers the whole tip, so both margins come off: 200 with a margin of 3 leaves
    // 194 for the text.
    const int width = qMax(1, m_nMaxTipWidth - 2 * TipMargin());
    QStringList lines;
    for (QString paragraph : text.split(QLatin1Char('\n'))) {
        // Splitting "a\r\nb" at the line feed leaves "a\r", whose carriage return must not reach
        // the tip.
        if (paragraph.endsWith(QLatin1Char('\r'))) paragraph.chop(1);
        lines += WrapParagraph(paragraph, width);
    }
    return lines.join(QLatin1Char('\n'));
}

bool CToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !m_bCreated || !m_bActive) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = TextAt(window, help->pos());
    // Returning false leaves the request to the window's own handling; true below consumes it.
    if (text.isEmpty()) return false;
    QToolTip::setPalette(m_palette);
    QToolTip::showText(help->globalPos(), ShownText(text), window);
    return true;
}
