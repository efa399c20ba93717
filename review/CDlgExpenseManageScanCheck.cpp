/*
 * Compares a form's online invoices with its scanned paper side by side and ends with the
 * reviewer's verdict. DoModal sizes the window, fills the panes before the modal loop and starts
 * the poll. Each successful poll hands the service's rows to m_matching, and ShowMatching redraws
 * the panes, the totals and the verdict button from its result. Preview pictures report back as
 * posted messages, handled in event(). Verdicts, Escape and closing all pass through
 * RefuseWhileScanning, so the dialog cannot be ended by them while a scan runs.
 */
#include "CDlgExpenseManageScanCheck.h"

#include "CListViewEX.h"
#include "ReviewResources.h"

#include <AppMessageBox.h>
#include <CPageBillInputShowImage.h>
#include <CServiceClient.h>
#include <GdiDefs.h>
#include <ImageMoveInfo.h>
#include <PostedMessage.h>
#include <RemotePicture.h>
#include <WindowTimers.h>

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace {

constexpr COLORREF kLabelColour = RGB(51, 51, 51);
constexpr COLORREF kMatchedColour = RGB(99, 188, 52);
constexpr int kMargin = 5;
constexpr int kGap = 5;

struct LabelSpec {
    int id;
    const char* text;
};
// The texts with asterisks are placeholders that ShowMatching overwrites, and the title is
// replaced in DoModal. The other captions stay as written here.
constexpr LabelSpec kLabels[] = {
    {CDlgExpenseManageScanCheck::IDC_TITLE, "报销单名称"},
    {CDlgExpenseManageScanCheck::IDC_ONLINE_TITLE, "在线提交"},
    {CDlgExpenseManageScanCheck::IDC_PAPER_TITLE, "纸质扫描"},
    {CDlgExpenseManageScanCheck::IDC_ONLINE_TOTAL, "共*张，****元"},
    {CDlgExpenseManageScanCheck::IDC_PAPER_TOTAL, "共*张，****元"},
    {CDlgExpenseManageScanCheck::IDC_ONLINE_MATCHED_LABEL, "对比一致:"},
    {CDlgExpenseManageScanCheck::IDC_PAPER_MATCHED_LABEL, "对比一致:"},
    {CDlgExpenseManageScanCheck::IDC_ONLINE_UNMATCHED_LABEL, "未匹配:"},
    {CDlgExpenseManageScanCheck::IDC_PAPER_UNMATCHED_LABEL, "未匹配:"},
    {CDlgExpenseManageScanCheck::IDC_ONLINE_MATCHED, "*张，****元"},
    {CDlgExpenseManageScanCheck::IDC_PAPER_MATCHED, "*张，****元"},
    {CDlgExpenseManageScanCheck::IDC_ONLINE_UNMATCHED, "*张，****元"},
    {CDlgExpenseManageScanCheck::IDC_PAPER_UNMATCHED, "*张，****元"},
};

// The colour goes into the sheet as a hex name: RGB(99, 188, 52) becomes #63bc34.
QString ColourSheet(COLORREF colour) {
    return QStringLiteral("color: %1; background: transparent;").arg(ColorFromRef(colour).name());
}

}  // namespace

CDlgExpenseManageScanCheck::CDlgExpenseManageScanCheck(QWidget* parent)
    : QDialog(parent), m_pTimers(std::make_unique<WindowTimers>(this, [this](int id) { OnTimer(id); })) {
    EnsureReviewResources();
    setWindowTitle(QStringLiteral("扫描审核"));
    CreateControls();
}

// The scan worker and the picture downloads end before the panes they
// report to go away.
CDlgExpenseManageScanCheck::~CDlgExpenseManageScanCheck() {
    // Without a scan the worker was never started, and joining a thread that is not joinable is an
    // error. A running scan makes the destructor wait for its end.
    if (m_scanWorker.joinable()) m_scanWorker.join();
    m_pOnlinePreviewThread.reset();
    m_pPaperPreviewThread.reset();
}

