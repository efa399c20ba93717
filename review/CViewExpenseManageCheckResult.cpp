// The verdict pane's controls, what it shows for a form, its layout and keys.
#include "CViewExpenseManageCheckResult.h"

#include "ReviewKeyFilter.h"
#include "ReviewPanes.h"
#include "ReviewResources.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgExpenseMgrWorkArea.h>
#include <CFont.h>
#include <CSplitterWndEx.h>
#include <FormMessages.h>
#include <PostedMessage.h>

#include <QFontMetrics>
#include <QPalette>

namespace {

// Shows one reimbursement form with the controls its state calls for. The constructor creates and
// connects the controls, and the first show adds tooltip, images and columns and lays them out.
// SetBill then stores the form in m_form, from which visibility, fee list, pane heights and the
// verdict buttons follow; SetLocked narrows what can be used. Ctrl+Enter reaches OnPass by two
// ways, the key filter and a posted shortcut message.
constexpr int kPassed = 4;
// Its measured width serves all four captions, so the boxes beside them start at the same x.
const QString kMeasuredLabel = QStringLiteral("上次报销单驳回原因:");

}  // namespace

// The controls are members that also have this widget as Qt parent. They are destroyed before the
// QWidget base and leave its child list then, so they are not deleted twice.
CViewExpenseManageCheckResult::CViewExpenseManageCheckResult(QWidget* parent)
    : QWidget(parent), m_staticFee(this), m_listFee(this), m_editCell(this), m_staticFormReason(this),
      m_editFormReason(this), m_staticLastReason(this), m_staticLastReasonText(this), m_staticVoucher(this),
      m_editVoucher(this), m_btnSave(this), m_btnReject(this), m_btnPass(this) {
    EnsureReviewResources();
    setObjectName(QStringLiteral("CViewExpenseManageCheckResult"));
    CreateControls();
    m_pKeys = new ReviewKeyFilter(this, [this](ReviewKeyFilter::Key key) {
        if (key == ReviewKeyFilter::Key::CtrlEnter) OnPass();
    });
}

CViewExpenseManageCheckResult::~CViewExpenseManageCheckResult() = default;

void CViewExpenseManageCheckResult::CreateControls() {
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    // Without this a child widget does not fill itself with the palette's window colour, and the
    // white would not show.
    setAutoFillBackground(true);
    const std::pair<QWidget*, int> ids[] = {
        {&m_staticFee, IDC_STATIC_FEE},         {&m_listFee, IDC_LIST_FEE},
        {&m_editCell, IDC_EDIT_CELL},           {&m_staticFormReason, IDC_STATIC_FORM_REASON},
        {&m_editFormReason, IDC_EDIT_FORM_REASON}, {&m_staticLastReason, IDC_STATIC_LAST_REASON},
        {&m_staticLastReasonText, IDC_STATIC_LAST_REASON_TEXT}, {&m_staticVoucher, IDC_STATIC_VOUCHER},
        {&m_editVoucher, IDC_EDIT_VOUCHER},     {&m_btnSave, IDC_BTN_SAVE},
        {&m_btnReject, IDC_BTN_REJECT},         {&m_btnPass, IDC_BTN_PASS}};
    // The object name is the control number as text, such as "1289" for m_btnPass, so a control
    // can be looked up by its number.
    for (const auto& [control, id] : ids) control->setObjectName(QString::number(id));
    m_staticFee.setText(QStringLiteral("费用类型驳回："));
    m_staticFormReason.setText(QStringLiteral("报销单驳回原因："));
    m_staticLastReason.setText(QStringLiteral("上次报销单驳回原因："));
    m_staticVoucher.setText(QStringLiteral("报销单备注："));
    m_btnSave.setText(QStringLiteral("保存"));
    m_btnReject.setText(QStringLiteral("驳回"));
    m_btnPass.setText(QStringLiteral("通过"));
    CFont kai;
    // Truncated to whole units: a scale of 1.5 gives 22, not 22.5.
    kai.CreateFont(static_cast<int>(15 * g_AppUtility.GetScale()), 0, 0, QStringLiteral("楷体"), false, true);
    m_staticLastReasonText.setFont(kai.GetQFont());
    m_staticLastReasonText.setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_btnReject, &QAbstractButton::clicked, this, &CViewExpenseManageCheckResult::OnReject);
    connect(&m_btnPass, &QAbstractButton::clicked, this, &CViewExpenseManageCheckResult::OnPass);
    connect(&m_btnSave, &QAbstractButton::clicked, this, &CViewExpenseManageCheckResult::OnSaveVoucher);
    // textChanged also fires when code changes the text, so the setText and clear calls in SetBill
    // run these handlers too.
    connect(&m_editFormReason, &QLineEdit::textChanged, this, &CViewExpenseManageCheckResult::OnFormReasonChange);
    connect(&m_editVoucher, &QLineEdit::textChanged, this, &CViewExpenseManageCheckResult::OnVoucherChange);
    m_editCell.installEventFilter(this);
    connect(&m_listFee, &CListCtrlCl::NM_CLICK, this, &CViewExpenseManageCheckResult::OnFeeListClick);
}

