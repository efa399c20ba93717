#pragma once

#include <QLineEdit>

// An edit box that filters typed characters: a number with an optional upper
// bound, or Chinese characters and Latin letters. Characters are filtered one
// by one, whether typed or committed by an input method.
class Restrict_Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit Restrict_Edit(QWidget* parent = nullptr);

    void SetMaxValue(float maxValue) { m_fMaxValue = maxValue; }
    void SetNumberMode(int numberMode, int checkBound) {
        m_nNumberMode = numberMode;
        m_nCheckBound = checkBound;
    }
    void SetChineseLetterMode(bool on) { m_nChineseLetterMode = on ? 1 : 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool AcceptsCharacter(char32_t character) const;
    bool AcceptsInNumberMode(char32_t character) const;
    bool HandleNavigationKey(QKeyEvent* event);
    void Refuse(char32_t character);

    float m_fMaxValue = 0.0f;
    int m_nNumberMode = 0;
    int m_nChineseLetterMode = 0;
    int m_nCheckBound = 0;
};