void CDlgExpenseManageScanCheck::CreateControls() {
    for (CGdipButton* button : {&m_btnScan, &m_btnConsistent, &m_btnInconsistent, &m_btnClear}) button->setParent(this);
    m_btnScan.LoadStdImage(541);
    m_btnConsistent.LoadStdImage(537);
    m_btnInconsistent.LoadStdImage(539);
    m_btnClear.LoadStdImage(549);
    m_btnScan.setText(QStringLiteral("扫描对比"));
    m_btnConsistent.setText(QStringLiteral("一致"));
    m_btnInconsistent.setText(QStringLiteral("不一致"));
    m_btnClear.setText(QStringLiteral("清空"));
    connect(&m_btnScan, &QAbstractButton::clicked, this, [this] { OnBnClickedScan(); });
    connect(&m_btnConsistent, &QAbstractButton::clicked, this, [this] { OnBnClickedConsistent(); });
    connect(&m_btnInconsistent, &QAbstractButton::clicked, this, [this] { OnBnClickedInconsistent(); });
    connect(&m_btnClear, &QAbstractButton::clicked, this, [this] { OnBnClickedClear(); });
    // Explicitly hidden so that the dialog starts with the inconsistent verdict alone;
    // ShowMatching and Layout both ask isHidden() of this button.
    m_btnConsistent.hide();

    for (const LabelSpec& spec : kLabels) {
        auto* label = new QLabel(QString::fromUtf8(spec.text), this);
        label->setStyleSheet(ColourSheet(kLabelColour));
        m_labels.insert(spec.id, label);
    }
    // Must follow the loop above, which gives every label the plain colour and would overwrite the
    // green.
    for (int id : {IDC_ONLINE_MATCHED, IDC_PAPER_MATCHED}) m_labels[id]->setStyleSheet(ColourSheet(kMatchedColour));
    auto* separator = new QFrame(this);
    // Layout finds the line again by this name, so the two strings have to stay equal.
    separator->setObjectName(QStringLiteral("1646"));
    separator->setFrameShape(QFrame::HLine);

    m_pViewOnline = new CListViewEX(IDC_VIEW_ONLINE, this);
    m_pViewPaper = new CListViewEX(IDC_VIEW_PAPER, this);
    connect(m_pViewOnline, &CListViewEX::Notify, this, [this](const ListViewExItem& item, int) { OnOnlineNotify(item); });
    connect(m_pViewPaper, &CListViewEX::Notify, this, [this](const ListViewExItem& item, int) { OnPaperNotify(item); });

    m_pageOnlineImage = new CPageBillInputShowImage(this);
    m_pagePaperImage = new CPageBillInputShowImage(this);
    m_pageOnlineImage->SetShowPageNumber(false);
    m_pagePaperImage->SetShowPageNumber(false);
    // Each side has its own workers and its own message, which is how event() tells an online
    // picture from a paper one.
    m_pOnlinePreviewThread = std::make_unique<RemotePicture::PreviewWorkers>(this, WM_SCAN_ONLINE_IMAGE_READY);
    m_pPaperPreviewThread = std::make_unique<RemotePicture::PreviewWorkers>(this, WM_SCAN_PAPER_IMAGE_READY);
}

int CDlgExpenseManageScanCheck::DoModal() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Takes the middle 80 percent of the usable screen. On 1920 by 1040 that is a window of 1536
    // by 832 at offset 192, 104.
    setGeometry(screen.x() + screen.width() / 10, screen.y() + screen.height() / 10, screen.width() * 8 / 10,
                screen.height() * 8 / 10);
    // Cards take 3 percent of the window width, truncated: 1920 * 0.8 * 0.03 gives 46.
    const int cardHeight = static_cast<int>(screen.width() * 0.8 * 0.03);
    m_pViewOnline->SetCardHeight(cardHeight);
    m_pViewPaper->SetCardHeight(cardHeight);
    m_pViewPaper->SetMode(2);
    m_labels[IDC_TITLE]->setText(m_billInfo.billName);
    // The panes are filled and the timer is set before exec(), because exec() returns only when
    // the dialog has ended.
    OpeningPass();
    m_pTimers->SetTimer(kTimerPoll, kPollPeriodMs);
    return exec();
}

