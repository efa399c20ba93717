/*
 * Turns the approval events of one form into rows of child labels on the viewport and scrolls them
 * together with painted connectors. LoadApprovalProcess clears the old rows, fetches the events
 * and adds one row per event; UpdateScrollSizes then has LayoutSteps place the rows and derives
 * the scroll ranges from the measured content. m_vecRows and m_vecEvents run in parallel, so index
 * i must mean the same step in both. The labels hold viewport positions, while the connector
 * points stay in content coordinates until paintEvent subtracts the scroll offset. Inside the
 * review area, loading a form also moves the host's splitter row.
 */
#include "CViewReimApprovalReimDetailProcess.h"

#include "ApprovalResources.h"

#include <CAppUtility.h>
#include <CDlgExpenseMgrWorkArea.h>
#include <CDlgExpenseWorkArea.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <CStaticBubble.h>
#include <CToolTipCtrl.h>
#include <FormMessages.h>
#include <GdiDefs.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// Compared as whole strings with the event text the service returns, so a changed wording here
// would move steps into the fallback icon and colour.
const QString kWaitingApproval = QStringLiteral("待审批");
const QString kWaitingReview = QStringLiteral("待审核");
const QString kRefused = QStringLiteral("驳回");
constexpr int kMaxTipWidth = 300;
constexpr COLORREF kBubbleColour = RGB(240, 240, 240);
constexpr COLORREF kBubbleTextColour = RGB(102, 102, 102);
constexpr COLORREF kTextColour = RGB(51, 51, 51);
constexpr COLORREF kLineColour = RGB(170, 170, 170);
constexpr int kLineWidth = 2;
constexpr int kInApproval = 2;

// The values are the resource names themselves: AddRow puts the number into ":/ICON/%1".
enum StepIcon { kIconWaiting = 596, kIconPassed = 364, kIconRefused = 363, kIconOther = 368 };

bool IsWaiting(const QString& event) { return event == kWaitingApproval || event == kWaitingReview; }

// Once a step was refused every later step is grey; only the first waiting
// step shows the clock, except that a review still waits behind approvals.
int IconOf(const QString& event, bool waitingNotYetSeen, bool refused) {
    // Tested before the event text, so even a passed step after a refusal is grey. The refused
    // step itself still gets its own icon, because the caller raises the flag only after this
    // call.
    if (refused) return kIconOther;
    if (event == kWaitingApproval) return kIconWaiting;
    if (event == kWaitingReview && waitingNotYetSeen) return kIconWaiting;
    if (event == QStringLiteral("已通过") || event == QStringLiteral("发起审批") || event == QStringLiteral("通过"))
        return kIconPassed;
    if (event == kRefused) return kIconRefused;
    return kIconOther;
}

// A note on a step that is still waiting, or that has no event text, gets a heading that marks it
// as an earlier opinion; on a finished step it stands alone. The empty note leaves first, so a
// heading never appears without a note.
QString NoteText(const InvoiceEvent& step) {
    if (step.note.isEmpty()) return step.note;
    if (step.event.isEmpty() || step.event == kWaitingApproval) return QStringLiteral("历史审批意见：") + step.note;
    if (step.event == kWaitingReview) return QStringLiteral("历史审核意见：") + step.note;
    return step.note;
}

COLORREF StatusColour(const QString& event) {
    if (IsWaiting(event)) return RGB(254, 203, 131);
    if (event == kRefused) return RGB(225, 0, 0);
    return RGB(102, 254, 131);
}

// base + (S - 1) x base x 0.8, truncated.
int Scaled(int base, double scale) { return int((scale - 1) * base * 0.8 + base); }

QFont SongFont(int pixelHeight, bool bold) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// Measures one line only: line breaks in the text add no height, which is why LayoutSteps
// multiplies by the number of lines itself.
QSize TextExtent(const QLabel* window, const QString& text) {
    const QFontMetrics metrics(window->font());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

}  // namespace

