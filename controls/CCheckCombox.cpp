/*
 * Keeps a check value in each item's user data and derives the face text from it on demand.
 * Inserting, deleting or checking an item marks the cached text as stale, and GetWindowText, which
 * painting also uses, rebuilds it. Clicks and the space bar in the open list arrive through
 * eventFilter and end in ToggleItem, which changes the check and emits the signal; SetCheck called
 * by the program emits nothing. The combo box's own current item is separate from the checks:
 * while one is set, the face shows that item instead of the joined text.
 */
#include "CCheckCombox.h"

#include <CAppUtility.h>

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Process-wide, as only one drop list is open at a time.
CCheckCombox* s_pOpenBox = nullptr;
// The row last clicked with the mouse, in whichever box was open; toggling with the space bar
// leaves it as it was.
int s_nClickedItem = 0;
QString s_strListSeparator = QStringLiteral(",");

constexpr int kCheckRole = Qt::UserRole;  // the item data: 0 unchecked, anything else checked
constexpr int kListHeight = 500;

// One item: its check box, then " " and the text on the highlight or window colours.
void DrawCheckItem(QPainter& painter, const QWidget* widget, const QRect& rect, const QString& text, bool checked,
                   bool selected, bool focused) {
    const QFontMetrics metrics(widget->font());
    const QPalette& palette = widget->palette();
    // With a font height of 16, no leading and a row 18 high, the box area is 22 by 16 and the
    // square has a side of 14, placed 4 from the left and 1 from the top of that area.
    const QRect box(rect.left(), rect.top() + 1, metrics.height() + metrics.leading() + 6, rect.height() - 2);
    painter.fillRect(box, palette.color(QPalette::Base));
    const int side = std::min(box.width(), box.height()) - 2;
    QStyleOptionButton option;
    option.rect = QRect(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2, side, side);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);

    // QRect::right() is the last column inside the rectangle, so the text begins one past the box
    // and ends exactly at the row's right edge: for a row 100 wide and a box 22 wide it starts at
    // 22 and is 78 wide.
    const QRect textRect(box.right() + 1, rect.top(), rect.right() - box.right(), rect.height());
    painter.fillRect(textRect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString shown = metrics.elidedText(QStringLiteral(" ") + text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (selected && focused) {
        QStyleOptionFocusRect focus;
        focus.rect = textRect;
        focus.palette = palette;
        widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, widget);
    }
}

class CheckItemDelegate : public QStyledItemDelegate {
public:
    explicit CheckItemDelegate(QComboBox* box) : QStyledItemDelegate(box), m_pBox(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        DrawCheckItem(*painter, m_pBox, option.rect, index.data(Qt::DisplayRole).toString(),
                      index.data(kCheckRole).toInt() != 0, option.state & QStyle::State_Selected,
                      option.state & QStyle::State_HasFocus);
    }

    // The height must stay equal to the row height that showPopup divides by, or the number of
    // visible rows no longer fits kListHeight.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(m_pBox->font());
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), metrics.height() + metrics.leading() + 2);
    }

private:
    QComboBox* m_pBox;
};

}  // namespace

CCheckCombox::CCheckCombox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // A placeholder keeps the box without a current item when the first one
    // is added; the face itself is painted below.
    setPlaceholderText(QStringLiteral(" "));
    setItemDelegate(new CheckItemDelegate(this));
    // Our filters are installed after the popup's own and so run before them.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
}

int CCheckCombox::AddString(const QString& text) {
    return InsertString(count(), text);
}

int CCheckCombox::InsertString(int index, const QString& text) {
    // An index outside the list, such as -1, appends; the return value tells the caller where the
    // item really went.
    if (index < 0 || index > count()) index = count();
    // insertItem stores its third argument under Qt::UserRole, which is kCheckRole, so a new item
    // starts unchecked.
    insertItem(index, text, 0);
    m_bTextCurrent = false;
    return index;
}

// Returns the number of items left, so 0 means the last one was removed; only CB_ERR reports a bad
// index.
int CCheckCombox::DeleteString(int index) {
    if (index < 0 || index >= count()) return CB_ERR;
    removeItem(index);
    m_bTextCurrent = false;
    return count();
}

int CCheckCombox::SetCurSel(int index) {
    // Any index outside the list clears the selection, which brings the joined text of the checked
    // items back to the face.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    update();
    return currentIndex();
}

