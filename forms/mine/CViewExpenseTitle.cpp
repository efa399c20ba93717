/*
 * Paints the title strip, places the state stamp over it and filters the keys pressed in it.
 * SetTitleText stores the name and asks for a repaint; paintEvent hands a device context to
 * OnPaint, which draws the background picture or the name. ShowStamp makes the overlay on first
 * use, while ShowStampWindow just changes the visibility of one that exists.
 */
#include "CViewExpenseTitle.h"

#include "FormAreaKeys.h"

#include <AcceleratorTable.h>
#include <CAppUtility.h>
#include <CSplitterWndEx.h>
#include <CStampOverlay.h>
#include <FormStamp.h>
#include <PaneKeys.h>
#include <ViewClassRegistry.h>

#include <QKeyEvent>
#include <QPalette>

#include <algorithm>

namespace {

QString ProgramFolder() { return CAppUtility::GetModuleFolder(QStringLiteral("Tandel_InvoiceManage.exe")); }

}  // namespace

CViewExpenseTitle::CViewExpenseTitle(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(IDD));
    m_imgBack.load(ProgramFolder() + QStringLiteral("Images/MyReimburse/Bg.jpg"));
    OnInitialUpdate();
}

// The QPointer is null if the overlay has already been destroyed with its window, and deleting
// null does nothing.
CViewExpenseTitle::~CViewExpenseTitle() { delete m_pStampWnd; }

void CViewExpenseTitle::OnInitialUpdate() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
    m_hAccel = AcceleratorTable::Load(531);
    new PaneKeys(this, [this](const QKeyEvent& key, bool act) { return PreTranslateMessage(key, act); });
}

QString CViewExpenseTitle::StampPicture(int reimbursementState) { return FormStampPicture(reimbursementState); }

void CViewExpenseTitle::SetTitleText(const QString& text) {
    m_strTitle = text;
    update();
}

// The overlay lives in the window the strip lies in; it is made once the
// strip has its place there.
CStampOverlay* CViewExpenseTitle::StampWindow() {
    if (m_pStampWnd == nullptr) m_pStampWnd = new CStampOverlay(this);
    return m_pStampWnd;
}

void CViewExpenseTitle::ShowStamp(int reimbursementState) {
    StampWindow()->ShowOver(*this, StampPicture(reimbursementState));
}

void CViewExpenseTitle::ShowStampWindow(int showCommand) {
    if (m_pStampWnd == nullptr) return;
    m_pStampWnd->setVisible(showCommand != SW_HIDE);
}

void CViewExpenseTitle::OnPaint(CDC* dc) {
    const CRect client(0, 0, width(), height());
    if (m_strTitle.isEmpty()) {
        // The picture is stretched from its full size to the strip; if it failed to load, the
        // white background stays.
        if (!m_imgBack.isNull()) dc->DrawPicture(m_imgBack, client, CRect(0, 0, m_imgBack.width(), m_imgBack.height()));
        return;
    }
    const CRect rtTitle(client.left + 10, client.top + 10, client.right - 10, client.bottom - 10);
    CFont fontTitle;
    // A strip 50 high gives letters 30 high, one of 100 stops at the limit of 60.
    fontTitle.CreateFont(std::min(rtTitle.Height(), 60), 0, 0, QStringLiteral("宋体"));
    CFont* oldFont = dc->SelectObject(&fontTitle);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(m_strTitle, rtTitle, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // fontTitle dies at the end of this method while the device context lives on, so the old font
    // goes back in first.
    dc->SelectObject(oldFont);
}

void CViewExpenseTitle::paintEvent(QPaintEvent*) {
    CDC dc(this);
    OnPaint(&dc);
}

// The strip covers its splitter row and 2 pixels more, from x = 2.
void CViewExpenseTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size raises a further resize event, which asks for the same place and so ends the
    // chain.
    if (auto* splitter = qobject_cast<CSplitterWndEx*>(parentWidget()); splitter != nullptr && splitter->count() > 0)
        setGeometry(2, 0, splitter->width(), splitter->sizes().value(0) + 2);
    update();
}

bool CViewExpenseTitle::PreTranslateMessage(const QKeyEvent& key, bool act) {
    const auto forward = [this, act](int shortcut) {
        if (act) PostShortcutToFormPane(this, shortcut);
    };
    if (SwallowFormAreaKey(key, m_hAccel, forward)) return true;
    // Escape and Enter are reported as handled, whether act is set or not.
    return key.key() == Qt::Key_Escape || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}
