#include "CDlgExpenseManageInvoiceReject.h"

#include "CViewExpenseManageList.h"
#include "ReviewKeyFilter.h"
#include "ReviewResources.h"

#include <CAppUtility.h>
#include <DetailResources.h>
#include <GdiFont.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

CDlgExpenseManageInvoiceReject::CDlgExpenseManageInvoiceReject(QWidget* pOwner)
    : QDialog(pOwner != nullptr ? pOwner->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      m_checks(*this, {IDC_GROUP_CHECK, IDC_RICHEDIT_CHECK, IDC_STATIC_IGNORE, IDC_EDIT_INFO, IDC_BTN_MORE_INFO,
                       ID_CHECK_FIRST},
               {[this]() -> const InvoiceInfo& { return m_invoice; }, [this] { return m_nShowMode == kReviewMode; },
                [this] { OnStnClickedIgnore(); }}),
      m_pOwner(pOwner),
      m_pictureTabs({*this, m_tab, m_pageImage, m_pageVirtual, m_attachmentPages, m_rcPage, m_invoice,
                     {&m_btnZoomIn, &m_btnZoomOut, &m_btnZoomReset, &m_btnRotateLeft, &m_btnRotateRight}},
                    ReviewSide(this)) {
    EnsureReviewResources();
    EnsureDetailResources();
    setObjectName(QStringLiteral("CDlgExpenseManageInvoiceReject"));
    setModal(false);
    setFocusPolicy(Qt::StrongFocus);
    CreateControls();
    ConnectCommands();
    m_pKeys = new ReviewKeyFilter(this, [this](ReviewKeyFilter::Key key) {
        if (key == ReviewKeyFilter::Key::PageUp) StepRow(-1);
        else if (key == ReviewKeyFilter::Key::PageDown) StepRow(1);
    });
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CDlgExpenseManageInvoiceReject::StayOnTopWhile);
    OnInitDialog();
}

// On top of the program's windows while the program is active, not of the
// others' after it (window systems may ignore both).
void CDlgExpenseManageInvoiceReject::StayOnTopWhile(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == active) return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, active);
    if (shown) show();
}

CDlgExpenseManageInvoiceReject::~CDlgExpenseManageInvoiceReject() {
    qApp->removeEventFilter(this);
    m_pictureTabs.DeleteTabPages();
    // The tab control goes first and would take its member pages with it.
    m_pageImage.setParent(nullptr);
    m_pageVirtual.setParent(nullptr);
}

InvoicePictureTabs::Side CDlgExpenseManageInvoiceReject::ReviewSide(CDlgExpenseManageInvoiceReject* dialog) {
    InvoicePictureTabs::Side side;
    side.attachmentPicture = [dialog](const QString& id) { return dialog->AttachmentPicture(id); };
    side.offersAddAttachment = [] { return false; };
    side.angleInputType = [dialog] { return dialog->m_nShowMode == kReviewMode ? 2 : 0; };
    // A PDF is fetched as a PDF, and an OFD pair by its PDF's name.
    side.downloadRule = &RemotePicture::PreviewDownloadOf;
    return side;
}

