/*
 * Builds the invoice pane and fills it from one form record. The constructor first makes the
 * controls and then sets them up, since the setup finds several of them by id. ShowBill is the
 * main path: it stores the record in m_bill, rebuilds the rows, lays the pane out, locks the
 * inputs by the form's state and may start polling. Work that has to wait arrives as posted
 * messages in customEvent, and keys come through PaneKeys to PreTranslateMessage.
 */
#include "CViewExpenseList.h"

#include "FormAreaKeys.h"

#include <AcceleratorTable.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CDlgExpenseWorkArea.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <CViewReimApprovalReimDetailProcess.h>
#include <Globals.h>
#include <PaneKeys.h>
#include <PostedMessage.h>
#include <WindowTimers.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kNotSubmitted = 1;
// The position is the filter index kept in m_nExamineFilter, so reordering the entries changes
// what an index selects.
const char* const kFilterEntries[] = {"全部", "审核失败", "审核成功", "人工审核", "疑似错票"};

// Climbs through all ancestors, because splitters may lie between the pane and the work area; null
// while the pane has not been placed in one.
const CDlgExpenseWorkArea* WorkAreaOf(const QWidget* pane) {
    for (QWidget* ancestor = pane->parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<CDlgExpenseWorkArea*>(ancestor)) return area;
    return nullptr;
}

}  // namespace

CViewExpenseList::CViewExpenseList(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(IDD));
    CreateControls();
    OnInitialUpdate();
}

// The editors lose the focus while they are destroyed: that is no commit.
CViewExpenseList::~CViewExpenseList() {
    // Members are destroyed after this body, so the filters have to go here, while the pane can
    // still be called.
    m_editCell.removeEventFilter(this);
    m_comboFeeType.removeEventFilter(this);
}

// Each control gets its id as object name, which is how Control() finds it. The controls held as
// members are also children of the pane; they are destroyed before the QWidget base deletes its
// remaining children, so none is deleted twice.
void CViewExpenseList::CreateControls() {
    const std::tuple<CGdipButton*, int, const char*> buttons[] = {
        {&m_btnScanner, IDC_BTN_SCANNER, "扫描仪"}, {&m_btnScanGun, IDC_BTN_SCAN_GUN, "条码枪"},
        {&m_btnManual, IDC_BTN_MANUAL, "手动"},     {&m_btnPicture, IDC_BTN_PICTURE, "图片"},
        {&m_btnDelete, IDC_BTN_DELETE, "删除"},     {&m_btnRecheck, IDC_BTN_RECHECK, "重新审核"}};
    for (const auto& [button, id, caption] : buttons) {
        button->setParent(this);
        button->setObjectName(QString::number(id));
        button->setText(QString::fromUtf8(caption));
    }
    m_listInvoice.setParent(this);
    m_listInvoice.setObjectName(QString::number(IDC_LIST_INVOICE));
    m_editCell.setParent(this);
    m_editCell.setObjectName(QString::number(IDC_EDIT_CELL));
    m_comboFeeType.setParent(this);
    m_comboFeeType.setObjectName(QString::number(IDC_COMBO_FEE_TYPE));
    m_comboFeeType.setMaxVisibleItems(10);  // the drop-down shows ten rows
    auto* scanGun = new QLineEdit(this);
    scanGun->setObjectName(QString::number(IDC_EDIT_SCAN_GUN));
    scanGun->hide();
    auto* checkAll = new QCheckBox(QStringLiteral("全选"), this);
    checkAll->setObjectName(QString::number(IDC_CHECK_ALL));
    checkAll->hide();
    connect(checkAll, &QCheckBox::clicked, this, &CViewExpenseList::OnCheckAllClicked);
    auto* label = new QLabel(QStringLiteral("审核状态:"), this);
    label->setObjectName(QString::number(IDC_STATIC_EXAMINE));
    label->adjustSize();
    auto* filter = new QComboBox(this);
    filter->setObjectName(QString::number(IDC_COMBO_EXAMINE));

    CHeaderCtrlCl* header = m_listInvoice.GetHeaderCtrl();
    connect(header, &CHeaderCtrlCl::NM_RCLICK, this, &CViewExpenseList::OnHeaderRightClick);
    // The header finishes the drag before the new order is read.
    connect(header, &CHeaderCtrlCl::HDN_ENDDRAG, this, [this] { PostAppMessage(this, WM_MYFORM_LIST_COLUMN_ORDER); });
    connect(&m_listInvoice, &CListCtrlCl::NM_CLICK, this, &CViewExpenseList::OnListClick);
    m_pTimers = new WindowTimers(this, [this](int id) { OnTimer(id); });
    ConnectCorrections();
    ConnectInputs();
    ConnectArrivals();
}

