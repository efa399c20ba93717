/*
 * Shows one reimbursement form on two tab pages, together with the invoice picture, the auditor's
 * feedback and the submit, print and push buttons. ShowBill is the way in: it stores the form and
 * its invoices, shows or hides the controls, and refills the pages only if InvoicesChanged finds a
 * difference or the caller forces it. The buttons then follow the form's state and the feedback
 * its errorInfo. Shortcut keys come in through PreTranslateMessage or as a posted
 * WM_FORM_SHORTCUT; both ways end in OnFormShortcut.
 */
#include "CViewExpenseShowTable.h"

#include "FormResources.h"

#include "FormAreaKeys.h"

#include <AcceleratorTable.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CFont.h>
#include <CJsonParser.h>
#include <CPageBillInputShowImage.h>
#include <CPageBillinputReimDetail.h>
#include <CPageBillinputReimMain.h>
#include <CRawImage.h>
#include <CTabCtrl.h>
#include <FormMessages.h>
#include <Globals.h>
#include <PaneKeys.h>
#include <PostedMessage.h>
#include <ToolbarMarks.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>

namespace {

// The captions also identify the pages: OnTcnSelchangeTab compares the selected tab's text with
// kFormTab, so tab and comparison must share this constant.
const QString kFormTab = QStringLiteral("报销单表");
const QString kDetailTab = QStringLiteral("报销明细表");

// Compares line by line in order, so two swapped lines that are not equal count as a difference.
// The size test comes first and keeps b[i] within range.
bool TravelLinesDiffer(const QList<TravelItem>& a, const QList<TravelItem>& b) {
    if (a.size() != b.size()) return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const TravelItem& x = a[i];
        const TravelItem& y = b[i];
        if (x.invId != y.invId || x.invCount != y.invCount || x.amount != y.amount || x.leaveDate != y.leaveDate ||
            x.from != y.from || x.arriveDate != y.arriveDate || x.to != y.to || x.vehicle != y.vehicle)
            return true;
    }
    return false;
}

// Only the values are compared, position by position; a field whose key alone changed does not
// count.
bool FieldValuesDiffer(const QList<FieldItem>& a, const QList<FieldItem>& b) {
    if (a.size() != b.size()) return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].value != b[i].value) return true;
    return false;
}

// An entry of the shown invoice's custom values that the new one lacks.
bool CustomValueLost(const QMap<QString, QString>& shown, const QMap<QString, QString>& next) {
    for (auto entry = shown.cbegin(); entry != shown.cend(); ++entry) {
        const auto found = next.constFind(entry.key());
        // A changed value counts like a missing one. Entries that only the new map has go
        // unnoticed: shown {a: 1} against next {a: 1, b: 2} gives false.
        if (found == next.cend() || found.value() != entry.value()) return true;
    }
    return false;
}

}  // namespace

// The order is fixed: OnInitialUpdate puts the pages into m_tabBill and adds tool tips to the
// buttons, which CreateControls has to set up first.
CViewExpenseShowTable::CViewExpenseShowTable(QWidget* parent) : QWidget(parent) {
    EnsureFormResources();
    setObjectName(QString::number(IDD));
    CreateControls();
    OnInitialUpdate();
}

CViewExpenseShowTable::~CViewExpenseShowTable() { delete m_pPrintImage; }

