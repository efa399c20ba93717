/*
 * Build turns a list of checks into a block of buttons inside a group rectangle, selects the
 * button of the first check with code 2 or 6 and returns that check. It also sets rcText, the area
 * left below the buttons, and m_rowHeight. ShowDetail places the message and the ignore button in
 * that area, so Build has to run first and again whenever the group's rectangle changes. Select
 * moves the highlight among the buttons without touching the message.
 */
#include "CheckResultPanel.h"

#include "CImageButton.h"
#include "CToolTipCtrl.h"

#include <GdiFont.h>

#include <QFontMetrics>
#include <QPalette>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

CheckResultPanel::CheckResultPanel(QWidget& owner, Style style, Members members, std::function<void(int id)> onClick)
    : m_owner(owner), m_style(std::move(style)), m_members(members), m_onClick(std::move(onClick)) {}

// The result is the state passed to CImageButton::Create; -1 means that Build makes no button for
// the code.
int CheckResultPanel::ButtonState(int code) {
    switch (code) {
    case 1:
    case 5: return 0;
    case 2: return 1;
    case 3: return 2;
    case 6: return 3;
    default: return -1;
    }
}

// Code 3 has a button state of its own but shares the grey with the codes not listed.
COLORREF CheckResultPanel::MessageColour(int code) {
    switch (code) {
    case 1:
    case 5: return RGB(10, 200, 10);
    case 2: return RGB(200, 10, 10);
    case 6: return RGB(255, 185, 15);
    default: return RGB(150, 150, 150);
    }
}

int CheckResultPanel::TextHeight() const {
    return QFontMetrics(m_owner.font()).size(Qt::TextSingleLine, m_style.measureText).height();
}

void CheckResultPanel::DeleteButtons() {
    // Deleting a button also takes it off its parent and ends its click connection.
    for (CImageButton* button : std::as_const(m_members.buttons)) delete button;
    m_members.buttons.clear();
}

CheckItem CheckResultPanel::Build(const QRect& group, const QList<CheckItem>& checks) {
    DeleteButtons();
    const int th = TextHeight();
    // Edges as the system has them: right and bottom just outside.
    const int marginX = static_cast<int>(group.width() * 0.025);
    const int marginY = static_cast<int>(group.height() * 0.025);
    const int left = group.x() + marginX;
    const int right = group.x() + group.width() - marginX;
    const int top = group.y() + th + marginY;
    const int bottom = group.y() + group.height() - marginY;
    // For a group at 0, 0 of 1000 by 400, a text height of 16 and a divisor of 7, the area runs
    // from 25 to 975 across and from 26 to 390 down, so a row is 364 / 7 = 52 high.
    const int lh = (bottom - top) / m_style.lineDivisor;
    m_rowHeight = lh;
    // Used only to measure the names, at the same lh / 2 that the buttons are given, so that the
    // widths match.
    const QFont font = MakeGdiFont(QStringLiteral("黑体"), lh / 2);
    const QFontMetrics metrics(font);
    const int gap = lh * 4 / 5;
    const QColor face = m_owner.palette().color(QPalette::Button);

    int line = 0;
    int x = left;
    int detail = -1;
    CImageButton* detailButton = nullptr;
    for (int i = 0; i < checks.size(); ++i) {
        const CheckItem& check = checks[i];
        // A skipped check still uses up its index, so an id less idBase is the position in checks.
        if (check.code == 0) continue;
        const int w = metrics.horizontalAdvance(check.checkName) + 2 * gap;
        if (m_style.oneCheckPerRow) {
            // Counting the buttons made so far, rather than the checks, leaves no empty row for a
            // check without a button.
            line = static_cast<int>(m_members.buttons.size());
            x = left;
        } else if (right - x < w) {
            // With edges at 25 and 975 and buttons 200 wide, four fit; the fifth would start at
            // 825 with only 150 left, so it opens the next row.
            ++line;
            x = left;
        }
        CImageButton* button = nullptr;
        if (const int state = ButtonState(check.code); state >= 0) {
            button = new CImageButton(gap);
            button->Create(check.checkName, QRect(x, top + line * lh, w, lh), &m_owner, m_style.idBase + i, state, lh / 2,
                           static_cast<int>(gap * 0.2));
            if (m_style.buttonFaceBackground) button->SetBkColor(face);
            m_members.tips.AddTool(button, check.msg);
            const int id = m_style.idBase + i;
            // The button is the context object, so the connection ends with it. The lambda uses
            // the panel, which therefore has to outlive its buttons.
            QObject::connect(button, &CImageButton::clicked, button, [this, id] { m_onClick(id); });
            m_members.buttons.append(button);
            x += w;
        }
        // Only the first such check counts. Both codes have a button state, so its button exists.
        if (detail < 0 && (check.code == 2 || check.code == 6)) {
            detail = i;
            detailButton = button;
        }
    }
    if (detailButton != nullptr) detailButton->SetSelected(true);
    const int rows = m_style.oneCheckPerRow ? static_cast<int>(m_members.buttons.size()) : line;
    // In the flowing layout rows is the index of the last row: with rows 0 and 1 in use the text
    // starts at row 3, one row free. With one check per row it is a count: three buttons fill rows
    // 0 to 2 and the text starts at row 5. The -1 is there because the corner points of a QRect
    // are inclusive.
    m_members.rcText = QRect(QPoint(left, top + (rows + 2) * lh), QPoint(right - 1, bottom - 1));
    m_owner.update(QRect(QPoint(left - 25, top - 25), QPoint(right + 4, bottom + 4)));
    return detail >= 0 ? checks[detail] : CheckItem();
}

