/*
 * Builds and lays out the modeless review dialog, fills it with the invoice it is handed and steps
 * through the rows of the review list. The constructor creates and connects the controls before
 * OnInitDialog sizes them, so that layout and pictures find them in place. ShowInvoice replaces
 * the dialog's own copy of the invoice. Paging does not load an invoice itself: it finds the
 * current row by invoice id and moves the list's selection. The text of the reason field decides
 * which verdict button is enabled and what Enter does.
 */
#include "CDlgExpenseManageInvoiceReject.h"

#include "CViewExpenseManageList.h"

#include <GdiFont.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

CDlgExpenseManageInvoiceReject::CDlgExpenseManageInvoiceReject(QWidget* pOwner)
    : ReviewInvoiceWindow(pOwner, Kind::Review, IdsOf<CDlgExpenseManageInvoiceReject>(), [this] { OnStnClickedIgnore(); }) {
    setObjectName(QStringLiteral("CDlgExpenseManageInvoiceReject"));
    setModal(false);
    CreateControls();
    ConnectCommands();
    // The dialog is the receiver, so the connection to the application object ends when the dialog
    // is destroyed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CDlgExpenseManageInvoiceReject::StayOnTopWhile);
    OnInitDialog();
}

// On top of the program's windows while the program is active, not of the
// others' after it (window systems may ignore both).
void CDlgExpenseManageInvoiceReject::StayOnTopWhile(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    // Changing a window flag makes Qt hide the window, so a state that already matches must return
    // here or the dialog would flicker.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == active) return;
    // Read before the flag changes, since the change itself hides the window. A dialog the
    // reviewer has closed stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, active);
    if (shown) show();
}

// The controls are members, not heap objects. They are destroyed before the QWidget base and leave
// its child list then, so the parent does not delete them a second time. Object names are the
// numeric ids, "1294" for the reject button.
void CDlgExpenseManageInvoiceReject::CreateControls() {
    const std::pair<QWidget*, int> controls[] = {
        {&m_staticOldReason, IDC_STATIC_OLD_REASON}, {&m_editOldReason, IDC_EDIT_OLD_REASON},
        {&m_staticReason, IDC_STATIC_REASON},       {&m_editReason, IDC_EDIT_REASON},
    };
    for (const auto& [control, id] : controls) {
        control->setParent(this);
        control->setObjectName(QString::number(id));
    }
    const std::pair<CGdipButton*, std::pair<int, const char*>> buttons[] = {
        {&m_btnSaveAs, {IDC_BTN_SAVE_AS, "另存为"}}, {&m_btnPrint, {IDC_BTN_PRINT, "打印"}},
        {&m_btnReject, {IDC_BTN_REJECT, "驳回"}},    {&m_btnPass, {IDC_BTN_PASS, "通过"}},
    };
    for (const auto& [button, idAndCaption] : buttons) {
        button->setParent(this);
        button->setObjectName(QString::number(idAndCaption.first));
        button->setText(Text(idAndCaption.second));
    }
    m_staticOldReason.setText(Text("上次驳回原因:"));
    m_staticReason.setText(Text("本次驳回原因:"));
    m_editOldReason.setEnabled(false);
}

void CDlgExpenseManageInvoiceReject::ConnectCommands() {
    using Dialog = CDlgExpenseManageInvoiceReject;
    const std::pair<CGdipButton*, void (Dialog::*)()> commands[] = {
        {&m_btnSaveAs, &Dialog::OnBnClickedSaveAs}, {&m_btnPrint, &Dialog::OnBnClickedPrint},
        {&m_btnReject, &Dialog::OnBnClickedReject}, {&m_btnPass, &Dialog::OnBnClickedPass},
    };
    for (const auto& [button, command] : commands) connect(button, &QAbstractButton::clicked, this, command);
    // textChanged also fires when the program sets the text, so loading an invoice with a stored
    // reason switches the buttons too.
    connect(&m_editReason, &QLineEdit::textChanged, this, &Dialog::OnEnChangeReason);
}

void CDlgExpenseManageInvoiceReject::OnInitDialog() {
    AddKeyHints();
    SizeAndLayout();
    SetUpTabs();
    LoadButtonPictures();
    ShowTemporaryOriginal();
    // The reason field is still empty here, which leaves the pass button enabled and able to take
    // the focus.
    UpdateVerdictButtons();
    m_btnPass.setFocus();
}

void CDlgExpenseManageInvoiceReject::AddKeyHints() {
    ReviewInvoiceWindow::AddKeyHints(5000);
    m_tipKeys.AddTool(&m_btnPass, QStringLiteral("Enter"));
    m_tipKeys.AddTool(&m_btnReject, Text("请输入驳回原因"));
}

void CDlgExpenseManageInvoiceReject::SizeAndLayout() {
    const QRect client = SizeDialog();
    // The font comes before the layout because LayoutControls measures the label width with it.
    CreateReasonFont();
    LayoutControls(client);
}

