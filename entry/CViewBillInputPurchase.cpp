#include "CViewBillInputPurchase.h"

#include <AcceleratorTable.h>

#include <CAppConfig.h>
#include <CImageButton.h>
#include <CXPGroupBox.h>
#include <DetailResources.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextEdit>

// The view's pictures are compiled into this static library; naming the
// initialiser keeps the linker from dropping them.
static void EnsureEntryResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(entry);
        EnsureDetailResources();  // the ignore-warning button's picture
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

constexpr COLORREF kCheckTipBackground = RGB(240, 220, 248);
constexpr COLORREF kCheckTipText = RGB(80, 0, 200);

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

void SetBackground(QWidget* control, const QBrush& brush, const QColor& text) {
    QPalette palette = control->palette();
    palette.setBrush(QPalette::Base, brush);
    palette.setBrush(QPalette::Window, brush);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

}  // namespace

CViewBillInputPurchase::CViewBillInputPurchase(QWidget* parent)
    : QWidget(parent), m_dlgWaiting(this), m_dlgProgress(this) {
    EnsureEntryResources();
    setObjectName(QStringLiteral("CViewBillInputPurchase"));
    CreateDialogControls();
    m_checkPanel.emplace(*this, CheckResultPanel::Style{8, QStringLiteral("中"), ID_CHECK_FIRST, false, false},
                         CheckResultPanel::Members{m_vecCheckButtons, m_tipCheck, m_rcCheckDetail, m_curCheckItem,
                                                   *GetDlgItem<QTextEdit>(IDC_RICHEDIT_CHECK), m_btnIgnore},
                         [this](int id) { OnCommand(id); });
    ConnectNotifications();
    qApp->installEventFilter(this);
}

CViewBillInputPurchase::~CViewBillInputPurchase() {
    qApp->removeEventFilter(this);
    qDeleteAll(m_vecCheckButtons);
    m_vecCheckButtons.clear();
}

// What dialog template 333 holds: every control at its id, placed later by
// the layout routines.
void CViewBillInputPurchase::CreateDialogControls() {
    CreateButtons();
    CreateListArea();
    CreatePreviewArea();
}

// Every picture button with its control id, caption and picture.
QList<CViewBillInputPurchase::PictureButton> CViewBillInputPurchase::PictureButtons() {
    return {{&m_btnInput[0], IDC_BTN_SCANNER, "扫描仪录入", 414}, {&m_btnInput[1], IDC_BTN_SCAN_GUN, "扫码枪录入", 415},
            {&m_btnInput[2], IDC_BTN_EXCEL, "EXCEL录入", 416},    {&m_btnInput[3], IDC_BTN_MANUAL, "手动录入", 417},
            {&m_btnInput[4], IDC_BTN_IMAGES, "图片录入", 413},    {&m_btnDelete, IDC_BTN_DELETE, "删除", 404},
            {&m_btnPutIn, IDC_BTN_PUT_IN, "入库", 403},           {&m_btnFirst, IDC_BTN_FIRST, "首页", 424},
            {&m_btnPrev, IDC_BTN_PREV, "上一页", 422},            {&m_btnNext, IDC_BTN_NEXT, "下一页", 423},
            {&m_btnLast, IDC_BTN_LAST, "尾页", 421},              {&m_btnReverify, IDC_BTN_REVERIFY, "重审", 431},
            {&m_btnAutoBind, IDC_BTN_AUTO_BIND, "自动关联", 545}, {&m_btnIgnore, IDC_BTN_IGNORE, "忽略本警告", 548},
            {&m_btnExport, IDC_BTN_EXPORT, "导出", 426},          {&m_btnCompany, IDC_BTN_COMPANY, "归属公司", 585},
            {&m_btnPush, IDC_BTN_PUSH, "推送", 551}};
}

void CViewBillInputPurchase::CreateButtons() {
    for (const PictureButton& picture : PictureButtons()) {
        picture.button->setParent(this);
        picture.button->setObjectName(QString::number(picture.id));
        picture.button->setText(Text(picture.caption));
    }
    auto* scanGun = new QLineEdit(this);
    scanGun->setObjectName(QString::number(IDC_EDIT_SCAN_GUN));
    scanGun->hide();
}