void CDlgExpenseManageInvoiceReject::CreateControls() {
    const std::pair<QWidget*, int> controls[] = {
        {&m_staticPosition, IDC_STATIC_POSITION}, {&m_tab, IDC_TAB_PICTURES},
        {&m_staticOldReason, IDC_STATIC_OLD_REASON}, {&m_editOldReason, IDC_EDIT_OLD_REASON},
        {&m_staticReason, IDC_STATIC_REASON},       {&m_editReason, IDC_EDIT_REASON},
    };
    for (const auto& [control, id] : controls) {
        control->setParent(this);
        control->setObjectName(QString::number(id));
    }
    const std::pair<CGdipButton*, std::pair<int, const char*>> buttons[] = {
        {&m_btnRotateLeft, {IDC_BTN_ROTATE_LEFT, "左转90度"}}, {&m_btnRotateRight, {IDC_BTN_ROTATE_RIGHT, "右转90度"}},
        {&m_btnZoomIn, {IDC_BTN_ZOOM_IN, "放大"}},             {&m_btnZoomOut, {IDC_BTN_ZOOM_OUT, "缩小"}},
        {&m_btnZoomReset, {IDC_BTN_ZOOM_RESET, "复原"}},       {&m_btnPrevPage, {IDC_BTN_PREV, "上一页"}},
        {&m_btnNextPage, {IDC_BTN_NEXT, "下一页"}},            {&m_btnSaveAs, {IDC_BTN_SAVE_AS, "另存为"}},
        {&m_btnPrint, {IDC_BTN_PRINT, "打印"}},                {&m_btnReject, {IDC_BTN_REJECT, "驳回"}},
        {&m_btnPass, {IDC_BTN_PASS, "通过"}},                  {&m_btnExit, {IDC_BTN_EXIT, "退出"}},
    };
    for (const auto& [button, idAndCaption] : buttons) {
        button->setParent(this);
        button->setObjectName(QString::number(idAndCaption.first));
        button->setText(Text(idAndCaption.second));
    }
    m_staticPosition.setText(Text("张数"));
    m_staticOldReason.setText(Text("上次驳回原因:"));
    m_staticReason.setText(Text("本次驳回原因:"));
    m_editOldReason.setEnabled(false);
    QPalette red = m_staticPosition.palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_staticPosition.setPalette(red);
    m_tab.SetBottomStyle(true);
    m_pageVirtual.setParent(&m_tab);
    m_pageImage.setParent(&m_tab);
}

void CDlgExpenseManageInvoiceReject::ConnectCommands() {
    using Dialog = CDlgExpenseManageInvoiceReject;
    const std::pair<CGdipButton*, void (Dialog::*)()> commands[] = {
        {&m_btnRotateLeft, &Dialog::OnBnClickedRotateLeft}, {&m_btnRotateRight, &Dialog::OnBnClickedRotateRight},
        {&m_btnZoomIn, &Dialog::OnBnClickedZoomIn},         {&m_btnZoomOut, &Dialog::OnBnClickedZoomOut},
        {&m_btnZoomReset, &Dialog::OnBnClickedZoomReset},   {&m_btnPrevPage, &Dialog::OnBnClickedPrevPage},
        {&m_btnNextPage, &Dialog::OnBnClickedNextPage},     {&m_btnSaveAs, &Dialog::OnBnClickedSaveAs},
        {&m_btnPrint, &Dialog::OnBnClickedPrint},           {&m_btnReject, &Dialog::OnBnClickedReject},
        {&m_btnPass, &Dialog::OnBnClickedPass},             {&m_btnExit, &Dialog::OnBnClickedExit},
    };
    for (const auto& [button, command] : commands) connect(button, &QAbstractButton::clicked, this, command);
    connect(&m_tab, &CTabCtrl::SelChange, this, &Dialog::OnTcnSelchangeTab);
    connect(&m_editReason, &QLineEdit::textChanged, this, &Dialog::OnEnChangeReason);
}

void CDlgExpenseManageInvoiceReject::OnInitDialog() {
    AddKeyHints();
    SizeAndLayout();
    SetUpTabs();
    LoadButtonPictures();
    ShowTemporaryOriginal();
    UpdateVerdictButtons();
    m_btnPass.setFocus();
}

void CDlgExpenseManageInvoiceReject::AddKeyHints() {
    m_tipText.Create(this);
    m_tipText.SetMaxTipWidth(5000);
    m_tipKeys.Create(this);
    m_tipKeys.Activate(true);
    m_tipKeys.AddTool(&m_btnPass, QStringLiteral("Enter"));
    m_tipKeys.AddTool(&m_btnExit, QStringLiteral("ESC"));
    m_tipKeys.AddTool(&m_btnReject, Text("请输入驳回原因"));
    m_tipKeys.AddTool(&m_btnPrevPage, QStringLiteral("PgUp"));
    m_tipKeys.AddTool(&m_btnNextPage, QStringLiteral("PgDn"));
}

