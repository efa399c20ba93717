/*
 * Creates the toolbar's controls from tables, lays them out from the bar's own size and turns
 * clicks, timers and the user menu into calls on the main frame. The constructor makes and
 * connects the controls; OnInitialUpdate places them, loads pictures, starts timers and opens the
 * first work area, so it needs the bar at its final size and inside the frame. An area is opened
 * by MarkAndOpen at the start and by OnAreaButton on a click, and m_nCurrentArea remembers it. The
 * two indicator timers go through Poll, which asks the service on a worker and applies the answer
 * on the bar's thread.
 */
#include "CViewToolBar.h"

#include "CBrantwellSysApp.h"
#include "CCDlgUserInfo.h"
#include "CCUpdateDlg.h"
#include "CDlgExpenseWorkArea.h"
#include "CDlgToobarChangePWD.h"
#include "CMainFrame.h"
#include "ShellMessages.h"
#include "ShellResources.h"
#include "UpdateReply.h"
#include "ViewClassRegistry.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CGdipButton.h>
#include <CServiceClient.h>
#include <GdiFont.h>
#include <Globals.h>
#include <PostedMessage.h>
#include <StartOnPool.h>

#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kWaitFlagMs = 30000;
constexpr int kNetworkMs = 5000;
// This is shorter than a service call may take; Poll ignores ticks while a question is out, so
// they do not pile up.
constexpr int kRedSpotMs = 300;

const QString kProductName = QStringLiteral("Corvanta");
const QString kNetworkNotice = QStringLiteral("Corvanta-网络异常");
// A COLORREF holds red in its lowest byte and blue in its third, so 255 is red and 0xFF0000 is
// blue.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 255;
constexpr COLORREF kBlue = 0xFF0000;

// The area is the number given to SwitchWorkArea; the alternative picture marks the area that is
// open.
struct AreaButton {
    int id;
    const char* text;
    int area;
    int stdImage;
    int altImage;
};
constexpr AreaButton kAreaButtons[] = {
    {CViewToolBar::IDC_BTN_PURCHASE, "采购发票录入", 1, 438, 402},
    {CViewToolBar::IDC_BTN_BILL_MANAGE, "发票管理", 2, 440, 418},
    {CViewToolBar::IDC_BTN_MY_EXPENSE, "我的报销单", 3, 442, 419},
    {CViewToolBar::IDC_BTN_EXPENSE_REVIEW, "报销单审核", 4, 444, 445},
    {CViewToolBar::IDC_BTN_APPROVAL, "报销单审核", 8, 444, 445},
    {CViewToolBar::IDC_BTN_USER_MANAGE, "用户管理", 5, 448, 449},
    {CViewToolBar::IDC_BTN_SYSTEM_SETTING, "系统设置", 6, 412, 447},
};

struct PlainButton {
    int id;
    const char* text;
    int stdImage;
};
constexpr PlainButton kPlainButtons[] = {
    {CViewToolBar::IDC_BTN_LOGO, "", 411},
    {CViewToolBar::IDC_BTN_MINIMIZE, "最小化", 410},
    {CViewToolBar::IDC_BTN_CLOSE, "关闭", 407},
};

constexpr int kAboutStd = 471, kAboutAlt = 472;
constexpr int kUpdateStd = 512, kUpdateAlt = 513;

const char* const kPrivilegedRoles[] = {"财务权限", "管理员权限", "超级管理员权限"};

// The whole text must match; a role not listed, or an empty one, counts as unprivileged.
bool IsPrivileged(const QString& role) {
    for (const char* privileged : kPrivilegedRoles)
        if (role == QString::fromUtf8(privileged)) return true;
    return false;
}

// Null for a number without a button, such as 0 or 7.
const AreaButton* ButtonOfArea(int nArea) {
    for (const AreaButton& button : kAreaButtons)
        if (button.area == nArea) return &button;
    return nullptr;
}

void SetTextColour(QWidget* widget, COLORREF colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(colour));
    widget->setPalette(palette);
}

}  // namespace

