/*
 * Builds the ledger view's controls, connects their signals and turns keys into the same commands
 * as the buttons. The constructor creates and connects the controls, and OnInitialUpdate later
 * lays them out, fills them and loads the first page and the time tree. Controls are found again
 * through GetDlgItem by their id, which is stored as the object name. Key events reach eventFilter
 * from the application, pass to PreTranslateMessage and end in TranslateAccelerator or OnEnterKey,
 * which call the click handlers directly. Messages posted to the view arrive separately, in
 * customEvent.
 */
#include "CViewBillManage.h"

#include <AcceleratorTable.h>
#include <CAppConfig.h>
#include <CDateTimeCtrlEX.h>
#include <CHeaderCtrlCl.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

// The view's own pictures are compiled into this static library; naming the
// initialiser keeps the linker from dropping them.
static void EnsureLedgerResources() {
    static const bool registered = [] {
        // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside
        // the anonymous one below. The static variable makes the registration run once, however
        // many views are created.
        Q_INIT_RESOURCE(ledger);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Edits paint their background with the Base role and labels with Window, so both are set, as are
// both text roles. A plain label paints no background of its own, hence the auto-fill.
void SetWhite(QWidget* control, const QBrush& brush) {
    QPalette palette = control->palette();
    palette.setBrush(QPalette::Base, brush);
    palette.setBrush(QPalette::Window, brush);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

template <typename Control>
Control* Child(QWidget* parent, int id) {
    // The decimal id as object name is the key that GetDlgItem looks up, and it searches direct
    // children only, so `parent` must be the view itself. The parent also owns the control and
    // deletes it.
    auto* control = new Control(parent);
    control->setObjectName(QString::number(id));
    return control;
}

}  // namespace

// The controls must exist before ConnectNotifications, which looks some of them up by id and would
// connect null pointers otherwise. The filter goes in last, so it sees no event while the controls
// are still being built.
CViewBillManage::CViewBillManage(QWidget* parent) : QWidget(parent) {
    EnsureLedgerResources();
    setObjectName(QStringLiteral("CViewBillManage"));
    CreateDialogControls();
    ConnectNotifications();
    qApp->installEventFilter(this);
}

CViewBillManage::~CViewBillManage() {
    // Removed first, so that no application event enters eventFilter while the editors and members
    // are being torn down.
    qApp->removeEventFilter(this);
    DestroyCustomEditors();
}

// One table serves both creation and picture loading: CreateDialogControls uses the id and
// caption, LoadButtonImages the picture number. It is not static because it points to the members
// of this view.
QList<CViewBillManage::PictureButton> CViewBillManage::PictureButtons() {
    return {{&m_btnExport, IDC_BTN_EXPORT, "导   出", 426}, {&m_btnPrint, IDC_BTN_PRINT, "打   印", 425},
            {&m_btnFirst, IDC_BTN_FIRST, "首  页", 424},   {&m_btnPrev, IDC_BTN_PREV, "上一页", 422},
            {&m_btnNext, IDC_BTN_NEXT, "下一页", 423},     {&m_btnLast, IDC_BTN_LAST, "尾 页", 421},
            {&m_btnQuery, IDC_BTN_QUERY, "查询", 433},     {&m_btnReset, IDC_BTN_RESET, "重置", 432},
            {&m_btnRecheck, IDC_BTN_REVERIFY, "重新审核", 431}, {&m_btnDelete, IDC_BTN_DELETE, "删除", 404},
            {&m_btnPush, IDC_BTN_PUSH, "推送", 551}};
}

// What dialog template 315 holds: every control at its id, placed later by
// the layout.
void CViewBillManage::CreateDialogControls() {
    for (const PictureButton& picture : PictureButtons()) {
        // The buttons are members, yet need the view as parent to be found by GetDlgItem. This
        // does not delete them twice: members are destroyed before the QWidget base, and each
        // leaves its parent's child list on destruction, before the base deletes the remaining
        // children.
        picture.button->setParent(this);
        picture.button->setObjectName(QString::number(picture.id));
        picture.button->setText(Text(picture.caption));
    }
    CreateFilterControls();
    CreateListControls();
}

void CViewBillManage::CreateFilterControls() {
    const std::pair<int, const char*> labels[] = {
        {IDC_STATIC_CODE, "发票代码:"},        {IDC_STATIC_NUMBER, "发票号码:"},   {IDC_STATIC_INPUT_WAY, "录入方式:"},
        {IDC_STATIC_INPUTER, "录 入 人:"},     {IDC_STATIC_INVOICE_TYPE, "发票类型:"}, {IDC_STATIC_BILL_KIND, "业务类型:"},
        {IDC_STATIC_SELLER, "销方名称:"},      {IDC_STATIC_BUYER, "购方名称:"},    {IDC_STATIC_GOODS, "货物名称:"},
        {IDC_STATIC_RECHECK, "重    审:"},     {IDC_STATIC_AMOUNT, "金    额:"},   {IDC_STATIC_BILLING_DATE, "开票日期:"},
        {IDC_STATIC_BUY_SALE, "进 销 项:"},    {IDC_STATIC_AMOUNT_DASH, "—"},      {IDC_STATIC_DATE_DASH, "—"},
        {IDC_STATIC_CUSTOM_COLON, ":"}};
    for (const auto& [id, caption] : labels) Child<QLabel>(this, id)->setText(Text(caption));
    for (int id : {IDC_EDIT_CODE, IDC_EDIT_NUMBER, IDC_EDIT_INPUTER, IDC_EDIT_SELLER, IDC_EDIT_BUYER, IDC_EDIT_GOODS,
                   IDC_EDIT_AMOUNT_FROM, IDC_EDIT_AMOUNT_TO})
        Child<QLineEdit>(this, id);
    for (int id : {IDC_COMBO_INPUT_WAY, IDC_COMBO_BILL_KIND, IDC_COMBO_RECHECK, IDC_COMBO_BUY_SALE})
        Child<QComboBox>(this, id);
    m_comboCustomField.setParent(this);
    m_comboCustomField.setObjectName(QString::number(IDC_COMBO_CUSTOM_FIELD));
    m_comboInvoiceType.setParent(this);
    m_comboInvoiceType.setObjectName(QString::number(IDC_COMBO_INVOICE_TYPE));
    for (int id : {IDC_DATE_FROM, IDC_DATE_TO}) {
        auto* picker = new CDateTimeCtrlEX(this, true);
        picker->setObjectName(QString::number(id));
    }
}

void CViewBillManage::CreateListControls() {
    m_treeTime.setParent(this);
    m_treeTime.setObjectName(QString::number(IDC_TREE_TIME));
    m_listInvoice.setParent(this);
    m_listInvoice.setObjectName(QString::number(IDC_LIST_INVOICE));
    Child<QCheckBox>(this, IDC_CHECK_ALL_PAGES)->setText(Text("所有页全选"));
    Child<QLabel>(this, IDC_STATIC_EXPORT_STATUS);
    auto* page = Child<QLineEdit>(this, IDC_EDIT_PAGE);
    page->setAlignment(Qt::AlignCenter);
    // Letters are kept out, but no range is set: 0, a negative number or one past the last page
    // can still be typed.
    page->setValidator(new QIntValidator(page));
    Child<QLabel>(this, IDC_STATIC_PAGE);
    // Parented after the list, so it stacks above it and can be shown over a cell.
    m_editCellValue.setParent(this);
    m_editCellValue.setObjectName(QString::number(IDC_EDIT_CELL_VALUE));
}

void CViewBillManage::ConnectNotifications() {
    connect(&m_btnQuery, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedQuery);
    connect(&m_btnReset, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedReset);
    connect(&m_btnFirst, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedFirstPage);
    connect(&m_btnPrev, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedPrevPage);
    connect(&m_btnNext, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedNextPage);
    connect(&m_btnLast, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedLastPage);
    connect(&m_btnPrint, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedPrint);
    connect(&m_btnExport, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedExport);
    connect(&m_btnRecheck, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedReverify);
    connect(&m_btnDelete, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedDelete);
    connect(&m_btnPush, &QAbstractButton::clicked, this, &CViewBillManage::OnBnClickedPush);
    // clicked is emitted for the user's clicks but not by setChecked. OnInitialUpdate can
    // therefore clear the box without running the handler, and Ctrl+A has to call it itself.
    connect(GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES), &QAbstractButton::clicked, this,
            &CViewBillManage::OnBnClickedSelectAllPages);
    // Only the user's choices count as selection changes.
    for (int id : {IDC_COMBO_INPUT_WAY, IDC_COMBO_BILL_KIND, IDC_COMBO_BUY_SALE, IDC_COMBO_RECHECK})
        connect(GetDlgItem<QComboBox>(id), &QComboBox::activated, this, &CViewBillManage::OnFilterSelChange);
    connect(&m_comboInvoiceType, &CCheckCombox::CBN_SELCHANGE, this, &CViewBillManage::OnCbnSelchangeInvoiceType);
    connect(&m_comboCustomField, &QComboBox::activated, this, &CViewBillManage::BuildCustomValueEditor);
    connect(&m_listInvoice, &CListCtrlCl::NM_CLICK, this, &CViewBillManage::OnListClick);
    connect(&m_listInvoice, &CListCtrlCl::NM_DBLCLK, this, &CViewBillManage::OnNMDblclkList);
    CHeaderCtrlCl* header = m_listInvoice.GetHeaderCtrl();
    connect(header, &CHeaderCtrlCl::HDN_ITEMCLICK, this, &CViewBillManage::OnHdnItemclickList);
    connect(header, &CHeaderCtrlCl::HDN_ENDDRAG, this, &CViewBillManage::OnHdnEndDrag);
    connect(header, &CHeaderCtrlCl::NM_RCLICK, this, &CViewBillManage::OnHeaderRightClick);
    connect(&m_treeTime, &CTreeCtrl::TVN_SELCHANGED, this, &CViewBillManage::OnTvnSelchangedTimeTree);
    connect(&m_treeTime, &CTreeCtrl::NM_RCLICK, this, &CViewBillManage::OnNMRClickTimeTree);
}

// The order matters: the list is laid out and given its columns before its visible rows are
// counted, and that count is set before the first page is asked for. The time nodes are loaded
// before the tree is built from them.
void CViewBillManage::OnInitialUpdate() {
    m_editCellValue.hide();
    m_hAccel = AcceleratorTable::Load(IDR_ACCELERATOR);
    // A repeated call keeps the tooltip window it already has.
    if (!m_tooltip.HasWindow()) m_tooltip.Create(this);
    m_tooltip.Activate(true);
    AddKeyHints();
    m_listInvoice.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    ShowPushButton();
    ApplyColours();
    LayoutControls();
    SetupListColumns();
    FillFilterCombos();
    LoadButtonImages();
    for (int png : {546, 547, 592, 586, 587}) m_listInvoice.AddImage(png, QStringLiteral("PNG"));
    // The number of rows that fit replaces the default page length of 35, so that a page fills the
    // list as laid out.
    m_strPageLength = QString::number(m_listInvoice.GetVisibleRowCount());
    m_vecInvoices.clear();
    QueryPage(QString(), QString());
    FillList();
    UpdatePageLabel();
    CreateTreeImageList();
    m_mapTimeNodes.clear();
    // The company id is 0 as long as no tree selection has been published.
    LoadTimeNodes(GetSelectedOrgId());
    BuildTimeTree();
    for (int id : {IDC_DATE_FROM, IDC_DATE_TO}) {
        auto* picker = GetDlgItem<CDateTimeCtrlEX>(id);
        picker->SetFormat(QStringLiteral("yyyy-MM-dd"));
        picker->SetTime(QDate());
    }
    GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)->setChecked(false);
}