void CViewExpenseList::OnInitialUpdate() {
    m_pProcessView = new CViewReimApprovalReimDetailProcess(this);
    m_pProcessView->setObjectName(QString::number(IDC_VIEW_PROCESS));
    m_pProcessView->setFrameShape(QFrame::Box);
    m_pProcessView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pProcessView->setGeometry(10, 10, 90, 90);
    m_pProcessView->hide();

    TakeNeighbourPanes();
    m_hAccel = AcceleratorTable::Load(531);

    m_btnScanGun.setEnabled(false);
    LayoutControls();
    BuildColumns();
    LockInputs(true);
    m_editCell.hide();
    m_comboFeeType.hide();
    LoadButtonImages();
    for (const char* entry : kFilterEntries) ExamineCombo()->addItem(QString::fromUtf8(entry));
    ExamineCombo()->setCurrentIndex(m_nExamineFilter);
    // The order of adding gives the picture numbers: 546 becomes kImageClip (1) and 586 becomes
    // kImageDescending (5).
    for (int png : {546, 547, 592, 587, 586}) m_listInvoice.AddImage(png, QStringLiteral("PNG"));
    new PaneKeys(this, [this](const QKeyEvent& key, bool act) { return PreTranslateMessage(key, act); });

    // A failure here ends only the setup, not the construction: the pane exists with an empty fee
    // type chooser.
    if (!LoadFeeTypes()) return;
    UpdateHeaderCheck();
}

void CViewExpenseList::LoadButtonImages() {
    const std::pair<CGdipButton*, int> images[] = {{&m_btnScanner, 414}, {&m_btnScanGun, 415}, {&m_btnManual, 417},
                                                   {&m_btnPicture, 413}, {&m_btnDelete, 404},  {&m_btnRecheck, 431}};
    for (const auto& [button, png] : images) button->LoadStdImage(png);
}

// The organisation's fee types fill the chooser; a failure says the
// service's reason and leaves the chooser empty.
bool CViewExpenseList::LoadFeeTypes() {
    QStringList feeTypes;
    QString message;
    if (g_ServiceClient.GetFeeType(g_AppConfig.InvoiceSetup.setId, feeTypes, message) < 0) {
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return false;
    }
    // Clearing first keeps a repeated load from listing the types twice.
    m_comboFeeType.clear();
    m_comboFeeType.addItems(feeTypes);
    return true;
}

// The work area places the pane in its splitter only after making it: the
// neighbours are known from the first show on.
void CViewExpenseList::TakeNeighbourPanes() {
    // Either pane may still be missing at this point; m_pFormPane staying null is the sign for
    // showEvent to try again.
    if (const CDlgExpenseWorkArea* area = WorkAreaOf(this); area != nullptr && area->m_pSplitterTitle != nullptr)
        m_pTitlePane = area->m_pSplitterTitle->GetPane(0, 0);
    m_pFormPane = FormPaneOf(this);
}

void CViewExpenseList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Retries at each show until the form pane is found. A missing title pane alone causes no
    // retry.
    if (m_pFormPane == nullptr) TakeNeighbourPanes();
}