int CCheckCombox::GetCheck(int index) const {
    if (index < 0 || index >= count()) return CB_ERR;
    return itemData(index, kCheckRole).toInt();
}

int CCheckCombox::SetCheck(int index, int check) {
    if (index < 0 || index >= count()) return CB_ERR;
    // The value is stored as given, so GetCheck can return numbers other than 0 and 1.
    setItemData(index, check, kCheckRole);
    m_bTextCurrent = false;
    update();
    return 1;
}

void CCheckCombox::CheckAll(int check) {
    for (int index = 0; index < count(); ++index) SetCheck(index, check);
}

int CCheckCombox::GetClickedItem() const {
    return s_nClickedItem;
}

QString CCheckCombox::GetWindowText() {
    RecalcText();
    return m_strText;
}

void CCheckCombox::SetListSeparator(const QString& separator) {
    s_strListSeparator = separator;
}

void CCheckCombox::RecalcText() {
    if (m_bTextCurrent) return;
    // Trailing blanks are dropped before one is added, so "," and ", " both give "A, B". A
    // separator of blanks only comes down to a single blank.
    QString separator = s_strListSeparator.isEmpty() ? QStringLiteral(";") : s_strListSeparator;
    while (!separator.isEmpty() && separator.back().isSpace()) separator.chop(1);
    separator += u' ';
    QStringList checked;
    for (int index = 0; index < count(); ++index) {
        if (GetCheck(index) != 0) checked.append(itemText(index));
    }
    m_strText = checked.join(separator);
    m_bTextCurrent = true;
    // The search covers the joined text, so one matching item replaces the names of all the
    // others.
    if (m_strText.contains(QStringLiteral("全部"))) m_strText = QStringLiteral("全部");
}

void CCheckCombox::ToggleItem(int index) {
    // Any nonzero check goes to 0, so a stored 2 becomes unchecked rather than 1.
    SetCheck(index, GetCheck(index) == 0 ? 1 : 0);
    view()->update(view()->visualRect(model()->index(index, modelColumn())));
    emit CBN_SELCHANGE();
}

void CCheckCombox::showPopup() {
    s_pOpenBox = this;
    const QFontMetrics metrics(font());
    // With a font height of 16 and no leading a row takes 18 pixels, so 500 / 18 gives 27 rows.
    // The lower bound of 1 covers fonts taller than the list.
    setMaxVisibleItems(std::max(1, kListHeight / (metrics.height() + metrics.leading() + 2)));
    view()->setMinimumWidth(static_cast<int>(180 * g_AppUtility.GetScale()));
    QComboBox::showPopup();
}

bool CCheckCombox::eventFilter(QObject* watched, QEvent* event) {
    if (s_pOpenBox != this) return QComboBox::eventFilter(watched, event);
    if (watched == view()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = view()->indexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && index.isValid()) {
                s_nClickedItem = index.row();
                ToggleItem(index.row());
            }
            return false;  // the list still highlights the item
        }
        // Swallowing the release keeps the list open and the box without a selection.
        if (event->type() == QEvent::MouseButtonRelease) return true;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            // Without a current row nothing is toggled, but the key is still consumed and so never
            // reaches the combo box's own handling.
            if (view()->currentIndex().isValid()) ToggleItem(view()->currentIndex().row());
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            hidePopup();  // closes without taking a selection from the list
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CCheckCombox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const int index = currentIndex();
    // Reading the text here refreshes the cache, so a check change needs only update() to reach
    // the face.
    option.currentText = index < 0 ? GetWindowText() : QString();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (index < 0) {
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    // A selection set by the program shows that item, check box and all.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DrawCheckItem(painter, this, field, itemText(index), GetCheck(index) != 0, false, false);
}

void CCheckCombox::keyPressEvent(QKeyEvent* event) {
    // The closed box takes no selection from the keyboard, as it takes none from its list.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt with an arrow key goes on to the base class, which opens the list with it.
        if (event->modifiers() & Qt::AltModifier) break;
        [[fallthrough]];
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        event->ignore();
        return;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void CCheckCombox::wheelEvent(QWheelEvent* event) {
    // Ignoring the event passes it to the parent, so a scrolling page keeps scrolling when the
    // cursor crosses the box.
    event->ignore();
}