// While the setting is below 1 the button is hidden, and no key in TranslateAccelerator leads to
// pushing either.
void CViewBillManage::ShowPushButton() { m_btnPush.setVisible(g_AppConfig.PushSetup.openPush >= 1); }

// Edits, lists and labels black on white; the view itself paints white.
void CViewBillManage::ApplyColours() {
    const QBrush white(Qt::white);
    // Only direct children are visited, so the inner parts of compound controls are left alone.
    // Controls created after this call, such as the custom value editors, are not reached.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLineEdit*>(control) != nullptr || qobject_cast<QLabel*>(control) != nullptr ||
            qobject_cast<QComboBox*>(control) != nullptr || control == &m_treeTime)
            SetWhite(control, white);
}

void CViewBillManage::AddKeyHints() {
    const std::pair<int, const char*> hints[] = {
        {IDC_BTN_EXPORT, "Ctrl + E"}, {IDC_BTN_DELETE, "Shift + Delete"}, {IDC_BTN_PRINT, "Ctrl + P"},
        {IDC_BTN_PREV, "PageUp"},     {IDC_BTN_NEXT, "PageDown"},         {IDC_BTN_FIRST, "Ctrl + PageUp"},
        {IDC_BTN_LAST, "Ctrl + PageDown"}, {IDC_CHECK_ALL_PAGES, "Ctrl + A"}};
    // Asking for a plain QWidget finds buttons and the check box alike. The hints are mere text:
    // the keys themselves are handled in TranslateAccelerator, so a changed key needs a change in
    // both places.
    for (const auto& [id, hint] : hints) m_tooltip.AddTool(GetDlgItem<QWidget>(id), Text(hint));
}