CViewReimApprovalReimDetailProcess::CViewReimApprovalReimDetailProcess(QWidget* parent)
    : QAbstractScrollArea(parent) {
    EnsureApprovalResources();
    const double scale = g_AppUtility.GetScale();
    // At a scale of 1.5, 18 becomes int(0.5 * 18 * 0.8 + 18) = 25 pixels and 14 becomes 19.
    m_fontName = SongFont(Scaled(18, scale), true);
    m_fontStatus = SongFont(Scaled(14, scale), true);
    m_fontText = SongFont(Scaled(14, scale), false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole viewport with its own image, so a background fill before it
    // would be wasted.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

CViewReimApprovalReimDetailProcess::~CViewReimApprovalReimDetailProcess() { ClearSteps(); }

// Searched anew on each call, so the answer follows the pane when it gets another parent. Null
// means the pane is hosted elsewhere, and callers have to allow for that.
CDlgExpenseMgrWorkArea* CViewReimApprovalReimDetailProcess::ReviewArea() const {
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<CDlgExpenseMgrWorkArea*>(ancestor)) return area;
    return nullptr;
}

// Looks at the direct parent only, and by class name, so the list's header is not needed here.
bool CViewReimApprovalReimDetailProcess::IsInMyFormsList() const {
    return parentWidget() != nullptr && parentWidget()->inherits("CViewExpenseList");
}

int CViewReimApprovalReimDetailProcess::ReviewLowerHeight() const {
    const CDlgExpenseMgrWorkArea* area = ReviewArea();
    if (area == nullptr || area->m_pSplitterTitle == nullptr || area->m_pSplitterLists == nullptr) return 0;
    const QList<int> rows = area->m_pSplitterTitle->sizes();
    return rows.size() > 1 ? rows[1] : 0;
}

// Dereferences the review area and its list splitter unchecked. Call it only after
// ReviewLowerHeight has returned at least 1, which proves that both exist.
void CViewReimApprovalReimDetailProcess::SetReviewListRow(int height) {
    CSplitterWndEx* lists = ReviewArea()->m_pSplitterLists;
    lists->SetRowInfo(0, height, 0);
    lists->RecalcLayout();
}

void CViewReimApprovalReimDetailProcess::LoadApprovalProcess(int bid) {
    ClearSteps();
    if (bid <= 0) {
        // ClearSteps leaves the connector points alone, and no layout follows on this path, so
        // they are emptied here; otherwise the old lines would be painted without their icons.
        m_vecLinePoints.clear();
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        viewport()->update();
        // With no form chosen the list and the timeline share the lower row.
        const int lower = ReviewLowerHeight();
        if (lower >= 1) SetReviewListRow(lower / 2);
        return;
    }
    QString message;
    if (g_ServiceClient.ApprovalDetailInfo(bid, m_vecEvents, message) != 0 || m_vecEvents.isEmpty()) {
        ShowNoSteps();
        return;
    }
    // Has to exist before the first AddRow, since AddBubble registers each bubble with it
    // unchecked.
    m_tip = new CToolTipCtrl;
    m_tip->Create(this);
    m_tip->SetMaxTipWidth(kMaxTipWidth);

    // The flag also decides whether a row shows its status word. It drops only after AddRow, so
    // the first waiting step keeps its word and every later step gets an empty label: with passed,
    // waiting, waiting, only the third row has no word.
    bool waitingNotYetSeen = true;
    bool refused = false;
    for (const InvoiceEvent& step : std::as_const(m_vecEvents)) {
        const int icon = IconOf(step.event, waitingNotYetSeen, refused);
        refused = refused || icon == kIconRefused;
        AddRow(step, icon, waitingNotYetSeen);
        if (IsWaiting(step.event)) waitingNotYetSeen = false;
    }
    UpdateScrollSizes(true);
}

// A failed load says nothing; in the review area the timeline's row closes.
void CViewReimApprovalReimDetailProcess::ShowNoSteps() {
    ClearSteps();
    m_vecLinePoints.clear();
    const int lower = ReviewLowerHeight();
    if (lower >= 1) SetReviewListRow(lower);
    viewport()->update();
}

void CViewReimApprovalReimDetailProcess::ClearSteps() {
    for (const QList<QLabel*>& row : std::as_const(m_vecRows)) qDeleteAll(row);
    m_vecRows.clear();
    m_vecEvents.clear();
    delete m_tip;
    m_tip = nullptr;
    m_nContentHeight = 0;
    m_nContentWidth = 0;
}

// Creates all six windows even when a text is empty. LayoutSteps dereferences each of them and
// gives the unneeded bubbles a size of zero.
void CViewReimApprovalReimDetailProcess::AddRow(const InvoiceEvent& step, int icon, bool showStatus) {
    QList<QLabel*> row(RowWindowCount, nullptr);
    row[Icon] = new QLabel(viewport());
    row[Icon]->setAlignment(Qt::AlignCenter);
    row[Icon]->setPixmap(QPixmap(QStringLiteral(":/ICON/%1").arg(icon)));
    row[Name] = AddStatic(step.userName, m_fontName, Qt::AlignLeft | Qt::AlignVCenter, kTextColour);
    row[Time] = AddStatic(step.time, m_fontText, Qt::AlignRight | Qt::AlignVCenter, kTextColour);
    row[Status] = AddStatic(showStatus ? step.event : QString(), m_fontStatus, Qt::AlignLeft | Qt::AlignVCenter,
                            StatusColour(step.event));
    row[Note] = AddBubble(NoteText(step), 8, true);
    row[Detail] = AddBubble(step.invoiceRefuseDetail, 0, false);
    // Qt keeps a child hidden when it is added to a parent that is already visible, so each window
    // needs its own show().
    for (QLabel* window : row) window->show();
    m_vecRows.append(row);
}

QLabel* CViewReimApprovalReimDetailProcess::AddStatic(const QString& text, const QFont& font,
                                                      Qt::Alignment alignment, COLORREF colour) {
    auto* window = new QLabel(text, viewport());
    window->setFont(font);
    window->setAlignment(alignment);
    // On the viewport a label would take the text role of a list's base.
    window->setForegroundRole(QPalette::WindowText);
    QPalette palette = window->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(colour));
    window->setPalette(palette);
    return window;
}