void CDlgExpenseManageInvoiceReject::CreateReasonFont() {
    m_fontReason = MakeGdiFont(Text("宋体"), static_cast<int>(0.25 * FontUnit()));
    for (QWidget* control : std::initializer_list<QWidget*>{&m_staticOldReason, &m_staticReason, &m_editOldReason,
                                                            &m_editReason})
        control->setFont(m_fontReason);
}

// Below the pictures the two reason rows and the commands.
void CDlgExpenseManageInvoiceReject::LayoutControls(const QRect& client) {
    // The two reason rows share the height of one command row. With a row of 60 and a bottom edge
    // at 900, half is 30: the old reason sits at y 840 and the current one at 870, each 28 high to
    // leave a gap.
    const int row = PlaceViewArea(client);
    const int x = PlaceCommandRow(client, row,
                                  {{&m_btnExit, true},
                                   {&m_btnSaveAs, false},
                                   {&m_btnPrint, false},
                                   {&m_btnNextPage, false},
                                   {&m_btnPrevPage, false},
                                   {&m_btnPass, true},
                                   {&m_btnReject, true}});
    // The measured text has as many characters as either caption, so one width serves both labels
    // and the edit fields line up.
    const int labelWidth = QFontMetrics(m_fontReason).horizontalAdvance(Text("历史驳回原因:"));
    const int half = row / 2;
    const int left = client.x(), bottom = client.y() + client.height();
    const std::pair<QLabel*, QLineEdit*> reasons[] = {{&m_staticOldReason, &m_editOldReason},
                                                      {&m_staticReason, &m_editReason}};
    for (int r = 0; r < 2; ++r) {
        const int y = bottom - row + r * half;
        reasons[r].first->setGeometry(left, y, labelWidth, half - 2);
        // The field ends 8 pixels before x, the value PlaceCommandRow returned. With left 0, a
        // label of 100 and x at 600 it is 492 wide.
        reasons[r].second->setGeometry(left + labelWidth, y, x - left - labelWidth - 8, half - 2);
    }
}

void CDlgExpenseManageInvoiceReject::LoadButtonPictures() {
    ReviewInvoiceWindow::LoadButtonPictures();
    const std::pair<CGdipButton*, int> pictures[] = {
        {&m_btnPass, 450}, {&m_btnReject, 451}, {&m_btnPrint, 484}, {&m_btnSaveAs, 522}};
    for (const auto& [button, png] : pictures) button->LoadStdImage(png);
}

void CDlgExpenseManageInvoiceReject::ShowInvoice(InvoiceInfo invoice, int nPosition, int nCount,
                                                 QList<InvoiceInfo> formInvoices) {
    // The copy is replaced first because EnablePaging looks up the list row by the id in
    // m_invoice.
    m_invoice = std::move(invoice);
    EnablePaging();
    m_editOldReason.setText(m_invoice.rejectInfoOld);
    // An invoice rejected earlier comes back with its reason in the field, so it opens with reject
    // enabled and pass disabled.
    m_editReason.setText(m_invoice.rejectInfo);
    m_editReason.setPlaceholderText(Text("输入当前驳回原因。。。"));
    ShowInvoiceOf(formInvoices, nPosition, nCount);
    UpdateVerdictButtons();
    setFocus();
}

// An invoice not among the list's rows leaves the paging buttons as they are.
void CDlgExpenseManageInvoiceReject::EnablePaging() {
    const CViewExpenseManageList* list = List();
    const int row = ListRowOf(m_invoice.id);
    if (list == nullptr || row < 0) return;
    EnablePagingAt(row, static_cast<int>(list->m_bill.invoices.size()));
}

void CDlgExpenseManageInvoiceReject::StepInvoice(int step) {
    CViewExpenseManageList* list = List();
    const int row = ListRowOf(m_invoice.id);
    if (list == nullptr || row < 0) return;
    const int target = row + step;
    // A step past either end is dropped. With three invoices and row 2 selected, a step of 1 gives
    // target 3 and the selection stays.
    if (target >= 0 && target < list->m_bill.invoices.size())
        list->m_list.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pictureTabs.UpdateViewButtons();
}

void CDlgExpenseManageInvoiceReject::OnBnClickedExit() {
    // The window is hidden rather than destroyed, so it can be shown again for another row.
    hide();
    CViewExpenseManageList* list = List();
    if (list == nullptr) return;
    list->m_bReviewDlgShown = false;
    if (m_bWarningIgnored) list->RefreshReviewTree();
}

void CDlgExpenseManageInvoiceReject::OnEnterKey() {
    const bool reject = !m_btnReject.IsDisabledLook();
    // The verdict is queued so that it runs after the key event has returned; its message box or
    // the change to another invoice then does not nest inside the key handling.
    QMetaObject::invokeMethod(this, reject ? &CDlgExpenseManageInvoiceReject::OnBnClickedReject
                                           : &CDlgExpenseManageInvoiceReject::OnBnClickedPass,
                              Qt::QueuedConnection);
}

void CDlgExpenseManageInvoiceReject::mousePressEvent(QMouseEvent* event) {
    // Pressing the left button on the dialog's own surface drags the window. The native handle is
    // null until the window has been created.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}