// Whatever the service answers first, the batch numbers are those of the
// scans the form already has.
void CDlgExpenseManageScanCheck::OpeningPass() {
    // The online cards come from the form itself, so they are laid out even when the service gives
    // no scans.
    m_matching.BuildOnlineLayout(m_billInfo.invoices);
    QList<ScanCheckRow> rows;
    int allArrived = 0;
    // No batch numbers are passed because they are learned from this answer; later polls send the
    // collected ones.
    g_ServiceClient.GetInvoiceScan(m_billInfo.bid, rows, allArrived, {});
    // Rows without a batch number are skipped and repeats are kept once: batches A, A, B leave A,
    // B.
    for (const ScanCheckRow& row : rows)
        if (!row.batchNo.isEmpty() && !m_vecBatchNos.contains(row.batchNo)) m_vecBatchNos.append(row.batchNo);
    m_matching.OpeningPass(rows);
    ShowMatching();
}

void CDlgExpenseManageScanCheck::ShowMatching() {
    m_pViewOnline->SetGroups(m_matching.m_vecOnlineGroups);
    m_pViewPaper->SetGroups(m_matching.m_vecPaperGroups);
    // One table drives both sides, so the loop below treats online and paper alike. The summaries
    // are held by reference and not copied.
    const struct {
        const ScanPaneSummary& summary;
        int total, matched, unmatched;
    } panes[] = {{m_matching.m_onlineSummary, IDC_ONLINE_TOTAL, IDC_ONLINE_MATCHED, IDC_ONLINE_UNMATCHED},
                 {m_matching.m_paperSummary, IDC_PAPER_TOTAL, IDC_PAPER_MATCHED, IDC_PAPER_UNMATCHED}};
    for (const auto& pane : panes) {
        m_labels[pane.total]->setText(pane.summary.total);
        m_labels[pane.matched]->setText(pane.summary.matched);
        m_labels[pane.unmatched]->setText(pane.summary.unmatched);
        m_labels[pane.unmatched]->setStyleSheet(ColourSheet(pane.summary.unmatchedColour));
    }
    const bool consistent = m_matching.IsConsistentOffered();
    // Has to be worked out before setVisible changes the answer. A hidden consistent button that
    // is now offered, or a shown one that no longer is, counts as a switch; otherwise the layout
    // is left alone.
    const bool verdictSwitched = m_btnConsistent.isHidden() == consistent;
    m_btnConsistent.setVisible(consistent);
    m_btnInconsistent.setVisible(!consistent);
    // "清空" keeps its gap to whichever verdict button is shown.
    if (verdictSwitched) Layout();
}

void CDlgExpenseManageScanCheck::OnTimer(int id) {
    if (id == kTimerPoll || id == kTimerClosingPoll) Poll(id);
}

// A failed poll keeps what the panes show: emptied rows would show every
// invoice unmatched and offer "不一致" for paper that is there.
void CDlgExpenseManageScanCheck::Poll(int timerId) {
    QList<ScanCheckRow> rows;
    int allArrived = 1;  // the call clears it when a batch is missing
    const qsizetype rowsBefore = m_vecScanRows.size();
    if (g_ServiceClient.GetInvoiceScan(m_billInfo.bid, rows, allArrived, m_vecBatchNos) != 0) return;
    m_matching.Refresh(rows);
    ShowMatching();
    const bool examining =
        std::any_of(rows.cbegin(), rows.cend(), [](const ScanCheckRow& row) { return row.examineState == kExamining; });
    // While the worker scans, more pages are coming even when every page
    // uploaded so far is in: a slow page must not hand the run's poll over
    // to timer 2, which would then poll beside it once the run ends.
    const bool runPollMidRun = timerId == kTimerPoll && m_bScanning != 0;
    // Polling goes on while something is still open. If all batches are in but one row is being
    // examined, the timer keeps running.
    if (runPollMidRun || allArrived == 0 || rows.size() != rowsBefore || examining) return;
    // Settling takes two stages. When the first timer's poll finds nothing open, the closing timer
    // takes over, and when its own poll also finds nothing open, polling ends.
    m_pTimers->KillTimer(timerId);
    if (timerId == kTimerPoll) m_pTimers->SetTimer(kTimerClosingPoll, kPollPeriodMs);
}

void CDlgExpenseManageScanCheck::RestartPoll(int period) { m_pTimers->SetTimer(kTimerPoll, period); }

