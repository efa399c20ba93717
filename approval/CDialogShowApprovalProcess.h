#pragma once

#include "CApprovalUserPool.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QRect>

class CanvasScroll;
class QLabel;
class QScrollBar;

// The steps that one member's reimbursement forms pass, top to bottom: the
// member ("发起"), its approvers as far as its level reaches ("审批"), the
// finance review and the end. Placed at its anchor with the height left below
// it, scrolling when the steps are taller, or at the cursor.
class CDialogShowApprovalProcess : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 344 };

    explicit CDialogShowApprovalProcess(TreeUserPtr member, QWidget* parent = nullptr);

    // The screen position of the window's top-left corner; used only when
    // both are non-zero.
    void SetAnchor(int x, int y);
    // IDOK or IDCANCEL; neither means anything to the caller.
    int DoModal();

    int ContentHeight() const { return m_nContentHeight; }
    const CanvasScroll& Scroll() const { return *m_pScroll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class BoxKind { Action, Name, End };
    struct Box {
        QLabel* label;
        QRect rect;  // unscrolled
    };

    void OnInitDialog();
    void BuildSteps();
    // The next box of the height below the last one.
    QRect NextRect(int height);
    void AddBox(BoxKind kind, const QString& text, int height);
    void AddConnector(int height);
    void Place();
    void MoveBoxes();

    TreeUserPtr m_pMember;
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;
    QFont m_font;
    QList<Box> m_vecBoxes;
    QList<QRect> m_vecConnectors;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    int m_nContentHeight = 0;
    QScrollBar* m_pScrollBar = nullptr;
    CanvasScroll* m_pScroll = nullptr;
};