QLabel* CViewReimApprovalReimDetailProcess::AddBubble(const QString& text, int radius, bool showArrow) {
    auto* bubble = new CStaticBubble(viewport());
    bubble->setText(text);
    bubble->setFont(m_fontText);
    bubble->SetBubbleColor(kBubbleColour);
    bubble->SetTextColor(kBubbleTextColour);
    bubble->SetRadius(radius);
    bubble->SetShowArrow(showArrow);
    m_tip->AddTool(bubble, text);
    return bubble;
}

// The review area sizes the timeline by its splitters, not by the pane.
QSize CViewReimApprovalReimDetailProcess::VisibleSize() const {
    const CDlgExpenseMgrWorkArea* area = ReviewArea();
    if (area == nullptr || area->m_pSplitterBody == nullptr || area->m_pSplitterLists == nullptr)
        return viewport()->size();
    // value() yields 0 for a pane the splitter does not have, which makes the size empty instead
    // of reading past the list.
    const QList<int> columns = area->m_pSplitterBody->sizes();
    const QList<int> rows = area->m_pSplitterLists->sizes();
    return {columns.value(0), rows.value(1)};
}

void CViewReimApprovalReimDetailProcess::UpdateScrollSizes(bool resizeHostRow) {
    QSize visible = VisibleSize();
    // Both bars go back to 0 before the layout. LayoutSteps takes the offset off its coordinates
    // and paintEvent takes it off the connectors again, so a layout made at another offset would
    // shift the lines away from the icons.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    LayoutSteps();
    if (visible.isEmpty() && (m_nContentHeight < 1 || m_nContentWidth < 1)) return;

    // Content of 500 in a visible height of 300 gives a range of 0 to 200. Content that fits
    // counts as 20 less than the visible size, so the difference is negative and qMax turns it
    // into 0.
    const int virtualHeight = m_nContentHeight > visible.height() ? m_nContentHeight : visible.height() - 20;
    const int virtualWidth = m_nContentWidth > visible.width() ? m_nContentWidth : visible.width() - 20;
    const int lower = ReviewLowerHeight();
    if (resizeHostRow && lower >= 1) {
        const bool hasContent = m_nContentHeight > 0;
        // With a lower height of 600 the list row gets 600 - 300 - 10 = 290 and the timeline is
        // taken to show 286. Moving the splitter can resize this pane and run the layout again, so
        // the ranges are set after it.
        const int listRow = hasContent ? lower - lower / 2 - 10 : lower;
        visible.setHeight(hasContent ? listRow - 4 : 0);
        SetReviewListRow(listRow);
    }
    verticalScrollBar()->setRange(0, qMax(0, virtualHeight - visible.height()));
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(qMax(1, virtualHeight / 100));
    horizontalScrollBar()->setRange(0, qMax(0, virtualWidth - visible.width()));
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(qMax(1, virtualWidth / 100));
}