QWidget* CViewExpenseList::Control(int id) const {
    // Searches direct children only, so an equal number used as a name deeper inside a child
    // control is not matched. An unknown id gives null.
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

CGdipButton* CViewExpenseList::Button(int id) const { return qobject_cast<CGdipButton*>(Control(id)); }

QComboBox* CViewExpenseList::ExamineCombo() const { return qobject_cast<QComboBox*>(Control(IDC_COMBO_EXAMINE)); }

// Replaces the shown form. The inputs are locked and the header check is set only after the rows
// exist, and a record without a user leaves early with the list hidden and no polling started.
void CViewExpenseList::ShowBill(const ReimburseBillInfo& bill, bool bPoll) {
    m_nEditRow = 0;
    m_bill = bill;
    // A picture still on its way belongs to the rows shown before.
    m_preview.Supersede();
    m_listInvoice.hide();
    if (m_bill.userName.isEmpty()) {
        ShowFormControls(false);
        m_pProcessView->LoadApprovalProcess(-1);
        m_pProcessView->hide();
        return;
    }
    m_pProcessView->LoadApprovalProcess(m_bill.bid);

    // Has to be read before the rows are deleted, which loses the scroll position.
    const int topRow = m_listInvoice.GetTopIndex();
    m_listInvoice.SetRedraw(false);
    m_listInvoice.DeleteAllItems();
    // as_const keeps the loop from detaching the shared invoice list, which would copy it.
    for (const InvoiceInfo& invoice : std::as_const(m_bill.invoices)) AddRow(invoice, true, 0);
    m_listInvoice.SetRedraw(true);
    m_listInvoice.show();
    ShowFormControls(true);
    // ShowFormControls has just shown this button along with the others, so hiding it must come
    // after.
    m_btnScanGun.hide();

    // Selecting row 0 would scroll to it: the rows shown before come back after.
    if (m_listInvoice.GetItemCount() > 0) {
        m_listInvoice.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_listInvoice.setFocus();
    }
    // The old position is restored only if that row still exists: with row 40 on top before and 12
    // rows now, the list stays at its first row.
    if (topRow < m_listInvoice.GetItemCount())
        m_listInvoice.scrollTo(m_listInvoice.model()->index(topRow, 0), QAbstractItemView::PositionAtTop);
    LayoutListAndTimeline();
    AutoSizeColumns();
    LockInputs(m_bill.reimbursementState != kNotSubmitted);
    // Without bPoll no timer is started, but one that is already running is not stopped here.
    if (bPoll) m_pTimers->SetTimer(kPollTimer, kPollMs);
    UpdateHeaderCheck();
}

// Leaves out the list, the timeline and the hidden check-all box; ShowBill handles the first two
// itself.
void CViewExpenseList::ShowFormControls(bool shown) {
    for (int id : {IDC_BTN_SCANNER, IDC_BTN_SCAN_GUN, IDC_BTN_MANUAL, IDC_BTN_PICTURE, IDC_BTN_RECHECK, IDC_BTN_DELETE,
                   IDC_STATIC_EXAMINE, IDC_COMBO_EXAMINE})
        Control(id)->setVisible(shown);
}

void CViewExpenseList::SetBillKeepRows(const ReimburseBillInfo& bill) {
    // The rows must be saved first, because assigning the record replaces its invoices too. QList
    // shares its data, so this copy is cheap.
    const QList<InvoiceInfo> listed = m_bill.invoices;
    m_bill = bill;
    m_bill.invoices = listed;
}

void CViewExpenseList::SetExamineFilter(int index) {
    ExamineCombo()->setCurrentIndex(index);
    m_nExamineFilter = index;
}

void CViewExpenseList::ClearIncompleteIds() {
    m_vecIncompleteIds.clear();
    m_vecIncompleteIds.squeeze();
}

void CViewExpenseList::LockInputs(bool bLock) {
    // The enabled state and the drawn look are separate settings of these buttons and have to
    // change together.
    for (CGdipButton* button : {&m_btnScanner, &m_btnScanGun, &m_btnManual, &m_btnPicture, &m_btnDelete, &m_btnRecheck}) {
        button->setEnabled(!bLock);
        button->SetEnabledLook(!bLock);
    }
    // Only unlocking touches the check-all box; locking leaves it as it was.
    if (!bLock) Control(IDC_CHECK_ALL)->setEnabled(true);
}

void CViewExpenseList::UpdateHeaderCheck() {
    const int rows = m_listInvoice.GetItemCount();
    // Starting from rows > 0 keeps the header unchecked for an empty list; the loop ends at the
    // first unchecked row.
    bool all = rows > 0;
    for (int row = 0; row < rows && all; ++row) all = m_listInvoice.GetCheck(row);
    m_listInvoice.SetHeaderCheck(all);
}

void CViewExpenseList::OnCheckAllClicked(bool checked) {
    for (int row = 0; row < m_listInvoice.GetItemCount(); ++row) m_listInvoice.SetCheck(row, checked);
}

// Ctrl+N and the accelerator keys stay in the pane (Ctrl+Enter and Ctrl+P
// go on to the form pane); Enter never reaches the list.
bool CViewExpenseList::PreTranslateMessage(const QKeyEvent& key, bool act) {
    // The result must be the same with and without act, so act guards only the effects: a call
    // that merely asks posts no shortcut and commits no edit.
    const auto toFormPane = [this, act](int shortcut) {
        if (act) PostShortcutToFormPane(this, shortcut);
    };
    if (SwallowFormAreaKey(key, m_hAccel, toFormPane)) return true;
    // Only Enter without modifiers is taken here, and it is taken even when no cell editor is
    // open.
    const bool enter = key.modifiers() == Qt::NoModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
    // Enter commits the cell editor as leaving it does.
    if (enter && act && m_editCell.isVisible()) OnEnKillfocusCellEdit();
    return enter;
}

void CViewExpenseList::customEvent(QEvent* event) {
    // The type test has to come first, since the cast below is valid only for posted messages;
    // other events go on to QWidget.
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_MYFORM_LIST_COLUMN_ORDER) OnListColumnOrder();
    if (message->message() == WM_SHOW_PROGRESS_DIALOG) OnShowProgressDialog();
    if (message->message() == WM_INVOICE_IMAGE_LOADED) OnInvoiceImageLoaded(message->wParam(), int(message->lParam()));
}

void CViewExpenseList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