void CViewExpenseShowTable::CreateControls() {
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    CDC screen;
    CFont info;
    // CreatePointFont counts in tenths of a point, so 90 is a 9 point font.
    info.CreatePointFont(90, QStringLiteral("宋体"), &screen);
    m_fontInfo = info.GetQFont();

    m_tabBill = new CTabCtrl(this);
    m_tabBill->setObjectName(QString::number(IDC_TAB_BILL));
    // The captions use the whole of the fixed tab size.
    m_tabBill->TabBar().setFont(m_fontInfo);
    m_tabBill->TabBar().setElideMode(Qt::ElideNone);
    m_tabBill->TabBar().setStyleSheet(QStringLiteral("QTabBar::tab { padding: 0px; }"));
    const std::pair<CGdipButton*, int> buttons[] = {
        {&m_btnSubmit, IDC_BTN_SUBMIT}, {&m_btnPrint, IDC_BTN_PRINT}, {&m_btnPush, IDC_BTN_PUSH}};
    for (const auto& [button, id] : buttons) {
        // The buttons are members of this object, not heap objects. They are destroyed before the
        // QWidget base and leave its child list then, so the parent does not delete them a second
        // time.
        button->setParent(this);
        button->setObjectName(QString::number(id));
    }
    m_btnSubmit.setText(QStringLiteral("提交"));
    m_btnPrint.setText(QStringLiteral("打印"));
    m_btnPush.setText(QStringLiteral("推送"));

    // The auditor's name and the feedback: red on a light grey, the labels
    // on white, all in the small Song face.
    QPalette labels = white;
    QPalette edits = palette();
    // All three groups are set because the auditor's edit is disabled below and would otherwise be
    // drawn in the Disabled group's own colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        edits.setColor(group, QPalette::Text, QColor(255, 0, 0));
        edits.setColor(group, QPalette::Base, QColor(250, 250, 250));
    }
    m_staticCheckMan = new QLabel(QStringLiteral("审核人："), this);
    m_staticCheckMan->setObjectName(QString::number(IDC_STATIC_CHECKMAN));
    m_staticCheckInfo = new QLabel(QStringLiteral("审核信息反馈:"), this);
    m_staticCheckInfo->setObjectName(QString::number(IDC_STATIC_CHECKINFO));
    m_editCheckMan = new QLineEdit(this);
    m_editCheckMan->setObjectName(QString::number(IDC_EDIT_CHECKMAN));
    m_editCheckMan->setReadOnly(true);
    m_editCheckMan->setEnabled(false);
    m_editCheckInfo = new QPlainTextEdit(this);
    m_editCheckInfo->setObjectName(QString::number(IDC_EDIT_CHECKINFO));
    // Read-only but left enabled, unlike the auditor's edit, so that long feedback can still be
    // scrolled.
    m_editCheckInfo->setReadOnly(true);
    for (QLabel* label : {m_staticCheckMan, m_staticCheckInfo}) {
        label->setPalette(labels);
        label->setFont(m_fontInfo);
        // Comes after setFont, as the size hint depends on the font.
        label->resize(label->sizeHint());
    }
    for (QWidget* edit : std::initializer_list<QWidget*>{m_editCheckMan, m_editCheckInfo}) {
        edit->setPalette(edits);
        edit->setFont(m_fontInfo);
    }
}

void CViewExpenseShowTable::OnInitialUpdate() {
    m_hAccel = AcceleratorTable::Load(531);
    m_ToolTip.Create(this);
    m_ToolTip.Activate(true);
    m_ToolTip.AddTool(&m_btnSubmit, QStringLiteral("Ctrl + Enter"));
    m_ToolTip.AddTool(&m_btnPrint, QStringLiteral("Ctrl + P"));
    m_pageImage = new CPageBillInputShowImage(this);
    m_tabBill->InsertItem(0, kFormTab);
    m_tabBill->InsertItem(1, kDetailTab);
    m_pageMain = new CPageBillinputReimMain(m_tabBill);
    m_pageDetail = new CPageBillinputReimDetail(m_tabBill);
    m_pageMain->SetShortcutTarget(this);
    m_pageDetail->SetShortcutTarget(this);
    m_pageDetail->SetBill(m_bill);
    m_pageDetail->SetColumns(g_AppConfig.ExtendColumns);
    LayoutControls();
    m_pageImage->SetImage(QString(), 0, QPoint(), 1.0);
    // Both buttons stay off until SetButtonsByState meets a known state. setEnabled and
    // SetEnabledLook are set as a pair here and there, so that behaviour and look agree.
    m_btnPrint.setEnabled(false);
    m_btnSubmit.setEnabled(false);
    m_btnSubmit.LoadStdImage(430);
    m_btnSubmit.LoadAltImage(434);
    m_btnPrint.LoadStdImage(425);
    m_btnPush.LoadStdImage(551);
    m_btnPrint.SetEnabledLook(false);
    m_btnSubmit.SetEnabledLook(false);
    m_btnSubmit.SetAltState(false);
    m_tabBill->SetCurSel(0);
    // The pages are shown and hidden by hand, since OnTcnSelchangeTab is connected only below and
    // does not hear of SetCurSel(0).
    m_pageMain->show();
    m_pageDetail->hide();
    connect(m_tabBill, &CTabCtrl::SelChange, this, &CViewExpenseShowTable::OnTcnSelchangeTab);
    connect(&m_btnSubmit, &QAbstractButton::clicked, this, &CViewExpenseShowTable::OnBnClickedSubmit);
    connect(&m_btnPrint, &QAbstractButton::clicked, this, &CViewExpenseShowTable::OnBnClickedPrint);
    connect(&m_btnPush, &QAbstractButton::clicked, this, &CViewExpenseShowTable::OnBnClickedPush);
    new PaneKeys(this, [this](const QKeyEvent& key, bool act) { return PreTranslateMessage(key, act); });
}