void CDlgExpenseManageInvoiceReject::SizeAndLayout() {
    const QScreen* screen = m_pOwner != nullptr ? m_pOwner->screen() : QGuiApplication::primaryScreen();
    const int w = static_cast<int>(screen->geometry().width() * 0.7);
    const int h = 2 * static_cast<int>(0.005 * w) + static_cast<int>(0.04 * w + 0.55 * w * 140 / 200 + 0.04 * w);
    resize(w, h);
    const int margin = static_cast<int>(w * 0.005);
    const QRect client = rect().adjusted(margin, margin, -margin, -margin);
    CreateFonts(rect().adjusted(5, 5, -5, -5));
    LayoutControls(client);
}

void CDlgExpenseManageInvoiceReject::CreateFonts(const QRect& client) {
    const double u = 0.04 * client.width();
    m_fontPosition = MakeGdiFont(Text("楷体"), static_cast<int>(0.5 * u));
    m_fontInfo = MakeGdiFont(Text("楷体"), static_cast<int>(0.3 * u));
    m_fontReason = MakeGdiFont(Text("宋体"), static_cast<int>(0.25 * u));
    m_staticPosition.setFont(m_fontPosition);
    m_checks.m_editInfo.setFont(m_fontInfo);
    for (QWidget* control : std::initializer_list<QWidget*>{&m_staticOldReason, &m_staticReason, &m_editOldReason,
                                                            &m_editReason})
        control->setFont(m_fontReason);
}

// A left column of values, the pictures in the middle, the checks on the
// right quarter; the view buttons above the pictures, the reasons and the
// commands below them.
void CDlgExpenseManageInvoiceReject::LayoutControls(const QRect& client) {
    const int w = client.width();
    const int row = static_cast<int>(0.04 * w);
    const int left = client.x(), top = client.y(), right = client.x() + w, bottom = client.y() + client.height();
    const int middle = left + static_cast<int>(0.2 * w);
    const int checks = right - static_cast<int>(0.25 * w);
    m_staticPosition.setGeometry(left, top, middle - left, row);
    m_checks.Place(QRect(QPoint(checks + 4, top), QPoint(right - 1, bottom - row - 1)),
                   QRect(QPoint(left, top + row), QPoint(middle - 8, bottom - row - 1)));
    m_rcPicture = QRect(QPoint(middle, top + row), QPoint(checks - 1, bottom - row - 1));
    m_tab.setGeometry(m_rcPicture);
    m_tab.show();

    const int buttonHeight = row / 2;
    const int wide = buttonHeight * 80 / 25, narrow = buttonHeight * 80 / 35;
    int x = middle;
    for (CGdipButton* button : {&m_btnRotateLeft, &m_btnRotateRight, &m_btnZoomIn, &m_btnZoomOut, &m_btnZoomReset}) {
        button->setGeometry(x, top + (row - buttonHeight) / 2, wide, buttonHeight);
        x += wide + wide / 10;
    }
    const int buttonTop = bottom - row + (row - buttonHeight) / 2;
    x = right;
    for (CGdipButton* button : {&m_btnExit, &m_btnSaveAs, &m_btnPrint, &m_btnNextPage, &m_btnPrevPage, &m_btnPass,
                                &m_btnReject}) {
        const int width = button == &m_btnExit || button == &m_btnPass || button == &m_btnReject ? narrow : wide;
        x -= width;
        button->setGeometry(x, buttonTop, width, buttonHeight);
        x -= width / 10;
    }
    const int labelWidth = QFontMetrics(m_fontReason).horizontalAdvance(Text("历史驳回原因:"));
    const int half = row / 2;
    const std::pair<QLabel*, QLineEdit*> reasons[] = {{&m_staticOldReason, &m_editOldReason},
                                                      {&m_staticReason, &m_editReason}};
    for (int r = 0; r < 2; ++r) {
        const int y = bottom - row + r * half;
        reasons[r].first->setGeometry(left, y, labelWidth, half - 2);
        reasons[r].second->setGeometry(left + labelWidth, y, x - left - labelWidth - 8, half - 2);
    }
}