void CViewReimApprovalReimDetailProcess::LayoutSteps() {
    // Embedded in the my-forms list, a form still in approval shows its
    // steps to come without bubbles.
    const bool embedded = IsInMyFormsList();
    // A parent without this property yields 0, which is not the in-approval state, so the bubbles
    // stay.
    const bool dropBubbles = embedded && parentWidget()->property("reimbursementState").toInt() == kInApproval;
    m_vecLinePoints.clear();
    if (m_vecRows.isEmpty()) {
        m_nContentHeight = m_nContentWidth = 0;
        return;
    }
    const double scale = g_AppUtility.GetScale();
    const int G = Scaled(45, scale), I = Scaled(36, scale), M = Scaled(20, scale);

    // The widest name sets the name column for all rows, and its height sets the height of the
    // name, status and time labels.
    int NW = 0, NH = 0;
    for (const QList<QLabel*>& row : std::as_const(m_vecRows)) {
        const QSize name = TextExtent(row[Name], row[Name]->text());
        const int width = int(name.width() * 1.5 * scale);
        if (width > NW) {
            NW = width;
            NH = int(name.height() * 1.2 * scale);
        }
    }
    // The status and time columns are measured on the first step and shared by every row.
    const InvoiceEvent& first = m_vecEvents.first();
    const QSize status = TextExtent(m_vecRows.first()[Status], first.event);
    const QSize time = TextExtent(m_vecRows.first()[Time], first.time);
    const int SW = int(status.width() * 1.5 * scale), TW = int(time.width() * 1.5 * scale);
    // Only the last step's refusal text is measured. A line of 16 pixels at scale 1 gives 24, and
    // a text with one line break gives 48.
    int DH = 0;
    const QString& lastDetail = m_vecEvents.last().invoiceRefuseDetail;
    if (!dropBubbles && !lastDetail.isEmpty()) {
        DH = int(TextExtent(m_vecRows.first()[Detail], lastDetail).height() * 1.5 * scale);
        DH *= int(lastDetail.count(QStringLiteral("\r\n"))) + 1;
    }

    const int L = NW + SW + TW;
    const QPoint scrolled = embedded ? QPoint() : QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    int y = M - scrolled.y();
    // The 2.5 margins are one on the left, half of one between icon and text, and one on the
    // right.
    m_nContentWidth = int(I + 2.5 * M + L);
    const int clientWidth = viewport()->width();
    // A wider viewport centres the block: content of 400 in 600 starts at 100 plus the margin.
    const int x = clientWidth > m_nContentWidth ? (clientWidth - m_nContentWidth) / 2 + M
                                                : M - scrolled.x();
    const int t = (I - NH) / 2;
    const int X = x + I + M / 2;
    for (qsizetype i = 0; i < m_vecRows.size(); ++i) {
        const QList<QLabel*>& row = m_vecRows[i];
        const InvoiceEvent& step = m_vecEvents[i];
        row[Icon]->setGeometry(x, y, I, I);
        row[Name]->setGeometry(X, y + t, NW, NH);
        row[Status]->setGeometry(X + NW, y + t, SW, NH);
        row[Time]->setGeometry(X + NW + SW, y + t, TW, NH);
        const int below = y + t + NH;
        const bool dropped = dropBubbles && step.time.isEmpty();
        if (dropped)
            row[Note]->setGeometry(0, 0, 0, 0);
        else
            row[Note]->setGeometry(X, below, step.note.isEmpty() ? 0 : L, step.note.isEmpty() ? 0 : G);
        // The refusal bubble hangs below the note bubble and overlaps it by 8, the note's corner
        // radius. Without a note it gets no size.
        if (dropped || step.invoiceRefuseDetail.isEmpty())
            row[Detail]->setGeometry(0, 0, 0, 0);
        else if (step.note.isEmpty())
            row[Detail]->setGeometry(X, below, 0, 0);
        else
            row[Detail]->setGeometry(X, below + G - 8, L, DH);
        // y - G is the bottom edge of the icon above and y the top of this one, so the line fills
        // just the gap. The first step has nothing above it.
        if (i > 0) m_vecLinePoints << QPoint(x + I / 2, y - G) << QPoint(x + I / 2, y);
        y += I + G;
    }
    if (DH > 0) y += DH - 8;
    // The same growth as in Scaled, applied to the finished totals: nothing changes at scale 1,
    // while at 1.5 a height of 500 becomes 700.
    m_nContentHeight = int(y * (scale - 1) * 0.8 + y);
    m_nContentWidth = int(m_nContentWidth * (scale - 1) * 0.8 + m_nContentWidth);
    viewport()->update();
}