void CViewBillInputPurchase::CreateListArea() {
    auto* allPages = new QCheckBox(Text("所有页全选"), this);
    allPages->setObjectName(QString::number(IDC_CHECK_ALL_PAGES));
    allPages->adjustSize();
    const std::pair<int, const char*> labels[] = {{IDC_STATIC_EXAMINE_STATE, "审核状态:"},
                                                  {IDC_STATIC_INPUT_WAY, "录入方式:"}};
    for (const auto& [id, caption] : labels) {
        auto* label = new QLabel(Text(caption), this);
        label->setObjectName(QString::number(id));
        label->adjustSize();
    }
    for (int id : {IDC_COMBO_EXAMINE_STATE, IDC_COMBO_INPUT_WAY}) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::number(id));
    }

    m_listInvoice.setParent(this);
    m_listInvoice.setObjectName(QString::number(IDC_LIST_INVOICE));
    m_treeCompany.setParent(this);
    m_treeCompany.setObjectName(QString::number(IDC_TREE_COMPANY));
    m_treeCompany.setHeaderHidden(true);
    m_editCell.setParent(this);
    m_editCell.setObjectName(QString::number(IDC_EDIT_CELL));

    auto* page = new QLineEdit(this);
    page->setObjectName(QString::number(IDC_EDIT_PAGE));
    auto* pageLabel = new QLabel(this);
    pageLabel->setObjectName(QString::number(IDC_STATIC_PAGE));
    pageLabel->setFixedSize(pageLabel->fontMetrics().horizontalAdvance(Text("共99999页  9999999条")) + 8,
                            pageLabel->fontMetrics().height() + 4);
}

void CViewBillInputPurchase::CreatePreviewArea() {
    auto* group = new CXPGroupBox(this);
    group->setObjectName(QString::number(IDC_GROUP_CHECK));
    group->SetText(Text("自动审核结果"));
    // The check message has its place in the check-result panel, which lays
    // it out when it shows a message.
    auto* message = new QTextEdit(this);
    message->setObjectName(QString::number(IDC_RICHEDIT_CHECK));
    message->setReadOnly(true);
    // Its height is counted in lines of text: no room for scroll bars.
    message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message->hide();

    m_tabPreview.setParent(this);
    m_tabPreview.setObjectName(QString::number(IDC_TAB_PREVIEW));
    m_tabPreview.setTabPosition(QTabWidget::South);
}

void CViewBillInputPurchase::OnInitialUpdate() {
    m_brushWhite = std::make_unique<QBrush>(Qt::white);
    m_editCell.hide();
    ApplyWhiteBackgrounds();
    m_btnInput[1].hide();
    m_btnIgnore.hide();
    if (m_tipCheck.HasWindow()) return;

    m_tipCheck.Create(this);
    m_tipCheck.SetTipBkColor(kCheckTipBackground);
    m_tipCheck.SetTipTextColor(kCheckTipText);
    if (!m_tipKeys.HasWindow()) {
        m_tipKeys.Create(this);
        m_tipKeys.Activate(true);
        AddKeyHints();
    }

    LayoutInputButtons();
    LayoutListArea();
    LayoutCheckGroup();
    LayoutPreviewTab();
    InitListColumns();
    LoadButtonImages();
    LoadTreeImages();
    m_listInvoice.AddImage(546, QStringLiteral("PNG"));
    m_listInvoice.AddImage(547, QStringLiteral("PNG"));
    m_nPageSize = m_listInvoice.GetVisibleRowCount();
    FillCompanyTree();
    AutoSizeColumns();
    GetDlgItem<QLineEdit>(IDC_EDIT_PAGE)->setText(QString::number(m_nCurPage));
    SetUpPreviewTabs();
    m_listInvoice.setFocus();
    m_hAccel = AcceleratorTable::Load(IDR_ACCELERATOR);
}