void CheckResultPanel::ShowDetail(const QRect& group, const CheckItem& check, bool showIgnore, double scale) {
    m_members.current = check;
    if (m_style.oneCheckPerRow) {
        m_members.message.setPlainText(check.msg);
        SetTextColor(MessageColour(check.code));
        ShowDetailInRows(showIgnore);
        return;
    }
    const QRect& text = m_members.rcText;
    // Taken from the full group height, so it is larger than the row height Build got after the
    // margins.
    const int lh = group.height() / m_style.lineDivisor;
    const int line = static_cast<int>(TextHeight() * scale);
    const int n = static_cast<int>(check.msg.count(QLatin1Char('\n')));
    // Two line breaks at a line height of 20 give 3 * 20 + 5 = 65, limited to the text area. The
    // message sits at the bottom of the area, so a shorter one starts lower.
    const int h = std::min((n + 1) * line + 5, text.height());
    const int textBottom = text.y() + text.height();

    m_members.message.setPlainText(check.msg);
    SetTextColor(MessageColour(check.code));
    QWidget& ignore = m_members.ignoreButton;
    if (showIgnore) {
        // Read before setGeometry changes it, as some styles narrow the message by the old width.
        const int widthBefore = ignore.width();
        // Keeps the proportion 80 to 35 to the height: for lh 50 the button is 40 high and 91
        // wide.
        const double buttonWidth = lh * 0.8 * 80 / 35;
        ignore.setGeometry(text.x(), static_cast<int>(textBottom - lh * 0.9), static_cast<int>(buttonWidth),
                           static_cast<int>(lh * 0.8));
        ignore.show();
        const int narrowing = m_style.narrowByWidthBeforeMove ? widthBefore : ignore.width();
        m_members.message.setGeometry(static_cast<int>(text.x() + buttonWidth + 5), textBottom - h,
                                      text.width() - narrowing - 5, h);
    } else {
        ignore.hide();
        m_members.message.setGeometry(text.x(), textBottom - h, text.width(), h);
    }
    m_members.message.show();
    m_owner.update(text);
}

void CheckResultPanel::ShowDetailInRows(bool showIgnore) {
    const QRect& text = m_members.rcText;
    QWidget& ignore = m_members.ignoreButton;
    if (showIgnore) {
        // In an area 1000 wide the message takes the left 800 and the button the right 190, which
        // leaves 10 between them.
        const int linkWidth = static_cast<int>(text.width() * 0.19);
        ignore.setGeometry(text.x() + text.width() - linkWidth, text.y(), linkWidth, m_rowHeight);
        ignore.show();
        m_members.message.setGeometry(text.x(), text.y(), static_cast<int>(text.width() * 0.8), text.height());
    } else {
        ignore.hide();
        m_members.message.setGeometry(text);
    }
    m_members.message.show();
    m_owner.update(text);
}

void CheckResultPanel::Select(int id) {
    for (CImageButton* button : std::as_const(m_members.buttons))
        button->SetSelected(button->objectName() == QString::number(id));
}

void CheckResultPanel::SetTextColor(COLORREF colour) {
    QTextEdit& message = m_members.message;
    QTextCursor cursor(message.document());
    // Colours the characters already in the document, so it has to follow setPlainText. Merging
    // changes only the foreground and keeps the other attributes.
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setForeground(ColorFromRef(colour));
    cursor.mergeCharFormat(format);
    if (m_style.buttonFaceBackground) {
        QPalette palette = message.palette();
        palette.setColor(QPalette::Base, m_owner.palette().color(QPalette::Button));
        message.setPalette(palette);
    }
}
