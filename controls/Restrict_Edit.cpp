#include "Restrict_Edit.h"

#include "CEditBalloonTip.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

constexpr char32_t kBackspace = 0x08;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool IsChineseOrLetter(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DFF) || (c >= 0x20000 && c <= 0x2A6DF) ||
           (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == kBackspace;
}

// The number a text starts with, 0 when it starts with none.
double LeadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// The character a key press types, as a character message would carry it:
// control characters for Ctrl with a letter, none for keys that only move.
std::optional<char32_t> TypedCharacter(const QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Backspace) return kBackspace;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
        key == Qt::Key_Escape || key == Qt::Key_Delete) {
        return std::nullopt;  // handled by the dialog or as keys, never typed
    }
    if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<char32_t>(key - Qt::Key_A + 1);
    }
    const QString text = event->text();
    if (text.isEmpty()) return std::nullopt;
    return text.toUcs4().value(0);
}

}  // namespace

Restrict_Edit::Restrict_Edit(QWidget* parent) : QLineEdit(parent) {}

bool Restrict_Edit::AcceptsCharacter(char32_t character) const {
    if (m_nNumberMode) return AcceptsInNumberMode(character);
    if (m_nChineseLetterMode) return IsChineseOrLetter(character);
    return true;
}

bool Restrict_Edit::AcceptsInNumberMode(char32_t character) const {
    const QString current = text();
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int to = hasSelectedText() ? from + selectionLength() : cursorPosition();
    if (character == U'.' && (current.contains(u'.') || to == 0)) return false;
    if (!IsDigit(character) && character != U'.' && character != kBackspace) return false;
    if (!m_nCheckBound || character == kBackspace) return true;
    QString wouldBe = current;
    if (IsDigit(character)) {
        const QString digit(QChar(static_cast<char16_t>(character)));
        if (from >= current.size()) {
            wouldBe += digit;
        } else {
            wouldBe.replace(from, to - from, digit);
        }
    }
    return !(m_fMaxValue < static_cast<float>(LeadingNumber(wouldBe)));
}

// A number edit says why a typed sign went nowhere, as a Windows number edit
// does; a digit above the bound and the control characters go quietly.
void Restrict_Edit::Refuse(char32_t character) {
    if (m_nNumberMode && !IsDigit(character) && character >= U' ')
        CEditBalloonTip::Show(this, CEditBalloonTip::kDigitsOnlyText);
}

void Restrict_Edit::keyPressEvent(QKeyEvent* event) {
    if (HandleNavigationKey(event)) return;
    const std::optional<char32_t> character = TypedCharacter(event);
    if (character && !AcceptsCharacter(*character)) {
        Refuse(*character);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool Restrict_Edit::HandleNavigationKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int caret = std::clamp(start + (event->key() == Qt::Key_Left ? -1 : 1), 0, static_cast<int>(text().size()));
        setCursorPosition(caret);
        event->accept();
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        event->accept();
        return true;
    case Qt::Key_Delete:
        clear();  // then the key goes on, with nothing left to delete
        return false;
    default:
        return false;
    }
}

void Restrict_Edit::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (committed.isEmpty() || (!m_nNumberMode && !m_nChineseLetterMode)) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Each committed character passes the filter on its own, against the
    // text as the characters before it left it.
    for (const char32_t character : committed.toUcs4()) {
        if (!AcceptsCharacter(character)) {
            Refuse(character);
            continue;
        }
        QInputMethodEvent single;
        single.setCommitString(QString::fromUcs4(&character, 1));
        QLineEdit::inputMethodEvent(&single);
    }
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&preedit);
    event->accept();
}