// The rich edit shows its message red on white; edits and static texts are
// black on the white brush; the other controls keep their own colours.
void CViewBillInputPurchase::ApplyWhiteBackgrounds() {
    SetBackground(GetDlgItem<QTextEdit>(IDC_RICHEDIT_CHECK), *m_brushWhite, Qt::red);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLineEdit*>(control) != nullptr || qobject_cast<QLabel*>(control) != nullptr)
            SetBackground(control, *m_brushWhite, Qt::black);
}

void CViewBillInputPurchase::AddKeyHints() {
    const std::pair<int, const char*> hints[] = {
        {IDC_BTN_FIRST, "Ctrl + PageUp"}, {IDC_BTN_LAST, "Ctrl + PageDown"},   {IDC_BTN_PREV, "PageUp"},
        {IDC_BTN_NEXT, "PageDown"},       {IDC_CHECK_ALL_PAGES, "Ctrl + A"},   {IDC_BTN_DELETE, "Delete"},
        {IDC_BTN_PUT_IN, "Ctrl + Enter"}, {IDC_BTN_AUTO_BIND, "自动关联附件"}, {IDC_BTN_COMPANY, "更改发票的归属公司信息"}};
    for (const auto& [id, hint] : hints) m_tipKeys.AddTool(GetDlgItem<QWidget>(id), Text(hint));
}

void CViewBillInputPurchase::LoadButtonImages() {
    for (const PictureButton& picture : PictureButtons()) picture.button->LoadStdImage(picture.png, QStringLiteral("PNG"));
    m_btnReverify.setEnabled(true);
}

// Pairs of pictures: a node's normal and its selected look.
void CViewBillInputPurchase::LoadTreeImages() {
    m_imageListTree.clear();
    for (int png : {581, 583, 588, 590}) m_imageListTree.append(QIcon(QStringLiteral(":/PNG/%1").arg(png)));
    m_treeCompany.setIconSize(QSize(24, 24));
}

void CViewBillInputPurchase::SetUpPreviewTabs() {
    const QSignalBlocker blocker(m_tabPreview);
    m_tabPreview.addTab(&m_pageImage, Text("原始图片"));
    m_tabPreview.addTab(&m_pageVirtual, Text("虚拟图片"));
    m_tabPreview.setCurrentIndex(1);
    m_pageImage.FitToWindow();
}

void CViewBillInputPurchase::ConnectNotifications() {
    CHeaderCtrlCl* header = m_listInvoice.GetHeaderCtrl();
    connect(header, &CHeaderCtrlCl::HDN_ITEMCLICK, this, &CViewBillInputPurchase::OnHdnItemclickList);
    connect(header, &CHeaderCtrlCl::HDN_ENDDRAG, this, &CViewBillInputPurchase::OnHdnEndDrag);
    connect(header, &CHeaderCtrlCl::NM_RCLICK, this, &CViewBillInputPurchase::OnHeaderRightClick);
    connect(&m_listInvoice, &CListCtrlCl::NM_CLICK, this, &CViewBillInputPurchase::OnNMClickList);
    connect(&m_listInvoice, &CListCtrlCl::NM_DBLCLK, this, &CViewBillInputPurchase::OnNMDblclkList);
    connect(&m_listInvoice, &CListCtrlCl::NM_SETFOCUS, this, &CViewBillInputPurchase::OnNMSetfocusList);
    connect(&m_listInvoice, &CListCtrlCl::NM_KILLFOCUS, this, &CViewBillInputPurchase::OnNMKillfocusList);
    connect(&m_listInvoice, &CListCtrlCl::LVN_ITEMCHANGED, this, &CViewBillInputPurchase::OnLvnItemchangedList);
    connect(&m_tabPreview, &QTabWidget::currentChanged, this, &CViewBillInputPurchase::OnTcnSelchangeTab);
    connect(GetDlgItem<QComboBox>(IDC_COMBO_EXAMINE_STATE), &QComboBox::activated, this,
            &CViewBillInputPurchase::OnCbnSelchangeExamineState);
    connect(GetDlgItem<QComboBox>(IDC_COMBO_INPUT_WAY), &QComboBox::activated, this,
            &CViewBillInputPurchase::OnCbnSelchangeInputWay);
    connect(&m_treeCompany, &QTreeWidget::currentItemChanged, this, &CViewBillInputPurchase::OnTvnSelchangedCompanyTree);
    ConnectPagingNotifications();
    ConnectCommandNotifications();
    connect(&m_btnInput[0], &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedScanner);
    connect(&m_btnExport, &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedExport);
    connect(&m_btnInput[1], &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedScanGun);
    connect(&m_btnInput[2], &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedExcelInput);
    connect(&m_btnInput[3], &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedManualInput);
    connect(&m_btnInput[4], &QAbstractButton::clicked, this, &CViewBillInputPurchase::OnBnClickedImageInput);
}