CViewToolBar::CViewToolBar(QWidget* parent) : QWidget(parent) {
    EnsureShellResources();
    setObjectName(QString::number(IDD));
    // The path is appended as it is, so the folder must end with a separator. If the picture does
    // not load, paintEvent leaves the bar without one.
    m_background.load(CBrantwellSysApp::GetProgramFolder() + QLatin1String("Images/TopToolbar/BgTopToolbar.png"));
    for (const AreaButton& button : kAreaButtons) AddImageButton(button.id, QString::fromUtf8(button.text));
    AddImageButton(IDC_BTN_ABOUT, QStringLiteral("关于"));
    for (const PlainButton& button : kPlainButtons) AddImageButton(button.id, QString::fromUtf8(button.text));
    m_staticUserCaption = AddLabel(IDC_STATIC_USER_CAPTION, QStringLiteral("用户名:"));
    m_staticUserName = AddLabel(IDC_STATIC_USER_NAME, QString());
    m_staticUserName->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so eventFilter watches the mouse for it.
    m_staticUserName->installEventFilter(this);
    m_staticTitle = AddLabel(IDC_STATIC_TITLE, QString());
    // Without picture or action; kept hidden, as it has nothing to show.
    m_btnMaximize = new QPushButton(QStringLiteral("最大化"), this);
    m_btnMaximize->setObjectName(QString::number(IDC_BTN_MAXIMIZE));
    m_btnMaximize->hide();
    m_btnTemp = new QPushButton(QStringLiteral("临时"), this);
    m_btnTemp->setObjectName(QString::number(IDC_BTN_TEMP));

    for (const AreaButton& button : kAreaButtons) {
        const int area = button.area;
        connect(Button(button.id), &QAbstractButton::clicked, this, [this, area] { OnAreaButton(area); });
    }
    connect(Button(IDC_BTN_ABOUT), &QAbstractButton::clicked, this, &CViewToolBar::OnAbout);
    // The frame is looked up at the click, since the bar need not be inside its window yet while
    // it is being constructed.
    connect(Button(IDC_BTN_MINIMIZE), &QAbstractButton::clicked, this, [this] { MainFrame()->showMinimized(); });
    connect(Button(IDC_BTN_CLOSE), &QAbstractButton::clicked, this, [this] { MainFrame()->close(); });
    // One thread for each indicator: Poll allows one question per indicator, so a slow answer
    // about reviews does not hold up the one about approvals.
    m_pollPool.setMaxThreadCount(2);
}

CViewToolBar::~CViewToolBar() = default;

CGdipButton* CViewToolBar::AddImageButton(int id, const QString& text) {
    auto* button = new CGdipButton(this);
    button->setObjectName(QString::number(id));
    button->setText(text);
    m_buttons.insert(id, button);
    return button;
}

QLabel* CViewToolBar::AddLabel(int id, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::number(id));
    return label;
}

CMainFrame* CViewToolBar::MainFrame() const { return qobject_cast<CMainFrame*>(window()); }

void CViewToolBar::OnInitialUpdate() {
    m_btnTemp->hide();
    PlaceFixedControls();
    m_staticTitle->setText(kProductName);
    // The pictures come before CheckForUpdate, which may replace those of the about button.
    LoadButtonImages();
    StyleLabels();
    m_timers.SetTimer(TIMER_NETWORK, kNetworkMs);
    // The version is asked on this thread, so start-up waits for the reply.
    CheckForUpdate();
    OfferWorkAreas();
    LayOutUserName();
    // A repeated call keeps the existing menu, whose actions are already connected.
    if (m_menuUser == nullptr) LoadUserMenu();
}