void CViewBillManage::LoadButtonImages() {
    for (const PictureButton& picture : PictureButtons()) picture.button->LoadStdImage(picture.png, QStringLiteral("PNG"));
}

// Image 0 (355) for a node, image 1 (354) for the selected node.
void CViewBillManage::CreateTreeImageList() {
    // An icon that already holds pictures comes from an earlier call; without this check they
    // would be added again.
    if (!m_imgTree.isNull()) return;
    m_imgTree.addPixmap(QPixmap(QStringLiteral(":/PNG/355")), QIcon::Normal);
    m_imgTree.addPixmap(QPixmap(QStringLiteral(":/PNG/354")), QIcon::Selected);
    m_treeTime.setIconSize(QSize(24, 24));
}

void CViewBillManage::customEvent(QEvent* event) {
    // The cast below is valid only for this event type, so others go to the base class first. Qt
    // delivers posted events in the thread the view lives in, so the handlers may touch widgets
    // even when a worker posted the message.
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    switch (message->message()) {
    case WM_LIST_COLUMN_ORDER: OnColumnOrderChanged(message->wParam(), message->lParam()); break;
    case WM_RECHECK_PROGRESS: OnProgressStart(message->wParam(), message->lParam()); break;
    default: break;
    }
}

void CViewBillManage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// Every message on its way to the view or one of its controls passes here
// first, as the framework's pre-translation did.
bool CViewBillManage::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and so sees the events of all its widgets. isAncestorOf
    // is true only within the same window, so a dialog opened over the view keeps its own keys
    // even if the view is its parent.
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
    // Leaving the in-place editor stores its value, as Enter does. The event is not consumed:
    // PreTranslateMessage returns false for anything but keys, so the editor still handles its
    // loss of focus.
    if (widget == &m_editCellValue && event->type() == QEvent::FocusOut) OnEnKillfocusCustomValue();
    return PreTranslateMessage(widget, event);
}