void CViewBillInputPurchase::OnBnClickedExport() { ExportInvoices(m_vecChecked); }

void CViewBillInputPurchase::ExportInvoices(const QList<InvoiceInfo>& invoices) { m_exporter.ExportInvoices(invoices); }

void CViewBillInputPurchase::customEvent(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    switch (message->message()) {
    case WM_LIST_COLUMN_ORDER: OnListColumnOrder(message->wParam(), message->lParam()); break;
    case WM_PURCHASE_PREVIEW_READY: OnPreviewReady(message->wParam(), message->lParam()); break;
    case WM_SHOW_PROGRESS: OnShowProgress(message->wParam(), message->lParam()); break;
    default: break;
    }
}

long CViewBillInputPurchase::OnShowProgress(quintptr, qintptr) {
    m_dlgProgress.exec();
    return 0;
}

// Menu commands reach the view here; the framework's own routing has nothing
// more to do with them.
void CViewBillInputPurchase::OnCommand(int id) {
    if (id >= ID_COLUMN_MENU_FIRST && id <= ID_COLUMN_MENU_LAST) OnColumnMenuCommand(id);
    if (id >= ID_COMPANY_MENU_FIRST && id <= ID_COMPANY_MENU_LAST) OnCompanyMenuCommand(id);
    if (id >= ID_CHECK_FIRST && id <= ID_CHECK_LAST) OnCheckButton(id);
}

// The action that waited for the choice takes its company from
// m_nInputOrgId; whatever the choice, the menu's purpose is used up.
void CViewBillInputPurchase::OnCompanyMenuCommand(int id) {
    const qsizetype n = id - ID_COMPANY_MENU_FIRST;
    if (n < m_vecMenuOrgs.size()) {
        m_nInputOrgId = m_vecMenuOrgs[n].orgId;
        if (m_nInputKind == 1) StartScan();
        if (m_nInputKind == 2) StartExcelInput();
        if (m_nInputKind == 3) StartManualInput();
        if (m_nInputKind == 4) StartImageInput();
        if (m_nInputKind == kAssignCompanyKind) AssignCompany();
    }
    m_nInputKind = 0;
}

void CViewBillInputPurchase::FillCompanyTree() {
    const auto icon = [this](int normal, int selected) {
        QIcon combined;
        combined.addPixmap(m_imageListTree.value(normal).pixmap(24), QIcon::Normal);
        combined.addPixmap(m_imageListTree.value(selected).pixmap(24), QIcon::Selected);
        return combined;
    };
    const auto node = [](QTreeWidgetItem* item, const QString& text, const QIcon& image, int data) {
        item->setText(0, text);
        item->setIcon(0, image);
        item->setData(0, Qt::UserRole, data);
        return item;
    };
    m_treeCompany.blockSignals(true);  // only the root's selection below is reported
    m_treeCompany.clear();
    QTreeWidgetItem* root = node(new QTreeWidgetItem(&m_treeCompany), Text("全部"), icon(0, 1), 0);
    for (const OrgInfo& org : std::as_const(g_AppConfig.Companies))
        node(new QTreeWidgetItem(root), org.orgName, icon(0, 1), org.orgId);
    node(new QTreeWidgetItem(root), Text("未归属发票"), icon(2, 3), -1);
    m_treeCompany.blockSignals(false);
    m_treeCompany.setCurrentItem(root);
    m_nOrgId = 0;
    m_treeCompany.expandItem(root);
}