// Compares the invoices by position and only in the members named here. A new reimbursementState
// or errorInfo of the form itself does not count as a change, so a caller that needs those shown
// has to pass forcing to ShowBill.
bool CViewExpenseShowTable::InvoicesChanged(const ReimburseBillInfo& shown, const ReimburseBillInfo& next) {
    if (shown.invoices.size() != next.invoices.size()) return true;
    for (qsizetype i = 0; i < shown.invoices.size(); ++i) {
        const InvoiceInfo& a = shown.invoices[i];
        const InvoiceInfo& b = next.invoices[i];
        if (a.examineState != b.examineState || a.cause != b.cause || a.trueAmount != b.trueAmount ||
            a.costType != b.costType || FieldValuesDiffer(a.fields, b.fields) ||
            TravelLinesDiffer(a.allopatry, b.allopatry) || CustomValueLost(a.mome, b.mome))
            return true;
    }
    return false;
}

void CViewExpenseShowTable::ShowBill(const ReimburseBillInfo& bill, const QList<InvoiceInfo>& allInvoices,
                                     bool forcing) {
    LayoutControls();
    // Has to stand before the assignment to m_bill; afterwards the form would be compared with
    // itself.
    const bool changed = InvoicesChanged(m_bill, bill) || forcing;
    m_bill = bill;
    m_vecAllInvoices = allInvoices;
    // An empty userName stands for "no form": the controls are hidden and the method returns
    // before it touches the pages.
    const bool withForm = !m_bill.userName.isEmpty();
    for (QWidget* control : std::initializer_list<QWidget*>{m_tabBill, &m_btnSubmit, &m_btnPrint, m_pageImage})
        control->setVisible(withForm);
    // With any other m_nApprovalProcess the feedback controls keep the visibility they had.
    if (g_AppUtility.m_nApprovalProcess == 0) SetFeedbackShown(withForm);
    m_btnPush.setVisible(withForm && g_AppConfig.PushSetup.openPush != 0);
    m_bShowView = withForm;
    update();
    if (!withForm) return;
    // Done before the test of changed, so a form without invoices loses the old picture even if
    // nothing else is refilled.
    if (m_bill.invoices.isEmpty()) m_pageImage->SetImage(QString(), 0, QPoint(), 1.0);
    // From here on the work is only for changed or forced forms; m_bill and m_vecAllInvoices are
    // already the new ones in either case.
    if (!changed) return;
    m_pageDetail->SetBill(m_bill);
    m_pageDetail->SetColumns(g_AppConfig.ExtendColumns);
    m_pageMain->SetBill(m_bill);
    SetButtonsByState(m_bill.reimbursementState);
    ShowRejectReasons(m_bill.errorInfo, m_bill.operatorName);
}

// Passes copies, because ShowBill takes references and assigns to the very members they would
// refer to. Forcing is needed, as a form compared with itself shows no change.
void CViewExpenseShowTable::ShowBillAgain() {
    const ReimburseBillInfo bill = m_bill;
    const QList<InvoiceInfo> invoices = m_vecAllInvoices;
    ShowBill(bill, invoices, true);
}

// State 1 gives an enabled 提交; states 2 and 3 an enabled 编辑 with the alternative image; state 4
// the same caption, but disabled. Printing is open in all four. Any other state, such as 0, shows
// 提交 with both buttons disabled.
void CViewExpenseShowTable::SetButtonsByState(int reimbursementState) {
    const bool known = reimbursementState >= 1 && reimbursementState <= 4;
    const bool submittable = known && reimbursementState != 4;
    m_btnSubmit.setText(known && reimbursementState != 1 ? QStringLiteral("编辑") : QStringLiteral("提交"));
    m_btnSubmit.setEnabled(submittable);
    m_btnSubmit.SetEnabledLook(submittable);
    m_btnPrint.setEnabled(known);
    m_btnPrint.SetEnabledLook(known);
    m_btnSubmit.SetAltState(known && reimbursementState != 1);
}