// A key travels up from the focused control through its parents; it is
// acted on once, where it starts.
bool CViewBillManage::PreTranslateMessage(QObject* watched, QEvent* event) {
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    QWidget* focus = QApplication::focusWidget();
    // If nothing has the focus, the view itself counts as the place where the key starts.
    if (!isKey || watched != (focus != nullptr ? focus : this)) return false;
    // Both event types let through above are QKeyEvents, which makes this cast valid.
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Ctrl+N is swallowed without any action, as shortcut request and as key press, so neither a
    // frame shortcut nor the focused control gets it. Only Ctrl is tested, so Ctrl+Shift+N is
    // swallowed too.
    const bool ctrlN = key.key() == Qt::Key_N && (key.modifiers() & Qt::ControlModifier);
    if (ctrlN) {
        event->accept();
        return true;
    }
    // The table is null until OnInitialUpdate has loaded it; until then its keys pass through like
    // others.
    if (m_hAccel != nullptr && m_hAccel->Contains(key)) {
        // Taking the shortcut request as well keeps the frame's shortcuts from
        // seeing the key; the key itself then arrives as a key press.
        if (event->type() == QEvent::KeyPress) TranslateAccelerator(key);
        event->accept();
        // The shortcut request travels on to the control, while the key press ends here, even for
        // a key that has no action in TranslateAccelerator.
        return event->type() == QEvent::KeyPress;
    }
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // This comes after the table, so an Enter combination held there is not mistaken for a plain
    // Enter. If OnEnterKey declines, the focused control receives the key.
    return event->type() == QEvent::KeyPress && enter && OnEnterKey(focus);
}