void CViewToolBar::LoadUserMenu() {
    m_menuUser = new QMenu(QStringLiteral("用户"), this);
    m_menuUser->setStyleSheet(QStringLiteral("QMenu { background: white; }"
                                             "QMenu::item { min-width: 60px; padding: 2px 10px; color: black; }"
                                             "QMenu::item:selected { background: #6495ED; }"));
    const struct {
        int id;
        const char* text;
    } items[] = {{ID_USER_INFO, "个人信息"}, {ID_CHANGE_PASSWORD, "修改密码"}, {ID_LOGOUT, "注销"}};
    for (const auto& item : items)
        m_menuUser->addAction(QString::fromUtf8(item.text))->setObjectName(QString::number(item.id));
    // addAction makes the menu the parent of the action, so findChild can find it by the object
    // name just given.
    connect(m_menuUser->findChild<QAction*>(QString::number(ID_LOGOUT)), &QAction::triggered, this,
            &CViewToolBar::OnLogout);
    connect(m_menuUser->findChild<QAction*>(QString::number(ID_USER_INFO)), &QAction::triggered, this,
            &CViewToolBar::OnUserInfo);
    connect(m_menuUser->findChild<QAction*>(QString::number(ID_CHANGE_PASSWORD)), &QAction::triggered, this,
            &CViewToolBar::OnChangePassword);
}

void CViewToolBar::LoadButtonImages() {
    for (const AreaButton& button : kAreaButtons) {
        Button(button.id)->LoadStdImage(button.stdImage);
        Button(button.id)->LoadAltImage(button.altImage);
    }
    Button(IDC_BTN_ABOUT)->LoadStdImage(kAboutStd);
    Button(IDC_BTN_ABOUT)->LoadAltImage(kAboutAlt);
    for (const PlainButton& button : kPlainButtons) Button(button.id)->LoadStdImage(button.stdImage);
}

void CViewToolBar::PlaceFixedControls() {
    const QRect client = LayoutRect();
    const int b = client.bottom() + 1;  // the client height less one
    const int r = client.right() + 1;
    const int logo = int(b / 4.5);
    Button(IDC_BTN_LOGO)->setGeometry(5, 5, logo, logo);
    m_staticTitle->setGeometry(int(b / 4.5 + 5 + 5), int(b / 4.5 / 5 + 5), client.width() / 2, logo);
    // Half as wide again as the logo, by 42/28. For a bar of 1920 by 120, b is 119 and r is 1919;
    // the logo side is 26, e is 39, close starts at 1880 and minimise at 1841.
    const int e = int(b * 42 / 4.5 / 28);
    Button(IDC_BTN_CLOSE)->setGeometry(r - e, client.top(), e, logo);
    Button(IDC_BTN_MINIMIZE)->setGeometry(r - 2 * e, client.top(), e, logo);
}

// Only a version answer changes the button; equal or older versions offer
// the about box.
void CViewToolBar::CheckForUpdate() {
    const UpdateReply reply =
        UpdateReply::Parse(g_ServiceClient.QueryUpdateVersion(CServiceClient::GetClientVersion()));
    // Without a version in the reply the about pictures and m_bNewerVersion stay as they are.
    if (reply.serverVersion.isEmpty()) return;
    m_bNewerVersion = reply.IsNewer();
    CGdipButton* about = Button(IDC_BTN_ABOUT);
    about->LoadStdImage(m_bNewerVersion ? kUpdateStd : kAboutStd);
    about->LoadAltImage(m_bNewerVersion ? kUpdateAlt : kAboutAlt);
    about->SetAltState(false);
    update();
}

