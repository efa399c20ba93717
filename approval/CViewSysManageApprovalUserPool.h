#pragma once

#include "CApprovalUserPool.h"

#include <QScrollArea>

#include <memory>
#include <vector>

class CRoundButton;
class CToolTipCtrl;
class CViewSysManageApprovalDrag;
class WindowTimers;

// The members outside the approval chart as cards, in rows that wrap at the
// pool's width, each with a tip of its company, department, mobile number
// and name. A card held down briefly starts a drag of the drag layer, the
// pool's parent's parent; cards are pressed only while the flow is on.
class CViewSysManageApprovalUserPool : public QScrollArea {
    Q_OBJECT
public:
    enum : int { IDD = 348, IDC_FIRST_CARD = 1424 };

    explicit CViewSysManageApprovalUserPool(QWidget* parent = nullptr);
    ~CViewSysManageApprovalUserPool() override;

    // No cards, nothing to scroll.
    void OnInitialUpdate();
    // Replaces every card by one per user, in list order.
    void ShowUsers(const TreeUserList& users);
    // Also for the cards made later.
    void EnableCards(bool enabled);

    const std::vector<std::shared_ptr<CRoundButton>>& Cards() const { return m_cards; }
    const CToolTipCtrl* ToolTip() const { return m_tooltip.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum : int { kPressTimer = 1 };

    void MakeCard(const TreeUserPtr& user, const QRect& rect);
    void SetScrollSizes(int width, int height);
    void OnPressTimer();
    void ForgetPress();
    CViewSysManageApprovalDrag* DragLayer() const;

    QWidget* m_pCanvas;
    WindowTimers* m_pTimers;
    std::vector<std::shared_ptr<CRoundButton>> m_cards;
    std::unique_ptr<CToolTipCtrl> m_tooltip;
    bool m_bCardsEnabled = true;
    bool m_bPressed = false;
    int m_nPressedCard = -1;
};
