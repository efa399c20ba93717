/*
 * Input arrives in two ways: actions of the bar go through OnAction, where Target decides the new
 * slider position, and wheel turns go through OnWheel, which sets the value itself. Both emit
 * Scrolled afterwards. The canvas height and page are kept here because the bar only knows their
 * difference.
 */
#include "CanvasScroll.h"

#include <QScrollBar>

#include <algorithm>

CanvasScroll::CanvasScroll(QScrollBar* bar, int lineStep, Wheel wheel)
    : QObject(bar), m_pBar(bar), m_nLineStep(lineStep), m_wheel(wheel) {
    m_pBar->setRange(0, 0);
    connect(m_pBar, &QAbstractSlider::actionTriggered, this, &CanvasScroll::OnAction);
}

void CanvasScroll::SetRange(int maximum, int page) {
    m_nMaximum = maximum;
    m_nPage = page;
    // A canvas of 1000 with a page of 300 scrolls from 0 to 700; one that fits its page gets an
    // empty range. The bar pulls its value into the new range itself.
    m_pBar->setRange(0, std::max(0, maximum - page));
    m_pBar->setPageStep(std::max(0, page));
    m_pBar->setSingleStep(m_nLineStep);
}

int CanvasScroll::Position() const { return m_pBar->value(); }

bool CanvasScroll::OnWheel(int delta) {
    const int position = Position();
    const int step = delta == -kWheelNotch ? kWheelStep : delta == kWheelNotch ? -kWheelStep : 0;
    const int lowest = m_pBar->minimum();
    const int highest = std::max(lowest, m_nMaximum - m_nPage);
    int target = position + step;
    // At 695 of 700 a notch down aims at 705: clamping stops at 700, refusing stays at 695.
    if (m_wheel == Wheel::Clamping)
        target = std::clamp(target, lowest, highest);
    else if (target < lowest || target > highest)
        target = position;
    m_pBar->setValue(target);
    emit Scrolled();
    return target != position;
}

// The bar has already moved its slider by its own step when it reports the
// action; the slider is put where these rules say before the value follows.
void CanvasScroll::OnAction(int action) {
    // The value still holds the position from before the action here, so Target counts from there.
    m_pBar->setSliderPosition(Target(action, Position()));
    emit Scrolled();
}

int CanvasScroll::Target(int action, int position) const {
    const int minimum = m_pBar->minimum();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return position - m_nLineStep < minimum ? position : position - m_nLineStep;
    case QAbstractSlider::SliderSingleStepAdd:
        return position + m_nLineStep + m_nPage > m_nMaximum ? position : position + m_nLineStep;
    case QAbstractSlider::SliderPageStepSub:
        return position - kPageStep <= minimum ? position : position - kPageStep;
    case QAbstractSlider::SliderPageStepAdd:
        return position + kPageStep + m_nPage >= m_nMaximum ? position : position + kPageStep;
    case QAbstractSlider::SliderMove:
        return m_pBar->sliderPosition();
    // Jumps to either end, as by the Home and End keys, land here and leave the position alone.
    default:
        return position;
    }
}