void CViewToolBar::OfferWorkAreas() {
    const bool approver = g_AppUtility.m_nIsApprovedBy != 0;
    QList<int> buttonRow;
    if (IsPrivileged(g_CurrentUser.userRole)) {
        for (int id : {IDC_BTN_PURCHASE, IDC_BTN_BILL_MANAGE, IDC_BTN_MY_EXPENSE, IDC_BTN_EXPENSE_REVIEW,
                       IDC_BTN_USER_MANAGE, IDC_BTN_SYSTEM_SETTING, IDC_BTN_ABOUT})
            Button(id)->show();
        // Area 8 has no button for someone who approves nothing, so a stored 8 opens the user area
        // instead.
        if (!approver && g_CurrentWorkArea == 8) g_CurrentWorkArea = 5;
        MarkAndOpen(g_CurrentWorkArea);
        // Asked once now, as the timer's first tick comes 30 seconds later.
        UpdateWaitFlag();
        m_timers.SetTimer(TIMER_WAIT_FLAG, kWaitFlagMs);
        buttonRow = {IDC_BTN_PURCHASE, IDC_BTN_BILL_MANAGE, IDC_BTN_MY_EXPENSE};
        OfferApprovals(buttonRow);
        buttonRow += {IDC_BTN_EXPENSE_REVIEW, IDC_BTN_USER_MANAGE, IDC_BTN_SYSTEM_SETTING, IDC_BTN_ABOUT};
    } else {
        buttonRow = {IDC_BTN_MY_EXPENSE};
        OfferApprovals(buttonRow);
        buttonRow += {IDC_BTN_USER_MANAGE, IDC_BTN_SYSTEM_SETTING, IDC_BTN_ABOUT};
        for (int id : {IDC_BTN_PURCHASE, IDC_BTN_BILL_MANAGE, IDC_BTN_EXPENSE_REVIEW}) Button(id)->hide();
        for (int id : {IDC_BTN_MY_EXPENSE, IDC_BTN_USER_MANAGE, IDC_BTN_SYSTEM_SETTING, IDC_BTN_ABOUT})
            Button(id)->show();
        const int stored = g_CurrentWorkArea;
        // Areas whose buttons are hidden for this role must not open from the stored number; they
        // become area 3, so a stored 4 opens my forms while a 5 stays.
        if (stored == 1 || stored == 2 || stored == 4 || (!approver && stored == 8)) g_CurrentWorkArea = 3;
        MarkAndOpen(g_CurrentWorkArea);
    }
    PlaceButtonRow(buttonRow);
}

void CViewToolBar::OfferApprovals(QList<int>& buttonRow) {
    if (g_AppUtility.m_nIsApprovedBy == 0) {
        Button(IDC_BTN_APPROVAL)->hide();
        return;
    }
    UpdateRedSpot();
    m_timers.SetTimer(TIMER_RED_SPOT, kRedSpotMs);
    // The button needs no show() here: a child appears with its parent unless it was hidden.
    buttonRow.append(IDC_BTN_APPROVAL);
}

void CViewToolBar::PlaceButtonRow(const QList<int>& buttonRow) {
    const int h = LayoutRect().height();
    // Hidden buttons are left out of the list, so no gap remains. For a bar 120 high, h is 118,
    // top 31, height 78 and width 109, which puts the buttons at 5, 114, 223 and so on.
    const int top = int(h / 4.5 + 5);
    const int height = int(h / 4.5 * 3);
    const int width = int(height * 1.4);
    int left = 5;
    for (int id : buttonRow) {
        Button(id)->setGeometry(left, top, width, height);
        left += width;
    }
}

void CViewToolBar::MarkAndOpen(int nArea) {
    MarkCurrentButton(nArea);
    // m_nCurrentArea still holds the previous number here, so it is updated after the switch.
    if (CMainFrame* frame = MainFrame()) frame->SwitchWorkArea(nArea, m_nCurrentArea);
    m_nCurrentArea = nArea;
}

void CViewToolBar::MarkCurrentButton(int nArea) {
    if (ButtonOfArea(nArea) == nullptr) return;
    for (const AreaButton& button : kAreaButtons) Button(button.id)->SetAltState(button.area == nArea);
}

