/*
 * Shows a short message in a bubble under an edit, as a child of the edit's window. Show() gets
 * the window's bubble from BalloonOf(), which makes it at first use, then measures, places and
 * shows it and starts its hide timer. Shown() only looks the bubble up and never creates one.
 */
#include "CEditBalloonTip.h"

#include "CStaticBubble.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

const QString CEditBalloonTip::kDigitsOnlyText = QStringLiteral("只能在此处键入数字。");
const QString CEditBalloonTip::kObjectName = QStringLiteral("EditBalloonTip");

namespace {

constexpr int kPadding = 12;
constexpr int kArrowAndBody = 8 + 24;  // the pointer's height, then one line of text

// The object name is the key that finds the bubble again; the window owns it and the bubble owns
// its timer.
CStaticBubble* BalloonOf(QWidget* window) {
    if (auto* balloon = window->findChild<CStaticBubble*>(CEditBalloonTip::kObjectName, Qt::FindDirectChildrenOnly))
        return balloon;
    auto* balloon = new CStaticBubble(window);
    balloon->setObjectName(CEditBalloonTip::kObjectName);
    balloon->SetBubbleColor(RGB(255, 255, 225));
    balloon->SetTextColor(RGB(0, 0, 0));
    balloon->SetRadius(4);
    balloon->SetShowArrow(true);
    auto* timer = new QTimer(balloon);
    timer->setObjectName(QStringLiteral("hide"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, balloon, &QWidget::hide);
    return balloon;
}

}  // namespace

void CEditBalloonTip::Show(QWidget* edit, const QString& text) {
    QWidget* window = edit->window();
    CStaticBubble* balloon = BalloonOf(window);
    // Set before measuring, as edits sharing the bubble may differ in font.
    balloon->setFont(edit->font());
    balloon->setText(text);
    const int width = QFontMetrics(balloon->font()).horizontalAdvance(text) + 4 * kPadding;
    // Below the edit's left part, its pointer at the edit; kept inside the window.
    QPoint at = edit->mapTo(window, QPoint(edit->width() / 4, edit->height()));
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow: a
    // 148 wide bubble in a 100 wide window goes to 0.
    at.setX(std::clamp(at.x() - 2 * kPadding, 0, std::max(0, window->width() - width)));
    if (at.y() + kArrowAndBody > window->height()) at.setY(std::max(0, window->height() - kArrowAndBody));
    balloon->setGeometry(QRect(at, QSize(width, kArrowAndBody)));
    balloon->show();
    balloon->raise();
    balloon->update();
    // Starting a running timer restarts its full two seconds.
    balloon->findChild<QTimer*>(QStringLiteral("hide"))->start(kShownMilliseconds);
}

QWidget* CEditBalloonTip::Shown(const QWidget* edit) {
    auto* balloon = edit->window()->findChild<CStaticBubble*>(kObjectName, Qt::FindDirectChildrenOnly);
    // isHidden() tells whether the bubble itself was hidden, even while its window is not visible.
    return balloon != nullptr && !balloon->isHidden() ? balloon : nullptr;
}