// Every key of the table is taken; Delete, Left, Right, Ctrl+Enter and
// Ctrl+S do nothing else.
void CViewBillManage::TranslateAccelerator(const QKeyEvent& key) {
    // The mask drops the keypad flag, so PageDown on the numeric pad counts as unmodified. Ctrl
    // and Shift together equal none of the three cases below and do nothing.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (modifiers == Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_PageDown: OnBnClickedLastPage(); break;
        case Qt::Key_PageUp: OnBnClickedFirstPage(); break;
        case Qt::Key_E: OnBnClickedExport(); break;
        case Qt::Key_P: OnBnClickedPrint(); break;
        case Qt::Key_A: {
            auto* allPages = GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES);
            // The box is flipped before the handler runs, in the same order as with a mouse click,
            // where clicked follows the change of state.
            allPages->setChecked(!allPages->isChecked());
            OnBnClickedSelectAllPages();
            m_listInvoice.setFocus();
            break;
        }
        default: break;
        }
    } else if (modifiers == Qt::NoModifier) {
        if (key.key() == Qt::Key_PageDown) OnBnClickedNextPage();
        if (key.key() == Qt::Key_PageUp) OnBnClickedPrevPage();
    } else if (modifiers == Qt::ShiftModifier && key.key() == Qt::Key_Delete) {
        OnBnClickedDelete();
    }
}

// Enter in the page box opens its page, in a filter edit it queries; both
// take the key.
bool CViewBillManage::OnEnterKey(QWidget* focus) {
    if (focus == nullptr) return false;
    // A name that is not a number gives 0, which is none of the ids compared here.
    const int id = focus->objectName().toInt();
    if (id == IDC_EDIT_PAGE) {
        OnPageEditEnter();
        return true;
    }
    if (focus == &m_editCellValue) {
        OnEnKillfocusCustomValue();
        return true;
    }
    static const QList<int> filterEdits{IDC_EDIT_CODE,   IDC_EDIT_NUMBER, IDC_EDIT_INPUTER,     IDC_EDIT_SELLER,
                                        IDC_EDIT_BUYER,  IDC_EDIT_GOODS,  IDC_EDIT_AMOUNT_FROM, IDC_EDIT_AMOUNT_TO};
    // The parent check rejects a widget nested inside another control even if its name matches.
    // The ids of the run-time value editors start at 52000 and are not in the list, so Enter in
    // one of those is left to the editor.
    if (focus->parentWidget() != this || !filterEdits.contains(id)) return false;
    // The ticks are dropped before the new query is run. The query button's signal goes straight
    // to OnBnClickedQuery, without this step.
    m_vecSelected.Clear();
    OnBnClickedQuery();
    return true;
}
