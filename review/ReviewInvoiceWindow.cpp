/*
 * Builds and runs the common part of the two invoice windows. The constructor creates the controls
 * and wires them up; the sizing and placing methods then run in order, because each works from the
 * geometry the one before has set. To show an invoice, m_invoice is filled first and ShowInvoiceOf
 * then spreads it over the position label, picture tabs, checks and values. Button clicks go
 * through slots, while Enter, Esc and mouse moves come through an event filter on the application.
 * Paging, leaving and the Enter action are left to the derived window.
 */
#include "ReviewInvoiceWindow.h"

#include "ReviewKeyFilter.h"
#include "ReviewResources.h"

#include <CAppUtility.h>
#include <DetailResources.h>
#include <GdiFont.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The hooks given to the checks and the picture tabs read m_invoice and m_nShowMode when they are
// called, so values set after construction take effect without a new hook.
ReviewInvoiceWindow::ReviewInvoiceWindow(QWidget* pOwner, Kind kind, const Ids& ids, std::function<void()> onIgnore)
    : QDialog(pOwner != nullptr ? pOwner->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      m_checks(*this, {ids.checkGroup, ids.checkDetail, ids.ignoreLink, ids.mainValues, ids.moreInfo, ids.checkFirst},
               {[this]() -> const InvoiceInfo& { return m_invoice; }, [this] { return m_nShowMode == kReviewMode; },
                std::move(onIgnore)}),
      m_pOwner(pOwner),
      m_pictureTabs({*this, m_tab, m_pageImage, m_pageVirtual, m_attachmentPages, m_rcPage, m_invoice,
                     {&m_btnZoomIn, &m_btnZoomOut, &m_btnZoomReset, &m_btnRotateLeft, &m_btnRotateRight}},
                    PictureSide(this, kind)),
      m_kind(kind) {
    EnsureReviewResources();
    EnsureDetailResources();
    setFocusPolicy(Qt::StrongFocus);
    CreateControls(ids);
    ConnectCommands();
    m_pKeys = new ReviewKeyFilter(this, [this](ReviewKeyFilter::Key key) {
        if (key == ReviewKeyFilter::Key::PageUp) StepInvoice(-1);
        else if (key == ReviewKeyFilter::Key::PageDown) StepInvoice(1);
    });
    // Installed on the application, not on this window, because keys and mouse moves go to the
    // child control concerned and a filter on the window alone would miss them.
    qApp->installEventFilter(this);
}

ReviewInvoiceWindow::~ReviewInvoiceWindow() {
    // Done first, so that no event reaches eventFilter while the members it uses are being
    // destroyed.
    qApp->removeEventFilter(this);
    // Members are destroyed in reverse order of declaration, so m_tab dies before m_pageImage and
    // m_pageVirtual, which are declared above it. Its destructor deletes whatever children it
    // still has.
    m_pictureTabs.DeleteTabPages();
    // The tab control goes first and would take its member pages with it.
    m_pageImage.setParent(nullptr);
    m_pageVirtual.setParent(nullptr);
}

// Static and given the kind as a parameter, because it runs in the constructor's initialiser list
// before m_kind has its value.
InvoicePictureTabs::Side ReviewInvoiceWindow::PictureSide(ReviewInvoiceWindow* window, Kind kind) {
    InvoicePictureTabs::Side side;
    side.attachmentPicture = [window](const QString& id) { return window->AttachmentPicture(id); };
    side.offersAddAttachment = [] { return false; };
    // Asked anew on each call: m_nShowMode starts at 0 and may be set to the review mode only
    // after construction.
    side.angleInputType = [window] { return window->m_nShowMode == kReviewMode ? 2 : 0; };
    // A PDF is fetched as a PDF, and an OFD pair by its PDF's name.
    side.downloadRule = &RemotePicture::PreviewDownloadOf;
    const bool review = kind == Kind::Review;
    side.reportsTurns = review;
    side.everyVoucherPage = review;
    side.marksRedInvoices = review;
    return side;
}

// Each control's object name is its id in decimal, which is what GetDlgItem searches for; a
// control without that name would not be found.
void ReviewInvoiceWindow::CreateControls(const Ids& ids) {
    const std::pair<QWidget*, int> controls[] = {{&m_staticPosition, ids.position}, {&m_tab, ids.tab}};
    for (const auto& [control, id] : controls) {
        control->setParent(this);
        control->setObjectName(QString::number(id));
    }
    const std::pair<CGdipButton*, std::pair<int, const char*>> buttons[] = {
        {&m_btnRotateLeft, {ids.rotateLeft, "左转90度"}}, {&m_btnRotateRight, {ids.rotateRight, "右转90度"}},
        {&m_btnZoomIn, {ids.zoomIn, "放大"}},             {&m_btnZoomOut, {ids.zoomOut, "缩小"}},
        {&m_btnZoomReset, {ids.zoomReset, "复原"}},       {&m_btnPrevPage, {ids.previous, "上一页"}},
        {&m_btnNextPage, {ids.next, "下一页"}},           {&m_btnExit, {ids.exit, "退出"}},
    };
    for (const auto& [button, idAndCaption] : buttons) {
        button->setParent(this);
        button->setObjectName(QString::number(idAndCaption.first));
        button->setText(Text(idAndCaption.second));
    }
    m_staticPosition.setText(Text("张数"));
    QPalette red = m_staticPosition.palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_staticPosition.setPalette(red);
    m_tab.SetBottomStyle(true);
    // As children of the tab control the two pages are placed in its coordinates, which is how
    // SetUpTabs computes m_rcPage.
    m_pageVirtual.setParent(&m_tab);
    m_pageImage.setParent(&m_tab);
}

void ReviewInvoiceWindow::ConnectCommands() {
    using Window = ReviewInvoiceWindow;
    // Exit is virtual, so the pointer to it reaches the derived window's version when the button
    // is clicked, although the connection is made in this constructor.
    const std::pair<CGdipButton*, void (Window::*)()> commands[] = {
        {&m_btnRotateLeft, &Window::OnBnClickedRotateLeft}, {&m_btnRotateRight, &Window::OnBnClickedRotateRight},
        {&m_btnZoomIn, &Window::OnBnClickedZoomIn},         {&m_btnZoomOut, &Window::OnBnClickedZoomOut},
        {&m_btnZoomReset, &Window::OnBnClickedZoomReset},   {&m_btnPrevPage, &Window::OnBnClickedPrevPage},
        {&m_btnNextPage, &Window::OnBnClickedNextPage},     {&m_btnExit, &Window::OnBnClickedExit},
    };
    for (const auto& [button, command] : commands) connect(button, &QAbstractButton::clicked, this, command);
    connect(&m_tab, &CTabCtrl::SelChange, this, &Window::OnTcnSelchangeTab);
}

void ReviewInvoiceWindow::AddKeyHints(int maxTipWidth) {
    m_tipText.Create(this);
    m_tipText.SetMaxTipWidth(maxTipWidth);
    m_tipKeys.Create(this);
    m_tipKeys.Activate(true);
    m_tipKeys.AddTool(&m_btnExit, QStringLiteral("ESC"));
    m_tipKeys.AddTool(&m_btnPrevPage, QStringLiteral("PgUp"));
    m_tipKeys.AddTool(&m_btnNextPage, QStringLiteral("PgDn"));
}

const QScreen* ReviewInvoiceWindow::Screen() const {
    // m_pOwner is a QPointer and turns null when the owner is destroyed, so the primary screen
    // also serves a window that has outlived its owner.
    return m_pOwner != nullptr ? m_pOwner->screen() : QGuiApplication::primaryScreen();
}

QRect ReviewInvoiceWindow::SizeDialog() {
    const int w = static_cast<int>(Screen()->geometry().width() * 0.7);
    // The height is two margins, a button row above and below, and a picture area 0.55 of the
    // width wide in the ratio 200 to 140. The 0.55 is what the 0.2 values column and the 0.25
    // check column leave. On a screen 1920 wide, w is 1344 and h is 12 + 624 = 636.
    const int h = 2 * static_cast<int>(0.005 * w) + static_cast<int>(0.04 * w + 0.55 * w * 140 / 200 + 0.04 * w);
    resize(w, h);
    // Must follow resize, since FontUnit measures the current client width. For w = 1344 the unit
    // is 53.36, giving font sizes of 26 and 16.
    const double u = FontUnit();
    m_fontPosition = MakeGdiFont(Text("楷体"), static_cast<int>(0.5 * u));
    m_fontInfo = MakeGdiFont(Text("楷体"), static_cast<int>(0.3 * u));
    m_staticPosition.setFont(m_fontPosition);
    m_checks.m_editInfo.setFont(m_fontInfo);
    const int margin = static_cast<int>(w * 0.005);
    return rect().adjusted(margin, margin, -margin, -margin);
}

double ReviewInvoiceWindow::FontUnit() const { return 0.04 * rect().adjusted(5, 5, -5, -5).width(); }

// A left column of values, the pictures in the middle, the checks on the
// right quarter; the view buttons above the pictures.
int ReviewInvoiceWindow::PlaceViewArea(const QRect& client) {
    const int w = client.width();
    const int row = static_cast<int>(0.04 * w);
    // Here right and bottom lie one pixel past the area, unlike QRect::right() and bottom(). A
    // QRect made from two points includes its second point, hence the -1 in the rectangles below.
    const int left = client.x(), top = client.y(), right = client.x() + w, bottom = client.y() + client.height();
    const int middle = left + static_cast<int>(0.2 * w);
    const int checks = right - static_cast<int>(0.25 * w);
    m_staticPosition.setGeometry(left, top, middle - left, row);
    m_checks.Place(QRect(QPoint(checks + 4, top), QPoint(right - 1, bottom - row - 1)),
                   QRect(QPoint(left, top + row), QPoint(middle - 8, bottom - row - 1)));
    // Kept in dialog coordinates for FocusRotateOver, which tests the mouse position against it.
    m_rcPicture = QRect(QPoint(middle, top + row), QPoint(checks - 1, bottom - row - 1));
    m_tab.setGeometry(m_rcPicture);
    m_tab.show();

    const int buttonHeight = row / 2;
    const int wide = buttonHeight * 80 / 25;
    int x = middle;
    for (CGdipButton* button : {&m_btnRotateLeft, &m_btnRotateRight, &m_btnZoomIn, &m_btnZoomOut, &m_btnZoomReset}) {
        button->setGeometry(x, top + (row - buttonHeight) / 2, wide, buttonHeight);
        // Buttons are spaced by a tenth of their width: a row of 53 gives a height of 26, a width
        // of 83 and a step of 91.
        x += wide + wide / 10;
    }
    return row;
}

// Takes the row height that PlaceViewArea returned, so that the buttons fall in the strip it left
// free at the bottom. The first command lands at the far right.
int ReviewInvoiceWindow::PlaceCommandRow(const QRect& client, int row, std::initializer_list<Command> fromTheRight) {
    const int buttonHeight = row / 2;
    const int buttonTop = client.y() + client.height() - row + (row - buttonHeight) / 2;
    int x = client.x() + client.width();
    for (const Command& command : fromTheRight) {
        const int width = buttonHeight * 80 / (command.narrow ? 35 : 25);
        x -= width;
        command.button->setGeometry(x, buttonTop, width, buttonHeight);
        // The gap is taken off after the last button too, so the returned x already leaves room
        // for whatever is placed to its left.
        x -= width / 10;
    }
    return x;
}

// Needs the tab control's final size, so PlaceViewArea comes first. The item order matters:
// ShowPictures selects the original by index 0 and the drawn invoice by index 1.
void ReviewInvoiceWindow::SetUpTabs() {
    m_tab.InsertItem(0, InvoicePictureTabs::kImageTab);
    m_tab.InsertItem(1, InvoicePictureTabs::kVirtualTab);
    const QRect client = m_tab.rect();
    // Measured only after the items are inserted, as it asks for the first item. The height is
    // taken off the bottom of the page area, where the tabs sit.
    const int tabHeight = m_tab.GetItemRect(0).height();
    m_rcPage = QRect(QPoint(client.left() + 2, client.top() + 2),
                     QPoint(client.right() - 2, client.bottom() - 2 - tabHeight));
    m_pageImage.setGeometry(m_rcPage);
    m_pageVirtual.setGeometry(m_rcPage);
}

void ReviewInvoiceWindow::LoadButtonPictures() {
    const std::pair<CGdipButton*, int> pictures[] = {
        {&m_btnExit, 464},       {&m_btnPrevPage, 486},    {&m_btnNextPage, 485}, {&m_btnRotateLeft, 481},
        {&m_btnRotateRight, 482}, {&m_btnZoomIn, 529},     {&m_btnZoomOut, 530},  {&m_btnZoomReset, 528},
    };
    for (const auto& [button, png] : pictures) button->LoadStdImage(png);
}

void ReviewInvoiceWindow::ShowTemporaryOriginal() {
    const QString original = CAppUtility::GetTempFolder() + QStringLiteral("/OriginalImage.jpg");
    // Without the file the page keeps what it shows.
    if (!QFile::exists(original)) return;
    m_pageImage.SetImage(original, 0, QPoint(0, 0), 1.0);
    if (m_kind == Kind::Review) m_pageImage.SetRedDash(false);
}

void ReviewInvoiceWindow::EnablePagingAt(int index, int count) {
    // The index counts from 0: of three entries, index 0 allows only next, 1 both and 2 only
    // previous. A single entry or an empty list at index 0 turns both off.
    const bool previous = index > 0, next = index < count - 1;
    m_btnPrevPage.setEnabled(previous);
    m_btnPrevPage.SetEnabledLook(previous);
    m_btnNextPage.setEnabled(next);
    m_btnNextPage.SetEnabledLook(next);
}

void ReviewInvoiceWindow::ShowInvoiceOf(const QList<InvoiceInfo>& formInvoices, int nPosition, int nCount) {
    // Comes before the pictures, because AttachmentPicture answers from the group gathered here.
    GatherInvoiceGroup(formInvoices);
    ShowPosition(nPosition, nCount);
    ShowPictures();
    m_checks.BuildCheckButtons(m_invoice.linkInfo);
    // Passing the current state keeps the short or full list the user chose when paging to another
    // invoice.
    m_checks.ShowInvoiceInfo(m_checks.m_bMoreInfo);
}

// The group follows the order of the ids in annexid, not that of the records. With "12,15" and
// records 15 and 12 it becomes the invoice, 12, 15; an id without a record is left out, and the
// first of several records with the same id is taken.
void ReviewInvoiceWindow::GatherInvoiceGroup(const QList<InvoiceInfo>& formInvoices) {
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
std::pair<QString, int> ReviewInvoiceWindow::AttachmentPicture(const QString& id) const {
    // Starts at 1 because entry 0 is the invoice itself.
    for (qsizetype i = 1; i < m_invoiceGroup.size(); ++i)
        if (m_invoiceGroup[i].id == id.toInt()) return {m_invoiceGroup[i].imgPath, m_invoiceGroup[i].angle};
    return {QString(), 0};
}

void ReviewInvoiceWindow::ShowPosition(int nPosition, int nCount) {
    m_staticPosition.setText(QString::asprintf("第%d张,共%d张", nPosition, nCount));
    m_staticPosition.update();
}

// Every page reads its picture when it is given it, before the next
// download overwrites the one download file.
void ReviewInvoiceWindow::ShowPictures() {
    for (QWidget* page : std::initializer_list<QWidget*>{&m_pageImage, &m_pageVirtual}) page->setGeometry(m_rcPage);
    m_tab.SetCurSel(0);
    m_pictureTabs.EnableViewButtons(true);
    const bool loaded = LoadOwnPicture();
    // Filled even when the original picture loaded, since the user can still switch to the drawn
    // invoice's tab.
    m_pageVirtual.SetInvoice(m_invoice);
    m_pictureTabs.BuildExtraTabs();
    m_pictureTabs.ShowPicturePage(loaded);
    // Must agree with the page shown just before: the original if it loaded, otherwise the drawn
    // invoice.
    m_tab.SetCurSel(loaded ? 0 : 1);
    m_pictureTabs.UpdateViewButtons();
}

// An invoice in examine state 4 is not fetched: its page is emptied so that
// no earlier invoice's picture shows for it.
bool ReviewInvoiceWindow::LoadOwnPicture() {
    if (m_invoice.examineState == 4) {
        // Only the review marks red invoices, so only there can a mark from the previous invoice
        // need clearing.
        if (m_kind == Kind::Review) m_pageImage.SetRedDash(false);
        m_pageImage.SetImage(QString(), 0, QPoint(0, 0), 1.0);
        return false;
    }
    return m_pictureTabs.LoadInvoicePicture(false);
}

// Centres the window on each show, over the owner's screen when there is one.
void ReviewInvoiceWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QRect frame = geometry();
    frame.moveCenter(Screen()->geometry().center());
    move(frame.topLeft());
}

// Mouse moves over any control of the window: the side strips of the
// picture area give the focus to the rotate buttons. Enter and Esc are the
// window's whichever control has the focus.
bool ReviewInvoiceWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool move = event->type() == QEvent::MouseMove, key = event->type() == QEvent::KeyPress;
    if (!move && !key) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf stops at window boundaries, so a dialog opened on top of this window keeps its
    // own keys and mouse moves.
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
    if (key) return OnWindowKey(widget, static_cast<QKeyEvent&>(*event));
    FocusRotateOver(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return false;
}

// A key travels up from the focused control through its parents: it is
// taken once, where it starts. Ctrl+Enter belongs to the key filter.
bool ReviewInvoiceWindow::OnWindowKey(QWidget* watched, QKeyEvent& key) {
    QWidget* focus = QApplication::focusWidget();
    // When no widget has the focus, the window itself stands in for it.
    if (watched != (focus != nullptr ? focus : this)) return false;
    // The keypad modifier is not in this list, so Enter on the number pad, which carries it, still
    // counts as plain Enter.
    if (key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) return false;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) OnEnterKey();
    else if (key.key() == Qt::Key_Escape) OnBnClickedExit();
    else return false;
    key.accept();
    // Returning true ends the event here, so QDialog's own handling of Enter and Esc, pressing a
    // default button or rejecting the dialog, does not run as well.
    return true;
}

// Each strip is a tenth of the picture area. With the area from x = 272 to 1004 the strip is 73
// wide: left of 345 focuses rotate left, right of 931 rotate right, and in between the focus stays
// where it is.
void ReviewInvoiceWindow::FocusRotateOver(const QPoint& global) {
    const QPoint at = mapFromGlobal(global);
    if (!m_rcPicture.contains(at)) return;
    const int strip = m_rcPicture.width() / 10;
    if (at.x() < m_rcPicture.left() + strip) m_btnRotateLeft.setFocus();
    else if (at.x() > m_rcPicture.right() - strip) m_btnRotateRight.setFocus();
}