// The work area makes its panes before any is shown: the first show is the
// framework's initial update.
void CViewExpenseManageCheckResult::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows must not come here again, or the list would get its columns a second time.
    if (!m_bInitialised) OnInitialUpdate();
}

void CViewExpenseManageCheckResult::OnInitialUpdate() {
    m_ToolTip.Create(this);
    m_ToolTip.Activate(true);
    m_ToolTip.AddTool(&m_btnPass, QStringLiteral("Ctrl + Enter"));
    m_editFormReason.setPlaceholderText(QStringLiteral("请输入驳回原因"));
    m_editCell.hide();
    m_btnSave.LoadStdImage(560);
    m_btnReject.LoadStdImage(580);
    m_btnPass.LoadStdImage(450);
    m_btnPass.LoadAltImage(520);
    m_feeTypes = g_AppConfig.FeeTypes;
    SetUpFeeList();
    m_bInitialised = true;
    // Resize events before this point were ignored, so the controls get their first geometry here,
    // ahead of fitting the columns.
    LayoutControls();
    m_listFee.FitColumnsToText(0);
}

void CViewExpenseManageCheckResult::SetUpFeeList() {
    m_listFee.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_listFee.SetScaledInvoiceListMetrics(g_AppUtility.GetScale());
    m_listFee.InsertColumn(kColumnName, QStringLiteral("费用类型"), LVCFMT_LEFT, 40);
    m_listFee.InsertColumn(kColumnReason, QStringLiteral("驳回原因"), LVCFMT_LEFT, 120);
    m_listFee.InsertColumn(kColumnHistory, QStringLiteral("历史驳回原因"), LVCFMT_LEFT, 120);
    m_listFee.InsertColumn(kColumnSum, QStringLiteral("费用总和"));
    m_listFee.InsertColumn(kColumnLimit, QStringLiteral("最大额度值"));
}

// SetBill does not reset these marks itself, so whoever loads another form has to call this as
// well.
void CViewExpenseManageCheckResult::ClearReviewMarks() {
    m_bBrowsed = false;
    m_bScanned = false;
}

void CViewExpenseManageCheckResult::SetBill(const ReimburseBillInfo& form, bool bResizePanes) {
    m_form = form;
    // m_form is assigned first because setText can run OnVoucherChange before it returns.
    m_editVoucher.setText(m_form.voucherNo);
    // An empty user name means no form: everything is hidden, and the panes and the verdict
    // buttons are left as they are.
    if (m_form.userName.isEmpty()) {
        ShowFormControls(false, false);
        return;
    }
    const bool passed = m_form.reimbursementState == kPassed;
    if (passed) {
        m_editFormReason.clear();
        m_listFee.DeleteAllItems();
    } else {
        // Read again for every form under review, so a changed configuration shows without
        // reopening the pane.
        m_feeTypes = g_AppConfig.FeeTypes;
    }
    ShowFormControls(true, passed);
    if (!passed) {
        FillFeeTypeList();
        // Fitted after filling, since the widths depend on the text in the rows.
        m_listFee.FitColumnsToText(0);
    }
    if (bResizePanes) ResizePanes(passed);
    UpdateVerdictButtons();
}

// The reasons for a form under review, the voucher number for a passed one;
// the verdict buttons for either.
void CViewExpenseManageCheckResult::ShowFormControls(bool withForm, bool passed) {
    const bool reasons = withForm && !passed;
    for (QWidget* control : std::initializer_list<QWidget*>{&m_staticFee, &m_staticFormReason, &m_staticLastReason,
                                                             &m_staticLastReasonText, &m_editFormReason, &m_listFee})
        control->setVisible(reasons);
    for (QWidget* control : std::initializer_list<QWidget*>{&m_staticVoucher, &m_editVoucher, &m_btnSave})
        control->setVisible(withForm && passed);
    m_btnReject.setVisible(withForm);
    m_btnPass.setVisible(withForm);
    if (!withForm) m_editCell.hide();
}

// A passed form needs room only for its voucher line and the buttons.
void CViewExpenseManageCheckResult::ResizePanes(bool passed) {
    CDlgExpenseMgrWorkArea* area = ReviewPanes(this).Area();
    // Outside a work area, or before its splitter exists, there is nothing to resize.
    if (area == nullptr || area->m_pSplitterTables == nullptr) return;
    const int height = area->height();
    const int buttonsHeight = static_cast<int>(4 * 1.5 * TextMetrics().height());
    // The two rows share 0.94 of the height. With a height of 1000 and text 20 high, a passed form
    // gets 820 and 120, any other 470 and 470.
    const int first = passed ? static_cast<int>(0.94 * height) - buttonsHeight : static_cast<int>(0.47 * height);
    const int second = passed ? buttonsHeight : static_cast<int>(0.47 * height);
    area->m_pSplitterTables->SetRowInfo(0, first, 0);
    area->m_pSplitterTables->SetRowInfo(1, second, 0);
    // SetRowInfo just records the heights; the panes move when the layout is recalculated.
    area->m_pSplitterTables->RecalcLayout();
}