void CDlgExpenseManageInvoiceReject::SetUpTabs() {
    m_tab.InsertItem(0, InvoicePictureTabs::kImageTab);
    m_tab.InsertItem(1, InvoicePictureTabs::kVirtualTab);
    const QRect client = m_tab.rect();
    const int tabHeight = m_tab.GetItemRect(0).height();
    m_rcPage = QRect(QPoint(client.left() + 2, client.top() + 2),
                     QPoint(client.right() - 2, client.bottom() - 2 - tabHeight));
    m_pageImage.setGeometry(m_rcPage);
    m_pageVirtual.setGeometry(m_rcPage);
}

void CDlgExpenseManageInvoiceReject::LoadButtonPictures() {
    const std::pair<CGdipButton*, int> pictures[] = {
        {&m_btnPass, 450},    {&m_btnReject, 451},      {&m_btnExit, 464},    {&m_btnPrint, 484},
        {&m_btnSaveAs, 522},  {&m_btnPrevPage, 486},    {&m_btnNextPage, 485}, {&m_btnRotateLeft, 481},
        {&m_btnRotateRight, 482}, {&m_btnZoomIn, 529}, {&m_btnZoomOut, 530},  {&m_btnZoomReset, 528},
    };
    for (const auto& [button, png] : pictures) button->LoadStdImage(png);
}

void CDlgExpenseManageInvoiceReject::ShowTemporaryOriginal() {
    const QString original = CAppUtility::GetTempFolder() + QStringLiteral("/OriginalImage.jpg");
    if (!QFile::exists(original)) return;
    m_pageImage.SetImage(original, 0, QPoint(0, 0), 1.0);
    m_pageImage.SetRedDash(false);
}

void CDlgExpenseManageInvoiceReject::ShowInvoice(InvoiceInfo invoice, int nPosition, int nCount,
                                                 QList<InvoiceInfo> formInvoices) {
    m_invoice = std::move(invoice);
    EnablePaging();
    GatherInvoiceGroup(formInvoices);
    m_editOldReason.setText(m_invoice.rejectInfoOld);
    m_editReason.setText(m_invoice.rejectInfo);
    m_editReason.setPlaceholderText(Text("输入当前驳回原因。。。"));
    ShowPosition(nPosition, nCount);
    ShowPictures();
    m_checks.BuildCheckButtons(m_invoice.linkInfo);
    m_checks.ShowInvoiceInfo(m_checks.m_bMoreInfo);
    UpdateVerdictButtons();
    setFocus();
}

void CDlgExpenseManageInvoiceReject::EnablePaging() {
    const CViewExpenseManageList* list = List();
    const int row = ListRowOf(m_invoice.id);
    if (list == nullptr || row < 0) return;
    const bool previous = row > 0, next = row < list->m_bill.invoices.size() - 1;
    m_btnPrevPage.setEnabled(previous);
    m_btnPrevPage.SetEnabledLook(previous);
    m_btnNextPage.setEnabled(next);
    m_btnNextPage.SetEnabledLook(next);
}

void CDlgExpenseManageInvoiceReject::GatherInvoiceGroup(const QList<InvoiceInfo>& formInvoices) {
    m_invoiceGroup = {m_invoice};
    if (m_invoice.annexid.isEmpty()) return;
    for (const QString& id : CAppUtility::Split(QStringLiteral(","), m_invoice.annexid)) {
        for (const InvoiceInfo& record : formInvoices) {
            if (record.id != id.toInt()) continue;
            m_invoiceGroup.append(record);
            break;
        }
    }
}