void CViewReimApprovalReimDetailProcess::paintEvent(QPaintEvent*) {
    QImage canvas(viewport()->size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends this painter before the image is drawn onto the viewport.
        QPainter painter(&canvas);
        painter.setPen(QPen(ColorFromRef(kLineColour), kLineWidth, Qt::SolidLine, Qt::FlatCap));
        const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
        for (qsizetype i = 0; i + 1 < m_vecLinePoints.size(); i += 2)
            painter.drawLine(m_vecLinePoints[i] - scrolled, m_vecLinePoints[i + 1] - scrolled);
    }
    QPainter(viewport()).drawImage(0, 0, canvas);
}

void CViewReimApprovalReimDetailProcess::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A plain resize must leave the host's splitter alone: setting the row would change this
    // pane's size and lead back here.
    UpdateScrollSizes(false);
}

// The steps move with the content; the connectors follow in the next paint.
void CViewReimApprovalReimDetailProcess::scrollContentsBy(int dx, int dy) {
    // Without a rectangle, QWidget::scroll moves the child widgets too, so the labels need no new
    // layout.
    viewport()->scroll(dx, dy);
    viewport()->update();
}

void CViewReimApprovalReimDetailProcess::wheelEvent(QWheelEvent* event) {
    if (IsInMyFormsList()) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One notch of 120 at three lines per notch gives three single steps. A movement worth less
    // than a line rounds to 0 and scrolls nothing, but is still accepted below.
    const int lines = event->angleDelta().y() * QApplication::wheelScrollLines() / 120;
    const auto action = lines > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    for (int i = 0; i < std::abs(lines); ++i) verticalScrollBar()->triggerAction(action);
    event->accept();
}

void CViewReimApprovalReimDetailProcess::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Enter is handed to the pane that holds the form: in the review area the second row
        // of the table splitter, in the my-forms list the form pane of the nearest work area. The
        // key then goes on to the base class in any case.
        QWidget* target = nullptr;
        if (const CDlgExpenseMgrWorkArea* area = ReviewArea(); area != nullptr && area->m_pSplitterTables != nullptr)
            target = area->m_pSplitterTables->GetPane(1, 0);
        else if (IsInMyFormsList())
            for (QWidget* ancestor = parentWidget(); ancestor != nullptr && target == nullptr;
                 ancestor = ancestor->parentWidget())
                if (auto* mine = qobject_cast<CDlgExpenseWorkArea*>(ancestor)) target = mine->FormPane();
        PostAppMessage(target, WM_FORM_SHORTCUT, kShortcutCtrl, kShortcutEnter);
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CViewReimApprovalReimDetailProcess::customEvent(QEvent* event) {
    // The type is checked before the cast, because other custom events are not CPostedMessageEvent
    // objects.
    if (event->type() != CPostedMessageEvent::EventType()) return;
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_APPROVAL_LOAD_PROCESS) LoadApprovalProcess(int(message->wParam()));
}