void CViewToolBar::LayOutUserName() {
    const QRect client = LayoutRect();
    const int h = client.height();
    const QFontMetrics metrics(MakeGdiFont(QStringLiteral("宋体"), h / 7, 0, 700));
    const QSize name = metrics.size(Qt::TextSingleLine, g_CurrentUser.name);
    const QSize caption = metrics.size(Qt::TextSingleLine, QStringLiteral("用户名："));
    const int r = client.right() + 1;
    // The name ends 20 pixels before the right edge and the caption ends where the name begins:
    // with r at 1919, a name 60 wide starts at 1839 and a caption 64 wide at 1775.
    m_staticUserName->setGeometry(r - name.width() - 20, (h - name.height()) / 2, name.width(), name.height());
    m_staticUserCaption->setGeometry(r - (name.width() + 20) - caption.width(), (h - caption.height()) / 2,
                                     caption.width(), caption.height());
    m_staticUserName->setText(g_CurrentUser.name);
}

void CViewToolBar::RefreshUserName() {
    LayOutUserName();
    update();
}

// The labels are drawn over the background picture in the bar's own fonts
// and colours.
void CViewToolBar::StyleLabels() {
    const int height = this->height() / 7;
    m_staticTitle->setFont(MakeGdiFont(QStringLiteral("宋体"), height, 0, 700));
    SetTextColour(m_staticTitle, m_crTitle);
    m_staticUserCaption->setFont(MakeGdiFont(QStringLiteral("宋体"), height, 0, 200));
    SetTextColour(m_staticUserCaption, kWhite);
    QFont link = MakeGdiFont(QStringLiteral("宋体"), height, 0, 100);
    link.setUnderline(true);
    m_staticUserName->setFont(link);
    SetTextColour(m_staticUserName, kBlue);
}

void CViewToolBar::OnTimer(int nIDEvent) {
    switch (nIDEvent) {
    case TIMER_WAIT_FLAG: PollWaitFlag(true); break;
    case TIMER_NETWORK: CheckNetwork(); break;
    case TIMER_RED_SPOT: UpdateRedSpot(); break;
    default: break;
    }
}

void CViewToolBar::CheckNetwork() {
    const bool online = CAppUtility::IsOnline();
    const QString title = online ? kProductName : kNetworkNotice;
    // The shown title doubles as the remembered state, so an unchanged answer causes no repaint.
    if (m_staticTitle->text() == title) return;
    m_staticTitle->setText(title);
    m_crTitle = online ? kWhite : kRed;
    SetTextColour(m_staticTitle, m_crTitle);
    update(m_staticTitle->geometry());
}

// The service call runs on a worker with the last answer as its starting
// value; its answer is applied here, on the bar's thread.
void CViewToolBar::Poll(Indicator& indicator, PollCall call, std::function<void(bool changed)> then) {
    // Both flags are read and written on the bar's thread and the worker gets copies, so no lock
    // is needed. The indicator is held by reference and must live as long as the bar.
    if (indicator.bAsked) return;
    indicator.bAsked = true;
    const bool last = indicator.bWaiting;
    StartOnPool(m_pollPool, [this, &indicator, call, last, then = std::move(then)] {
        // The return value and message are not used. A call that fails without setting the flag
        // therefore ends as unchanged and the pictures stay.
        bool waiting = last;
        QString message;
        (g_ServiceClient.*call)(waiting, message);
        PostCall(this, [&indicator, waiting, then] {
            indicator.bAsked = false;
            const bool changed = indicator.bWaiting != waiting;
            indicator.bWaiting = waiting;
            then(changed);
        });
    });
}

void CViewToolBar::ShowIndicator(bool waiting, int buttonId, const IndicatorImages& images, int nArea) {
    CGdipButton* button = Button(buttonId);
    button->LoadStdImage(waiting ? images.waitingStd : images.noneStd);
    button->LoadAltImage(waiting ? images.waitingAlt : images.noneAlt);
    // Set again from the current area, because the open area may have changed while the question
    // was out.
    button->SetAltState(m_nCurrentArea == nArea);
    update();
}

void CViewToolBar::UpdateWaitFlag() { PollWaitFlag(false); }