void CViewExpenseShowTable::ShowRejectReasons(const QString& errorInfo, const QString& auditor) {
    QString strEditRejectInfoReimb;
    QString strEditRejectInfoFee;
    CJsonParser objJsonParsing;
    // The parser is fed GBK bytes, which is why the member names are turned back from GBK below.
    // Empty or unparsable errorInfo leaves both texts empty, and the edit is then cleared of the
    // previous form's reasons.
    if (!errorInfo.isEmpty() && objJsonParsing.Parse(CAppUtility::CStringToGbkString(errorInfo))) {
        strEditRejectInfoReimb = QStringLiteral("报销单驳回原因:") + objJsonParsing.GetString("bill") + QStringLiteral("\r\n");
        strEditRejectInfoFee = QStringLiteral("\r\n费用额度驳回原因:\r\n");
        const Json::Value objJsonFee = objJsonParsing.GetValue("fee");
        // getMemberNames may be asked only of an object or null, so a fee of another type is
        // passed over and just its heading remains. A fee of {"A": "B"} adds the line A:B.
        if (objJsonFee.isObject()) {
            for (const std::string& name : objJsonFee.getMemberNames()) {
                strEditRejectInfoFee += CAppUtility::GbkStringToCString(QByteArray::fromStdString(name)) +
                                        QLatin1Char(':') + JsonValueToCString(objJsonFee[name]) + QStringLiteral("\r\n");
            }
        }
        strEditRejectInfoFee += QStringLiteral("\r\n");
    }
    SetEditTextWithScroll(m_editCheckInfo, IDC_EDIT_CHECKINFO, strEditRejectInfoReimb + strEditRejectInfoFee);
    m_editCheckMan->setText(auditor);
}

// The edit keeps the text as given; the scroll bar shows only when its lines
// do not fit.
void CViewExpenseShowTable::SetEditTextWithScroll(QPlainTextEdit* edit, int, const QString& text) {
    // A font height of 17 counts as 15.5 per line, so a viewport 100 high holds 6 lines and a
    // seventh brings the scroll bar. The test for a positive height avoids a division by zero.
    const double lineHeight = QFontMetrics(edit->font()).height() - 1.5;
    const int visibleLines = lineHeight > 0 ? static_cast<int>(edit->viewport()->height() / lineHeight) : 0;
    // The document turns \r\n into its own line breaks, so the text as given is kept in this
    // property.
    edit->setProperty("windowText", text);
    edit->setPlainText(text);
    edit->setVerticalScrollBarPolicy(edit->document()->lineCount() > visibleLines ? Qt::ScrollBarAlwaysOn
                                                                                   : Qt::ScrollBarAlwaysOff);
}

void CViewExpenseShowTable::SetFeedbackShown(bool shown) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_staticCheckMan, m_staticCheckInfo, m_editCheckMan,
                                                            m_editCheckInfo})
        control->setVisible(shown);
}

// The :: is needed: without it the name would find this member, which takes no argument, and not
// the free function.
void CViewExpenseShowTable::RefreshToolbarMarks() { ::RefreshToolbarMarks(*this); }

// Calls the click handlers directly instead of clicking the buttons. The result is 0 whether or
// not a shortcut matched.
long CViewExpenseShowTable::OnFormShortcut(quintptr wParam, qintptr lParam) {
    if (wParam != kShortcutCtrl) return 0;
    if (lParam == kShortcutPrint) OnBnClickedPrint();
    if (lParam == kShortcutEnter) OnBnClickedSubmit();
    return 0;
}

void CViewExpenseShowTable::customEvent(QEvent* event) {
    // The type has to be tested before the static_cast below, which checks nothing itself.
    if (event->type() != CPostedMessageEvent::EventType()) return;
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_FORM_SHORTCUT) OnFormShortcut(message->wParam(), message->lParam());
}

void CViewExpenseShowTable::OnTcnSelchangeTab() {
    const QString strTabName = m_tabBill->GetItemText(m_tabBill->GetCurSel());
    const bool formPage = strTabName == kFormTab;
    m_pageMain->setVisible(formPage);
    // Whatever caption is not kFormTab shows the detail page, so one of the two pages is always
    // the chosen one.
    m_pageDetail->setVisible(!formPage);
}

// With act false a matching shortcut runs nothing, while the result still comes from
// SwallowFormAreaKey; a caller can thus ask about a key without setting off a print or submit.
bool CViewExpenseShowTable::PreTranslateMessage(const QKeyEvent& key, bool act) {
    return SwallowFormAreaKey(key, m_hAccel, [this, act](int shortcut) {
        if (act) OnFormShortcut(kShortcutCtrl, shortcut);
    });
}