void CViewExpenseManageCheckResult::SetLocked(bool bLocked) {
    for (QWidget* control : std::initializer_list<QWidget*>{&m_editFormReason, &m_listFee}) control->setEnabled(!bLocked);
    if (!bLocked) {
        m_btnPass.SetAltState(false);
        UpdateVerdictButtons();
        return;
    }
    // Unlocking does not bring the rows back; SetBill fills them again for a form that is not
    // passed.
    m_listFee.DeleteAllItems();
    SetButtonUsable(m_btnReject, false);
    m_btnPass.SetAltState(true);
    // Only a passed form can be acted on while locked: its verdict is undone.
    SetButtonUsable(m_btnPass, m_form.reimbursementState == kPassed);
}

void CViewExpenseManageCheckResult::SetButtonUsable(CGdipButton& button, bool usable) {
    // Being enabled decides whether clicks arrive, the look how the button is drawn; both change
    // together so that they cannot disagree.
    button.setEnabled(usable);
    button.SetEnabledLook(usable);
}

// The label text's height and width at the screen's resolution, the height
// with a tenth more.
QSize CViewExpenseManageCheckResult::TextMetrics() const {
    const QFontMetrics metrics(m_staticLastReason.font());
    // 96 dpi counts as 1. At 144 dpi a font height of 20 becomes 20 * 1.5 * 1.1 = 33.
    const double dpi = logicalDpiY() / 96.0;
    return {static_cast<int>(metrics.horizontalAdvance(kMeasuredLabel) * dpi),
            static_cast<int>(metrics.height() * dpi * 1.1)};
}

void CViewExpenseManageCheckResult::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_bInitialised) LayoutControls();
}

// Places all controls, hidden ones too. The voucher line and the fee list overlap, which works
// because ShowFormControls shows one or the other.
void CViewExpenseManageCheckResult::LayoutControls() {
    const QSize text = TextMetrics();
    const int h = text.height();
    const int w = text.width();
    // Buttons keep a 16 to 7 shape: for h = 20 the verdict buttons are 68 by 30 and the save
    // button 54 by 24.
    const int bw = static_cast<int>(1.5 * h * 16 / 7);
    const int bh = static_cast<int>(1.5 * h);
    const int sw = static_cast<int>(1.2 * h * 16 / 7);
    const int sh = static_cast<int>(1.2 * h);
    const QRect r = rect().adjusted(10, 10, -10, -10);
    // The lower edge of the space still free. Each block from the bottom up takes its height plus
    // a gap of 5, so their order matters: with h = 20, 400 goes to 365, 340 and 315, where the
    // list ends.
    int rBottom = r.top() + r.height();
    // QRect::right() is one less than left plus width, so the edge is computed from the width.
    const int right = r.left() + r.width();
    m_btnPass.setGeometry(right - bw, rBottom - bh, bw, bh);
    m_btnReject.setGeometry(right - 2 * bw - 5, rBottom - bh, bw, bh);
    rBottom -= bh + 5;
    m_staticVoucher.setGeometry(r.left(), r.top() + h, w, h);
    m_editVoucher.setGeometry(r.left() + w, r.top() + h, r.width() - w - sw - 10, h);
    // Centred on the voucher line: for h = 20 the line spans 20 to 40 and the button 18 to 42.
    m_btnSave.setGeometry(right - sw, r.top() + static_cast<int>(0.9 * h), sw, sh);
    m_staticLastReason.setGeometry(r.left(), rBottom - h, w, h);
    m_staticLastReasonText.setGeometry(r.left() + w, rBottom - h, r.width() - w, h);
    rBottom -= h + 5;
    m_staticFormReason.setGeometry(r.left(), rBottom - h, w, h);
    m_editFormReason.setGeometry(r.left() + w, rBottom - h, r.width() - w, h);
    rBottom -= h + 5;
    m_staticFee.setGeometry(r.left(), r.top(), w, h);
    // In a very low pane the remaining height would be negative; the list then gets 0.
    m_listFee.setGeometry(r.left() + w, r.top(), r.width() - w, std::max(0, rBottom - r.top()));
}

void CViewExpenseManageCheckResult::customEvent(QEvent* event) {
    // Posted messages arrive as Qt custom events; other event types go to the base class.
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_FORM_SHORTCUT) OnFormShortcut(message->wParam(), message->lParam());
}

bool CViewExpenseManageCheckResult::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the cell editor ends the edit. The event is passed on, so the editor still handles
    // its own loss of focus.
    if (watched == &m_editCell && event->type() == QEvent::FocusOut) OnReasonEditKillFocus();
    return QWidget::eventFilter(watched, event);
}

long CViewExpenseManageCheckResult::OnFormShortcut(quintptr wParam, qintptr lParam) {
    if (wParam == kShortcutCtrl && lParam == kShortcutEnter) OnPass();
    return 0;
}