// After a changed answer of its timer the network is checked at once.
void CViewToolBar::PollWaitFlag(bool checkNetworkOnChange) {
    Poll(m_waitFlag, &CServiceClient::HasWait, [this, checkNetworkOnChange](bool changed) {
        if (!changed) return;
        // The flag starts as false, so a first answer of nothing waiting changes nothing and the
        // pictures from the table stay. The last two numbers are those table pictures.
        ShowIndicator(m_waitFlag.bWaiting, IDC_BTN_EXPENSE_REVIEW, {452, 453, 444, 445}, 4);
        if (checkNetworkOnChange) CheckNetwork();
    });
}

void CViewToolBar::UpdateRedSpot() {
    Poll(m_redSpot, &CServiceClient::RedSpot, [this](bool changed) {
        if (changed) ShowIndicator(m_redSpot.bWaiting, IDC_BTN_APPROVAL, {577, 576, 574, 575}, 8);
    });
}

void CViewToolBar::OnAreaButton(int nArea) {
    if (!CAppUtility::IsOnline()) return;
    // Placed before the test for the same area, so pressing the button of the open review area
    // still asks the service.
    if (nArea == 4) UpdateWaitFlag();
    if (nArea == m_nCurrentArea) return;
    MarkCurrentButton(nArea);
    // Not null, since the area numbers come from the button table through the constructor's
    // connections.
    CGdipButton* pressed = Button(ButtonOfArea(nArea)->id);
    // The entry and ledger views take the focus themselves when shown again.
    const bool focusFirst = nArea == 1 || nArea == 2;
    if (focusFirst) pressed->setFocus();
    CMainFrame* frame = MainFrame();
    frame->SwitchWorkArea(nArea, m_nCurrentArea);
    if (!focusFirst) pressed->setFocus();
    // g_CurrentWorkArea is the number that OfferWorkAreas opens at the next start, so it follows a
    // click.
    m_nCurrentArea = g_CurrentWorkArea = nArea;
    if (nArea == 1) frame->SetStatusText(QStringLiteral("就绪"), Qt::black);
}

void CViewToolBar::OnAbout() {
    if (!m_bNewerVersion) {
        CBrantwellSysApp::OnAppAbout();
        return;
    }
    CCUpdateDlg dlgUpdate(0);
    // Any result but IDOK stops the download.
    if (dlgUpdate.DoModal() != IDOK) CCUpdateDlg::CancelDownload();
}

bool CViewToolBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_staticUserName && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnUserMenu();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CViewToolBar::OnUserMenu() {
    if (m_menuUser != nullptr) m_menuUser->exec(QCursor::pos() + QPoint(0, 10));
}

// A changed password restarts the program so that the user signs in again.
// A saved change shows in the user management area when it exists; the
// shell reaches that view only by its operations.
// A saved change refreshes the user list and redraws the shown form, whose
// page shows the payee data.
void CViewToolBar::OnUserInfo() {
    if (CCDlgUserInfo().DoModal() != IDOK) return;
    CMainFrame* frame = MainFrame();
    if (frame == nullptr) return;
    CallViewOperation(frame->GetWorkArea(5), "RefreshUserList");
    // The forms area is null until the user has first opened it.
    if (frame->m_pExpenseWorkArea != nullptr) CallViewOperation(frame->m_pExpenseWorkArea->FormPane(), "ShowBillAgain");
}

void CViewToolBar::OnChangePassword() {
    CDlgToobarChangePWD dlg;
    dlg.SetAccount(g_CurrentUser.mobile);
    if (dlg.DoModal() == IDOK) OnLogout();
}

void CViewToolBar::OnLogout() {
    // sendEvent does not take ownership, so the event can live on the stack; it returns after the
    // frame has closed and started the new process.
    CPostedMessageEvent restart(WM_RESTART_APP, 0, 0);
    QCoreApplication::sendEvent(MainFrame(), &restart);
}

void CViewToolBar::paintEvent(QPaintEvent*) {
    if (m_background.isNull()) return;
    QPainter painter(this);
    // The picture is stretched to the bar's size, whatever its own proportions.
    painter.drawImage(rect(), m_background);
}
