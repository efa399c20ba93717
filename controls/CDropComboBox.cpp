#include "CDropComboBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <climits>

namespace {

bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that move in the open list; all others belong to the edit part.
bool IsListKey(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
    case Qt::Key_F4:
        return true;
    default:
        return false;
    }
}

}  // namespace

CDropComboBox::CDropComboBox(QWidget* parent, bool sorted) : QComboBox(parent), m_bSorted(sorted) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Without a placeholder the box would select its first string when it is
    // added; a new box has an empty edit part and no selection.
    setPlaceholderText(QStringLiteral(" "));
    connect(lineEdit(), &QLineEdit::textEdited, this, &CDropComboBox::FilterList);
    connect(this, &QComboBox::activated, this, [this] {
        if (m_bPickedInList) emit CBN_SELCHANGE();
        m_bPickedInList = false;
    });
    lineEdit()->installEventFilter(this);
    // Installed after the popup's own filters, so ours run first.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

int CDropComboBox::AddString(const QString& text) {
    m_vecStrings.append(text);
    return AddToList(text);
}

void CDropComboBox::AddStrings(const QStringList& texts) {
    for (const QString& text : texts) AddString(text);
}

int CDropComboBox::DeleteString(int index) {
    if (index < 0 || index >= count()) return -1;
    // A sorted or filtered list shows the kept strings in another order:
    // the index is the shown entry's, never a kept string's position.
    m_vecStrings.removeOne(itemText(index));
    removeItem(index);
    return count();
}

void CDropComboBox::ResetContent() {
    m_vecStrings.clear();
    clear();
}

int CDropComboBox::SetCurSel(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    return currentIndex();
}

int CDropComboBox::SelectString(int start, const QString& prefix) {
    for (int index = std::max(start + 1, 0); index < count(); ++index) {
        if (itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            setCurrentIndex(index);
            return index;
        }
    }
    return -1;
}

int CDropComboBox::AddToList(const QString& text) {
    int index = count();
    if (m_bSorted) {
        index = 0;
        while (index < count() && QString::localeAwareCompare(itemText(index), text) <= 0) ++index;
    }
    insertItem(index, text);
    return index;
}

void CDropComboBox::FilterList() {
    QLineEdit* edit = lineEdit();
    const QString typed = edit->text();
    const int selectionStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int selectionEnd = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();

    clear();
    QString best;
    int bestPosition = INT_MAX;
    if (!typed.isEmpty()) {
        for (const QString& text : std::as_const(m_vecStrings)) {
            const int position = text.indexOf(typed);
            if (position < 0) continue;
            AddToList(text);
            if (position < bestPosition) {
                bestPosition = position;
                best = text;
            }
        }
    }
    if (count() == 0) {
        for (const QString& text : std::as_const(m_vecStrings)) AddToList(text);
    }
    if (!view()->isVisible()) showPopup();
    const int bestIndex = bestPosition == INT_MAX ? -1 : findText(best, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(bestIndex);
    view()->setCurrentIndex(model()->index(bestIndex, modelColumn()));

    // Selecting an entry put its text into the edit part: give the typing back.
    edit->setText(typed);
    if (selectionStart == selectionEnd) {
        edit->setCursorPosition(selectionEnd);
    } else {
        edit->setSelection(selectionStart, selectionEnd - selectionStart);
    }
}

void CDropComboBox::OnEnter() {
    m_bPickedInList = false;
    hidePopup();
    SelectString(-1, lineEdit()->text());
    QMetaObject::invokeMethod(this, &CDropComboBox::CBN_SELCHANGE, Qt::QueuedConnection);
}

bool CDropComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        if (IsEnter(event)) OnEnter();
        return false;  // Enter goes on to the edit part and the dialog as usual
    }
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        m_bPickedInList = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return false;
    }
    if (watched == view()) {
        // The open list has the keyboard; typing still belongs to the edit part.
        if (event->type() == QEvent::KeyPress && !IsListKey(static_cast<QKeyEvent*>(event))) {
            QCoreApplication::sendEvent(lineEdit(), event);
            return true;
        }
        if (event->type() == QEvent::InputMethod) {
            QCoreApplication::sendEvent(lineEdit(), event);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