// Company tree: a selected node filters the list by its company.
void CViewBillInputPurchase::OnTvnSelchangedCompanyTree(QTreeWidgetItem* current) {
    if (current == nullptr) return;
    m_nOrgId = current->data(0, Qt::UserRole).toInt();
    ReloadFirstPage();
}

// Every message on its way to the view or one of its controls passes here
// first, as the framework's pre-translation did.
bool CViewBillInputPurchase::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
    if (event->type() == QEvent::FocusOut && widget == GetDlgItem<QLineEdit>(IDC_EDIT_SCAN_GUN)) OnEnKillfocusBarCode();
    if (event->type() == QEvent::FocusOut && widget == &m_editCell) OnEnKillfocusCellEdit();
    return PreTranslateMessage(widget, event);
}

// A key travels up from the focused control through its parents; it is
// acted on once, where it starts.
bool CViewBillInputPurchase::PreTranslateMessage(QObject* watched, QEvent* event) {
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    QWidget* focus = QApplication::focusWidget();
    if (!isKey || watched != (focus != nullptr ? focus : this)) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool ctrlN = key.key() == Qt::Key_N && (key.modifiers() & Qt::ControlModifier);
    if (m_hAccel != nullptr && m_hAccel->Contains(key)) {
        // Taking the shortcut request as well keeps the frame's shortcuts from
        // seeing the key; the key itself then arrives as a key press.
        if (event->type() == QEvent::KeyPress) TranslateAccelerator(key);
        event->accept();
        return event->type() == QEvent::KeyPress;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        if (ctrlN) event->accept();
        return false;
    }
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (m_hAccel != nullptr && enter && OnEnterKey(focus)) return true;
    return ctrlN;
}

// The table's keys are all taken; those that act here press the button or
// check box whose command they stand for.
void CViewBillInputPurchase::TranslateAccelerator(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (modifiers == Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: m_btnPutIn.click(); break;
        case Qt::Key_A:
            GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)->click();
            m_listInvoice.setFocus();
            break;
        case Qt::Key_PageDown: m_btnLast.click(); break;
        case Qt::Key_PageUp: m_btnFirst.click(); break;
        default: break;
        }
    } else if (modifiers == Qt::NoModifier) {
        switch (key.key()) {
        case Qt::Key_PageDown: m_btnNext.click(); break;
        case Qt::Key_PageUp: m_btnPrev.click(); break;
        case Qt::Key_Delete: m_btnDelete.click(); break;
        default: break;
        }
    }
}

// Enter in the page box jumps to its page and is taken when that page is
// already shown; in the cell edit it saves the cell; any other Enter reads
// the scan gun's code. Those two go on to the control.
bool CViewBillInputPurchase::OnEnterKey(QWidget* focus) {
    if (focus == GetDlgItem<QLineEdit>(IDC_EDIT_PAGE)) return JumpToPage();
    if (focus == &m_editCell)
        OnEnKillfocusCellEdit();
    else
        ParseScanGunText();
    return false;
}

void CViewBillInputPurchase::ReloadShownPage() {
    FullPageReload();
    StartPollTimer(kTimerPoll, m_nPollPeriod);
}

// True when the page asked for is the one shown.
bool CViewBillInputPurchase::JumpToPage() {
    auto* pageEdit = GetDlgItem<QLineEdit>(IDC_EDIT_PAGE);
    const int n = pageEdit->text().toInt();
    if (n == m_nCurPage) return true;
    m_nCurPage = n <= 0 ? 1 : n > m_nTotalPages ? m_nTotalPages : n;
    ReloadShownPage();
    // The first row, selected by the reload, is the current invoice: the
    // panel shows its checks as the page buttons' loads do.
    BuildCheckPanel(m_vecInvoice.isEmpty() ? QList<CheckItem>() : m_curInvoice.linkInfo);
    ClearPreviewPanes();
    SyncCheckedSet();
    return false;
}
