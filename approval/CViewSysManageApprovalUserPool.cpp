/*
 * Lays the users out as wrapped rows of card buttons on a scrolled canvas and turns a held card
 * into a drag. The pool filters the events of its cards: a left press notes the card's index and
 * starts a timer, and a release before the timer fires cancels it. When it fires, the card's user
 * and picture go to the drag layer, which then follows the mouse itself. The noted index refers to
 * the current card list, so a press has to be forgotten before that list is replaced.
 */
#include "CViewSysManageApprovalUserPool.h"

#include "CViewSysManageApprovalDrag.h"

#include <CAppUtility.h>
#include <CRoundButton.h>
#include <CToolTipCtrl.h>
#include <WindowTimers.h>

#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int kPressMs = 60;
constexpr int kMaxTipWidth = 500;
constexpr int kEnabledIcon = 569;
constexpr int kDisabledIcon = 570;

void PaintWhite(QWidget* widget) {
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    widget->setPalette(white);
    widget->setAutoFillBackground(true);
}

}  // namespace

CViewSysManageApprovalUserPool::CViewSysManageApprovalUserPool(QWidget* parent)
    : QScrollArea(parent),
      m_pCanvas(new QWidget),
      m_pTimers(new WindowTimers(this, [this](int) { OnPressTimer(); })) {
    setObjectName(QString::number(IDD));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PaintWhite(viewport());
    PaintWhite(m_pCanvas);
    // The scroll area takes ownership of the canvas, which was created without a parent. The
    // canvas is not resized with the area, so SetScrollSizes decides its size.
    setWidget(m_pCanvas);
}

CViewSysManageApprovalUserPool::~CViewSysManageApprovalUserPool() = default;

void CViewSysManageApprovalUserPool::OnInitialUpdate() { ShowUsers({}); }

void CViewSysManageApprovalUserPool::ShowUsers(const TreeUserList& users) {
    // Order matters: the press holds an index into m_cards, and the tooltip was given raw pointers
    // to the cards, so both go before the cards do. The new tooltip must exist before MakeCard
    // adds to it.
    ForgetPress();
    m_tooltip.reset();
    m_cards.clear();
    m_tooltip = std::make_unique<CToolTipCtrl>();
    m_tooltip->Create(this);
    m_tooltip->SetMaxTipWidth(kMaxTipWidth);

    const double scale = g_AppUtility.GetScale();
    // At a scale of 1.5 a card is 180 by 60 with gaps of 15.
    const int width = int(120 * scale), height = int(40 * scale), gap = int(10 * scale);
    const int clientWidth = viewport()->width();
    int x = 0, y = gap;
    for (const TreeUserPtr& user : users) {
        x += gap;
        MakeCard(user, QRect(x, y, width, height));
        const int left = x;
        x = left + width;
        // Wraps when the next card would not fit whole. With a client width of 400 at scale 1,
        // cards start at 10, 140 and 270. After the second, 140 + 240 + 10 = 390 still fits; after
        // the third, 520 does not.
        if (clientWidth < left + 2 * width + gap) {
            y += height + gap;
            x = 0;
        }
    }
    const int clientHeight = viewport()->height();
    // The 22 are taken off only from 23 upwards, so a positive width stays positive. The height is
    // at least the viewport's; a single unwrapped row needs 10 + 40 + 10 = 60 at scale 1.
    SetScrollSizes(clientWidth >= 23 ? clientWidth - 22 : clientWidth, std::max(y + height + gap, clientHeight));
}

void CViewSysManageApprovalUserPool::MakeCard(const TreeUserPtr& user, const QRect& rect) {
    auto card = std::make_shared<CRoundButton>();
    // Ids follow the list order, so the third card gets 1426. This relies on the card being
    // appended only at the end.
    card->Create(user->name, rect, m_pCanvas, IDC_FIRST_CARD + int(m_cards.size()));
    card->LoadIcons(kEnabledIcon, kDisabledIcon);
    card->SetTextColor(Qt::black);
    card->SetUserData(user->uid);
    card->setEnabled(m_bCardsEnabled);
    card->installEventFilter(this);
    m_tooltip->AddTool(card.get(), QString("%1 %2\n%3\n%4").arg(user->orgName, user->deptName, user->mobile,
                                                                 user->name));
    m_cards.push_back(std::move(card));
}

// The canvas is as large as the scroll sizes; the area scrolls it.
void CViewSysManageApprovalUserPool::SetScrollSizes(int width, int height) { m_pCanvas->resize(width, height); }

void CViewSysManageApprovalUserPool::EnableCards(bool enabled) {
    m_bCardsEnabled = enabled;
    for (const auto& card : m_cards) card->setEnabled(enabled);
}

// A pressed card takes the following moves and the release itself, so the
// pool hears of them here rather than in its own handlers.
bool CViewSysManageApprovalUserPool::eventFilter(QObject* watched, QEvent* event) {
    const auto found = std::find_if(m_cards.cbegin(), m_cards.cend(),
                                    [watched](const auto& card) { return card.get() == watched; });
    // QScrollArea also watches its canvas through this filter, to keep the scroll bars right, so
    // events from anything but a card must reach the base.
    if (found == m_cards.cend()) return QScrollArea::eventFilter(watched, event);
    // The cast holds only for mouse events, so use the pointer only inside the mouse cases below.
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && (*found)->isEnabled()) {
            m_nPressedCard = int(found - m_cards.cbegin());
            m_bPressed = true;
            m_pTimers->SetTimer(kPressTimer, kPressMs);
        }
        break;
    case QEvent::MouseMove:
        // Moves are passed on even before the timer fires. Until a drag runs, DragMove only
        // records the position and its hover time.
        if (m_bPressed && DragLayer() != nullptr) DragLayer()->DragMove(mouse->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        // Let go before the drag began: a click, no drag.
        if (mouse->button() == Qt::LeftButton) ForgetPress();
        break;
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void CViewSysManageApprovalUserPool::OnPressTimer() {
    // Killed first, so that one press starts at most one drag.
    m_pTimers->KillTimer(kPressTimer);
    if (m_bPressed && m_nPressedCard >= 0 && m_nPressedCard < int(m_cards.size()) && DragLayer() != nullptr) {
        CRoundButton& card = *m_cards[size_t(m_nPressedCard)];
        // The layer takes the mouse from here on; the card never hears the release.
        card.setDown(false);
        DragLayer()->BeginPoolDrag(card.GetUserData(), card.CaptureImage());
    }
    ForgetPress();
}

// Back to idle, with the timer stopped so that a late tick cannot act on an old index. Calling it
// with no press is harmless.
void CViewSysManageApprovalUserPool::ForgetPress() {
    m_pTimers->KillTimer(kPressTimer);
    m_bPressed = false;
    m_nPressedCard = -1;
}

CViewSysManageApprovalDrag* CViewSysManageApprovalUserPool::DragLayer() const {
    QWidget* frame = parentWidget();
    // Null when the pool has no frame, or when the frame's parent is missing or of another class;
    // callers check for this before each use.
    return frame != nullptr ? qobject_cast<CViewSysManageApprovalDrag*>(frame->parentWidget()) : nullptr;
}