// An attachment missing from the form's records gets an empty page.
std::pair<QString, int> CDlgExpenseManageInvoiceReject::AttachmentPicture(const QString& id) const {
    for (qsizetype i = 1; i < m_invoiceGroup.size(); ++i)
        if (m_invoiceGroup[i].id == id.toInt()) return {m_invoiceGroup[i].imgPath, m_invoiceGroup[i].angle};
    return {QString(), 0};
}

void CDlgExpenseManageInvoiceReject::ShowPosition(int nPosition, int nCount) {
    m_staticPosition.setText(QString::asprintf("第%d张,共%d张", nPosition, nCount));
    m_staticPosition.update();
}

// Every page reads its picture when it is given it, before the next
// download overwrites the one download file.
void CDlgExpenseManageInvoiceReject::ShowPictures() {
    for (QWidget* page : std::initializer_list<QWidget*>{&m_pageImage, &m_pageVirtual}) page->setGeometry(m_rcPage);
    m_tab.SetCurSel(0);
    m_pictureTabs.EnableViewButtons(true);
    const bool loaded = LoadOwnPicture();
    m_pageVirtual.SetInvoice(m_invoice);
    m_pictureTabs.BuildExtraTabs();
    m_pictureTabs.ShowPicturePage(loaded);
    m_tab.SetCurSel(loaded ? 0 : 1);
    m_pictureTabs.UpdateViewButtons();
}

// An invoice in examine state 4 is not fetched: its page is emptied so that
// no earlier invoice's picture shows for it.
bool CDlgExpenseManageInvoiceReject::LoadOwnPicture() {
    if (m_invoice.examineState == 4) {
        m_pageImage.SetRedDash(false);
        m_pageImage.SetImage(QString(), 0, QPoint(0, 0), 1.0);
        return false;
    }
    return m_pictureTabs.LoadInvoicePicture(false);
}

void CDlgExpenseManageInvoiceReject::OnRotate(bool right) { m_pictureTabs.OnRotate(right); }

void CDlgExpenseManageInvoiceReject::StepRow(int step) {
    CViewExpenseManageList* list = List();
    const int row = ListRowOf(m_invoice.id);
    if (list == nullptr || row < 0) return;
    const int target = row + step;
    if (target >= 0 && target < list->m_bill.invoices.size())
        list->m_list.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pictureTabs.UpdateViewButtons();
}

void CDlgExpenseManageInvoiceReject::OnBnClickedExit() {
    hide();
    CViewExpenseManageList* list = List();
    if (list == nullptr) return;
    list->m_bReviewDlgShown = false;
    if (m_bWarningIgnored) list->RefreshReviewTree();
}

void CDlgExpenseManageInvoiceReject::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QScreen* screen = m_pOwner != nullptr ? m_pOwner->screen() : QGuiApplication::primaryScreen();
    QRect frame = geometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

// Enter gives the verdict the buttons offer, Esc hides; the keys of the
// review's table are the key filter's.
void CDlgExpenseManageInvoiceReject::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const bool reject = !m_btnReject.IsDisabledLook();
        QMetaObject::invokeMethod(this, reject ? &CDlgExpenseManageInvoiceReject::OnBnClickedReject
                                               : &CDlgExpenseManageInvoiceReject::OnBnClickedPass,
                                  Qt::QueuedConnection);
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        OnBnClickedExit();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgExpenseManageInvoiceReject::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

// Mouse moves over any control of the dialog: the side strips of the
// picture area give the focus to the rotate buttons.
bool CDlgExpenseManageInvoiceReject::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
    FocusRotateOver(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return false;
}

void CDlgExpenseManageInvoiceReject::FocusRotateOver(const QPoint& global) {
    const QPoint at = mapFromGlobal(global);
    if (!m_rcPicture.contains(at)) return;
    const int strip = m_rcPicture.width() / 10;
    if (at.x() < m_rcPicture.left() + strip) m_btnRotateLeft.setFocus();
    else if (at.x() > m_rcPicture.right() - strip) m_btnRotateRight.setFocus();
}
