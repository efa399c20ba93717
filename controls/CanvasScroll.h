#pragma once

#include <QObject>

class QScrollBar;

// The vertical scrolling of a drawn canvas in pixels, as the form pages do it.
// The canvas height is the maximum and the visible height the page, so the
// position runs from 0 to maximum - page. An arrow moves the line step (10
// pixels unless given) and a click beside the thumb 5; a step that would
// leave the range is refused rather than cut short, and the wheel moves 10
// pixels per notch of exactly 120 units. The bar's own steps are replaced by
// these rules. With the clamping wheel a notch near an end stops at the end
// instead of being refused.
class CanvasScroll : public QObject {
    Q_OBJECT
public:
    static constexpr int kLineStep = 10;
    static constexpr int kPageStep = 5;
    static constexpr int kWheelStep = 10;
    static constexpr int kWheelNotch = 120;

    enum class Wheel { Refusing, Clamping };

    explicit CanvasScroll(QScrollBar* bar, int lineStep = kLineStep, Wheel wheel = Wheel::Refusing);

    // Keeps the position, as far as the new range admits it.
    void SetRange(int maximum, int page);
    int Maximum() const { return m_nMaximum; }
    int Page() const { return m_nPage; }
    int Position() const;
    // True when the position moved.
    bool OnWheel(int delta);

signals:
    // After every action of the bar and every wheel turn, moved or not.
    void Scrolled();

private:
    void OnAction(int action);
    // The position after the action; the current one when it is refused.
    int Target(int action, int position) const;

    QScrollBar* m_pBar;
    int m_nLineStep;
    Wheel m_wheel;
    int m_nMaximum = 0;
    int m_nPage = 0;
};