// Returns true when the caller must stop, after telling the reviewer why.
bool CDlgExpenseManageScanCheck::RefuseWhileScanning() {
    if (m_bScanning == 0) return false;
    AppMessageBox(this, QStringLiteral("正在进行扫描录入发票操作,禁止退出！"), MB_ICONERROR);
    return true;
}

void CDlgExpenseManageScanCheck::EndWithVerdict(bool consistent) {
    if (RefuseWhileScanning()) return;
    // Stored before done(), which ends the modal loop, so the verdict is in place when DoModal
    // returns IDOK.
    m_bConsistent = consistent;
    done(IDOK);
}

// QDialog's own cancel path is overridden so that it obeys the scan guard too. It returns IDCANCEL
// and leaves m_bConsistent untouched.
void CDlgExpenseManageScanCheck::reject() {
    if (RefuseWhileScanning()) return;
    done(IDCANCEL);
}

void CDlgExpenseManageScanCheck::closeEvent(QCloseEvent* event) {
    // The close request is refused and turned into a cancel, so during a scan the window stays
    // open.
    event->ignore();
    reject();
}

// Enter never ends the dialog by itself: it presses the focused button, so
// that only "一致" or "不一致" give a verdict.
void CDlgExpenseManageScanCheck::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) return reject();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::keyPressEvent(event);
    if (RefuseWhileScanning()) return;
    // With the focus on something other than a button Enter does nothing, and click() has no
    // effect on a disabled button.
    if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) button->click();
}

bool CDlgExpenseManageScanCheck::event(QEvent* event) {
    // Other events yield null and go to QDialog, as do posted messages with an unknown number.
    auto* message = dynamic_cast<CPostedMessageEvent*>(event);
    if (message == nullptr) return QDialog::event(event);
    switch (message->message()) {
    case WM_SCAN_ONLINE_IMAGE_READY: OnPictureReady(false, message->wParam(), static_cast<int>(message->lParam())); break;
    case WM_SCAN_PAPER_IMAGE_READY: OnPictureReady(true, message->wParam(), static_cast<int>(message->lParam())); break;
    case WM_IMAGE_MOVED: OnImageMoved(reinterpret_cast<const void*>(message->lParam())); break;
    default: return QDialog::event(event);
    }
    return true;
}

void CDlgExpenseManageScanCheck::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Layout();
}

