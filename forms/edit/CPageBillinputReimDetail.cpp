/*
 * Shows a form's invoices as a vertically scrolled sheet that is painted into an image first and
 * then copied to the viewport. SetBill and SetColumns replace the data and drop the cached layout;
 * the next paint builds a new one through LayoutFor. DrawDetailSheet shifts the sheet by the
 * scroll position and afterwards corrects the scroll range from where the signatures ended up, so
 * the height set by SetBill is only a first estimate.
 */
#include "CPageBillinputReimDetail.h"

#include "DetailSheetLayout.h"
#include "FormPageKeys.h"

#include <AcceleratorTable.h>
#include <CanvasScroll.h>
#include <PaneKeys.h>

#include <QScrollBar>
#include <QWheelEvent>

CPageBillinputReimDetail::CPageBillinputReimDetail(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    m_pScroll = new CanvasScroll(verticalScrollBar(), CanvasScroll::kLineStep, CanvasScroll::Wheel::Clamping);
    connect(m_pScroll, &CanvasScroll::Scrolled, viewport(), qOverload<>(&QWidget::update));
    // Must follow the creation of m_pScroll, which OnInitDialog uses through UpdateScrollRange.
    OnInitDialog();
    new PaneKeys(this, [this](const QKeyEvent& key, bool act) { return PreTranslateMessage(key, act); });
}

CPageBillinputReimDetail::~CPageBillinputReimDetail() = default;

void CPageBillinputReimDetail::OnInitDialog() {
    m_hAccel = AcceleratorTable::Load(IDR_ACCELERATOR);
    UpdateScrollRange();
}

CRect CPageBillinputReimDetail::ClientRect() const { return CRect(0, 0, viewport()->width(), viewport()->height()); }

// Works on its own copy, so dropping invoices of type 101 and shortening the time leave the
// caller's form as it was.
void CPageBillinputReimDetail::SetBill(ReimburseBillInfo bill) {
    m_bill = std::move(bill);
    m_bill.invoices.removeIf([](const InvoiceInfo& invoice) { return invoice.invoiceType == 101; });
    if (m_bill.createTime.size() >= 10) m_bill.createTime.truncate(10);
    m_pLayout.reset();
    const int clientHeight = ClientRect().Height();
    // Estimate until the first paint: 10 invoices in a client height of 600 give 120 + 240 + 80 =
    // 440.
    m_nCanvasHeight = static_cast<int>(0.2 * clientHeight + (m_bill.invoices.size() + 2) * 20 + 80);
    m_nClientHeight = clientHeight;
    UpdateScrollRange();
    viewport()->update();
}

void CPageBillinputReimDetail::SetColumns(QList<FieldItem> columns) {
    m_columns = std::move(columns);
    // LayoutFor compares only the form and the edges, so a layout built with the old columns would
    // otherwise stay in use.
    m_pLayout.reset();
    viewport()->update();
}

void CPageBillinputReimDetail::UpdateScrollRange() { m_pScroll->SetRange(m_nCanvasHeight, m_nClientHeight); }

// A list that is equal but stored elsewhere doesn't count as held; that only costs a temporary
// layout.
bool CPageBillinputReimDetail::IsHeldBill(const ReimburseBillInfo& bill) const {
    // Copies of the held form share its invoice list until either changes.
    return bill.invoices.constData() == m_bill.invoices.constData() && bill.invoices.size() == m_bill.invoices.size() &&
           bill.createTime == m_bill.createTime && bill.userName == m_bill.userName &&
           bill.department == m_bill.department;
}

// The result refers to either m_pLayout or the object in temporary, so the caller must keep
// temporary alive while using it.
const DetailSheetLayout& CPageBillinputReimDetail::LayoutFor(const ReimburseBillInfo& bill, int L, int R,
                                                             std::unique_ptr<DetailSheetLayout>& temporary) {
    if (!IsHeldBill(bill)) {
        temporary = std::make_unique<DetailSheetLayout>(bill, m_columns, L, R);
        return *temporary;
    }
    if (m_pLayout == nullptr || m_pLayout->Left() != L || m_pLayout->Right() != R)
        m_pLayout = std::make_unique<DetailSheetLayout>(bill, m_columns, L, R);
    return *m_pLayout;
}

void CPageBillinputReimDetail::DrawDetailSheet(CDC* dc, const CRect& rect, ReimburseBillInfo bill) {
    const int p = m_pScroll->Position();
    CBrush white(RGB(255, 255, 255));
    dc->FillRect(rect, &white);
    CRect rc = rect;
    rc.left = static_cast<int>(rc.left + 0.01 * rc.Width());
    rc.bottom = static_cast<int>(rc.bottom - 0.01 * rc.Height());
    // Width() already reflects the moved left edge: a rect from 0 to 1000 becomes 10 to 990, the
    // right margin being 1 % of 990.
    rc.right = static_cast<int>(rc.right - 0.01 * rc.Width());
    rc.top = static_cast<int>(rc.top + 0.01 * rc.Height() - p);

    std::unique_ptr<DetailSheetLayout> temporary;
    const DetailSheetLayout& layout = LayoutFor(bill, rc.left, rc.right, temporary);
    layout.Draw(*dc, rc.top, rect.top, rect.bottom);

    const int S = rc.top + layout.SignatureTop();
    const int clientHeight = ClientRect().Height();
    // S already contains -p, so adding p keeps the height independent of scrolling, to within a
    // pixel of rounding. With a client height of 600, p = 100 and SignatureTop() = 800, S is 706
    // and the height 12 + 100 + 706 + 80 = 898.
    m_nCanvasHeight = static_cast<int>(0.02 * clientHeight + p + S + 80);
    m_nClientHeight = clientHeight;
    UpdateScrollRange();
}

bool CPageBillinputReimDetail::OnEraseBkgnd(CDC* dc) {
    const CRect rc = ClientRect();
    QImage memory(rc.Width(), rc.Height(), QImage::Format_RGB32);
    {
        // The inner scope ends memoryDc before the image is copied.
        CDC memoryDc(&memory);
        DrawDetailSheet(&memoryDc, rc, m_bill);
    }
    dc->DrawPicture(memory, rc, rc);
    return true;
}

void CPageBillinputReimDetail::paintEvent(QPaintEvent*) {
    // An image without width or height would be null and could not be painted on.
    if (viewport()->width() <= 0 || viewport()->height() <= 0) return;
    CDC dc(viewport());
    OnEraseBkgnd(&dc);
}

void CPageBillinputReimDetail::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The canvas height follows with the next paint, which also rebuilds the layout if the edges
    // moved.
    m_nClientHeight = ClientRect().Height();
    UpdateScrollRange();
}

// DrawDetailSheet applies the scroll position itself, so a repaint is enough.
void CPageBillinputReimDetail::scrollContentsBy(int, int) { viewport()->update(); }

void CPageBillinputReimDetail::wheelEvent(QWheelEvent* event) {
    m_pScroll->OnWheel(event->angleDelta().y());
    event->accept();
}

bool CPageBillinputReimDetail::PreTranslateMessage(const QKeyEvent& key, bool act) {
    // Without a shortcut target the parent receives the keys.
    QObject* target = m_pShortcutTarget != nullptr ? m_pShortcutTarget.data() : parent();
    return TakeFormPageKey(key, act, m_hAccel, target);
}