// A top strip of buttons and the title; below it four columns: the online
// side panel, the online cards, the paper cards, the paper side panel.
void CDlgExpenseManageScanCheck::Layout() {
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Button sizes follow from the strip. An area 800 high gives a strip of 40 and a scan button
    // 40 * 168 / 48 = 140 wide; multiplying first keeps the integer division from losing the
    // ratio.
    const int strip = area.height() * 5 / 100;
    m_btnScan.setGeometry(area.left(), area.top(), strip * 168 / 48, strip);
    // QRect::right() is the last pixel inside the area, so one is added to get the edge.
    const int verdictRight = area.right() + 1;
    // Both verdict buttons share the right edge because just one is shown at a time. At a strip of
    // 40 they are 116 and 95 wide, so the clear button has to move when they change places.
    m_btnInconsistent.setGeometry(verdictRight - strip * 140 / 48, area.top(), strip * 140 / 48, strip);
    m_btnConsistent.setGeometry(verdictRight - strip * 114 / 48, area.top(), strip * 114 / 48, strip);
    // isHidden, not isVisible: the strip is laid out before the dialog shows.
    const int verdictLeft = m_btnConsistent.isHidden() ? m_btnInconsistent.x() : m_btnConsistent.x();
    m_btnClear.setGeometry(verdictLeft - kGap - strip * 114 / 48, area.top(), strip * 114 / 48, strip);
    const int titleLeft = m_btnScan.geometry().right() + 1 + kGap;
    // In a narrow window the buttons can leave no room, and the lower bound keeps the title's
    // width from going negative.
    m_labels[IDC_TITLE]->setGeometry(titleLeft, area.top(), std::max(0, m_btnClear.x() - kGap - titleLeft), strip);
    if (auto* separator = findChild<QFrame*>(QStringLiteral("1646")))
        separator->setGeometry(area.left(), area.top() + strip, area.width(), 1);

    const int top = area.top() + strip + 1;
    const int height = area.bottom() + 1 - top;
    // Takes percentages of the width. In an area 1500 wide, column(24, 50) starts 360 from the
    // left and is 390 wide.
    const auto column = [&](int from, int to) {
        return QRect(area.left() + area.width() * from / 100, top, area.width() * (to - from) / 100, height);
    };
    m_pViewOnline->setGeometry(column(24, 50));
    m_pViewPaper->setGeometry(column(50, 76));
    const struct {
        QRect panel;
        int title, total, matchedLabel, matched, unmatchedLabel, unmatched;
        CPageBillInputShowImage* picture;
    } panels[] = {{column(0, 24), IDC_ONLINE_TITLE, IDC_ONLINE_TOTAL, IDC_ONLINE_MATCHED_LABEL, IDC_ONLINE_MATCHED,
                   IDC_ONLINE_UNMATCHED_LABEL, IDC_ONLINE_UNMATCHED, m_pageOnlineImage},
                  {column(76, 100), IDC_PAPER_TITLE, IDC_PAPER_TOTAL, IDC_PAPER_MATCHED_LABEL, IDC_PAPER_MATCHED,
                   IDC_PAPER_UNMATCHED_LABEL, IDC_PAPER_UNMATCHED, m_pagePaperImage}};
    // The text block is planned as six lines in the upper 40 percent. At a height of 750 a line is
    // 50 and the title 60, so the three rows below it end at 210 and the picture begins at 300.
    const int line = static_cast<int>(0.4 * height / 6);
    for (const auto& p : panels) {
        const int x = p.panel.left(), w = p.panel.width();
        const int titleHeight = static_cast<int>(line * 1.2);
        m_labels[p.title]->setGeometry(x, top, w, titleHeight);
        m_labels[p.total]->setGeometry(x, top + titleHeight, w, line);
        const int labelWidth = w * 45 / 100, valueLeft = x + w * 46 / 100, valueWidth = w / 2;
        m_labels[p.matchedLabel]->setGeometry(x, top + titleHeight + line, labelWidth, line);
        m_labels[p.matched]->setGeometry(valueLeft, top + titleHeight + line, valueWidth, line);
        m_labels[p.unmatchedLabel]->setGeometry(x, top + titleHeight + 2 * line, labelWidth, line);
        m_labels[p.unmatched]->setGeometry(valueLeft, top + titleHeight + 2 * line, valueWidth, line);
        const int pictureTop = top + height * 40 / 100;
        // The height is what remains below pictureTop, so rounding leaves no gap at the bottom.
        p.picture->setGeometry(x, pictureTop, w, top + height - pictureTop);
    }
    // The font unit grows with height and shrinks with width: an area of 1500 by 800 gives (800 -
    // 75) * 0.3 / 7, truncated to 31.
    ApplyFonts(static_cast<int>((area.height() - area.width() * 0.05) * 0.3 / 7));
}

void CDlgExpenseManageScanCheck::ApplyFonts(int unit) {
    const auto fontOf = [](double size) {
        QFont font(QStringLiteral("黑体"));
        // A low, wide window can bring the unit to zero or below, and Qt accepts only pixel sizes
        // above zero.
        font.setPixelSize(std::max(1, static_cast<int>(size)));
        return font;
    };
    // Titles use the full unit, totals 0.8 and the matched and unmatched rows 0.65 of it. A unit
    // of 31 gives 31, 24 and 20 pixels.
    m_font = fontOf(unit);
    for (int id : {IDC_ONLINE_TITLE, IDC_PAPER_TITLE, IDC_TITLE}) m_labels[id]->setFont(m_font);
    for (int id : {IDC_ONLINE_TOTAL, IDC_PAPER_TOTAL}) m_labels[id]->setFont(fontOf(0.8 * unit));
    for (int id : {IDC_ONLINE_MATCHED_LABEL, IDC_ONLINE_UNMATCHED_LABEL, IDC_PAPER_MATCHED_LABEL,
                   IDC_PAPER_UNMATCHED_LABEL, IDC_ONLINE_MATCHED, IDC_PAPER_MATCHED, IDC_ONLINE_UNMATCHED,
                   IDC_PAPER_UNMATCHED})
        m_labels[id]->setFont(fontOf(0.65 * unit));
}
