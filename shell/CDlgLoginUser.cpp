/*
 * Builds the borderless sign-in window, sizes it from the primary screen and carries out the
 * sign-in. Construction creates the controls, then OnInitDialog fixes size and font, places
 * everything through ControlRect, loads the pictures and fills in remembered values. Controls are
 * found again by object name, the decimal form of their id, so ids, kButtonPictures and
 * ControlRect must agree. The login button and the Enter keys both lead to OnBnClickedLogin, which
 * alone accepts the dialog; the account dialogs open on top and leave this one running.
 */
#include "CDlgLoginUser.h"

#include "CCDlgLoginRegistrOrg.h"
#include "CDlgLoginForgetPWD.h"
#include "CDlgLoginRegisterUser.h"
#include "ShellResources.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CGdipButton.h>
#include <CServiceClient.h>
#include <ControlDefs.h>
#include <GdiFont.h>
#include <Globals.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QWindow>

namespace {

// COLORREF keeps red in the lowest byte, so this is red 0xE5, green 0xE6, blue 0xF1, a pale blue.
// By the same layout 255 is pure red.
constexpr COLORREF kCheckBoxBackground = 0xF1E6E5;
constexpr COLORREF kMessageText = 255;  // red

// The layout's grid: 700 x 450 units over the whole window.
constexpr int kGridWidth = 700;
// The window is 0.64 times as high as it is wide while the grid is 450/700, about 0.643, so
// ControlRect scales the two axes separately.
constexpr int kGridHeight = 450;

// Picture resources of the buttons and the background.
constexpr int kBackgroundBitmap = 460;
// Pairs a control id with its picture number. LoadButtonImages uses the looked-up button without a
// null test, so each id listed must belong to a CGdipButton that CreateControls makes.
struct ButtonPicture {
    int control;
    int picture;
};
constexpr ButtonPicture kButtonPictures[] = {
    {CDlgLoginUser::IDC_BTN_LOGIN, 459},         {CDlgLoginUser::IDC_BTN_ACTIVATE, 465},
    {CDlgLoginUser::IDC_BTN_CLOSE, 457},         {CDlgLoginUser::IDC_BTN_REGISTER_ORG, 462},
    {CDlgLoginUser::IDC_BTN_FORGET_PWD, 461},    {CDlgLoginUser::IDC_BTN_SAVE_USER_LABEL, 463},
    {CDlgLoginUser::IDC_BTN_SAVE_PWD_LABEL, 468},
};

// Shows typed passwords as "*" characters.
class AsteriskPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // The hint's value is a character code, so returning '*' replaces the style's usual mask
        // character; other hints go to the base style.
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// WindowText is the palette role from which labels take their text colour.
void SetTextColour(QWidget* widget, COLORREF colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(colour));
    widget->setPalette(palette);
}

// Buttons (check boxes among them) fill their background from the Button
// role rather than Window.
void SetBackground(QWidget* widget, COLORREF colour) {
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), ColorFromRef(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The object name is the only link from a control to its id: PlaceControls parses it back to a
// number, and LoadButtonImages searches for it.
template <typename Control>
Control* MakeControl(QWidget* parent, int id) {
    auto* control = new Control(parent);
    control->setObjectName(QString::number(id));
    return control;
}

}  // namespace

CDlgLoginUser::CDlgLoginUser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint) {
    // The order matters: OnInitDialog loads pictures by resource path and uses the control
    // pointers that CreateControls sets.
    EnsureShellResources();
    CreateControls();
    OnInitDialog();
}

int CDlgLoginUser::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CDlgLoginUser::CreateControls() {
    m_editMobile = MakeControl<QLineEdit>(this, IDC_EDIT_MOBILE);
    m_editPassword = MakeControl<QLineEdit>(this, IDC_EDIT_PASSWORD);
    m_staticMessage = MakeControl<QLabel>(this, IDC_STATIC_MESSAGE);
    m_staticMobile = MakeControl<QLabel>(this, IDC_STATIC_MOBILE);
    m_staticPassword = MakeControl<QLabel>(this, IDC_STATIC_PASSWORD);
    m_checkSaveUser = MakeControl<QCheckBox>(this, IDC_CHECK_SAVE_USER);
    m_checkSavePassword = MakeControl<QCheckBox>(this, IDC_CHECK_SAVE_PWD);
    m_btnLogin = MakeControl<CGdipButton>(this, IDC_BTN_LOGIN);
    m_btnForgetPwd = MakeControl<CGdipButton>(this, IDC_BTN_FORGET_PWD);
    m_btnActivate = MakeControl<CGdipButton>(this, IDC_BTN_ACTIVATE);
    m_btnRegisterOrg = MakeControl<CGdipButton>(this, IDC_BTN_REGISTER_ORG);
    m_btnClose = MakeControl<CGdipButton>(this, IDC_BTN_CLOSE);
    m_btnSaveUserLabel = MakeControl<CGdipButton>(this, IDC_BTN_SAVE_USER_LABEL);
    m_btnSavePwdLabel = MakeControl<CGdipButton>(this, IDC_BTN_SAVE_PWD_LABEL);

    m_staticMobile->setText(QStringLiteral("账号名:"));
    m_staticPassword->setText(QStringLiteral("密  码:"));
    m_staticMessage->setAlignment(Qt::AlignCenter);
    SetTextColour(m_staticMessage, kMessageText);
    SetTextColour(m_staticMobile, RGB(0, 0, 0));
    SetTextColour(m_staticPassword, RGB(0, 0, 0));
    SetBackground(m_checkSaveUser, kCheckBoxBackground);
    SetBackground(m_checkSavePassword, kCheckBoxBackground);

    connect(m_btnLogin, &QAbstractButton::clicked, this, &CDlgLoginUser::OnBnClickedLogin);
    connect(m_btnClose, &QAbstractButton::clicked, this, &QDialog::reject);
    // Each account dialog is a temporary that lives until its DoModal returns. The result is not
    // used, so the user comes back to this window and still has to sign in.
    connect(m_btnActivate, &QAbstractButton::clicked, this, [] { CDlgLoginRegisterUser().DoModal(); });
    connect(m_btnForgetPwd, &QAbstractButton::clicked, this, [] { CDlgLoginForgetPWD().DoModal(); });
    connect(m_btnRegisterOrg, &QAbstractButton::clicked, this, [] { CCDlgLoginRegistrOrg().DoModal(); });
}

void CDlgLoginUser::OnInitDialog() {
    setWindowIcon(QIcon(QStringLiteral(":/ICON/128")));
    m_background.load(QStringLiteral(":/BITMAP/%1").arg(kBackgroundBitmap));

    // Both sizes derive from the screen's width. On a 1920 x 1080 screen the window is 960 wide
    // and 614 high (614.4 cut off) and lands at (480, 233) from the screen's corner.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int width = static_cast<int>(screen.width() * 0.5);
    const int height = static_cast<int>(screen.width() * 0.5 * 0.64);
    resize(width, height);  // a window without border, which the user cannot resize
    move(screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 2);

    // Scales the font with the window: at 960 pixels wide, 960 * 14 / 700 gives 19. It must be set
    // before PlaceControls, which measures text with it.
    m_font = MakeGdiFont(QStringLiteral("宋体"), width * 14 / 700);
    for (QWidget* control : std::initializer_list<QWidget*>{m_checkSaveUser, m_checkSavePassword, m_editMobile,
                                                            m_staticMobile, m_staticPassword, m_editPassword})
        control->setFont(m_font);
    PlaceControls();
    LoadButtonImages();

    m_editMobile->setPlaceholderText(QStringLiteral("  请输入手机号..."));
    m_editPassword->setPlaceholderText(QStringLiteral("  请输入密码..."));
    // setStyle does not take ownership of a style, so making the edit field its parent is what
    // gets it deleted along with the field.
    auto* passwordStyle = new AsteriskPasswordStyle;
    passwordStyle->setParent(m_editPassword);
    m_editPassword->setStyle(passwordStyle);
    m_editPassword->setEchoMode(QLineEdit::Password);
    ShowRememberedSignIn();
}

// Works in whole pixels, rounding down. In a 960 x 614 window the login button (411, 290, 219, 35)
// becomes x 563, y 395, width 300, height 47. Text rows take their height from the measured font
// instead of the grid, so h1 = 20 makes an edit field 30 high. The check boxes and their labels
// are chained, each rectangle computed from its left neighbour by a recursive call.
QRect CDlgLoginUser::ControlRect(int id, const QSize& window, int h1, int h2) {
    const auto x = [&](int units) { return units * window.width() / kGridWidth; };
    const auto y = [&](int units) { return units * window.height() / kGridHeight; };
    const auto scaled = [&](int left, int top, int width, int height) {
        return QRect(x(left), y(top), x(width), y(height));
    };
    const auto textHigh = [&](int left, int top, int width, int textHeight, double factor) {
        return QRect(x(left), y(top), x(width), static_cast<int>(textHeight * factor));
    };
    const auto rightOf = [](const QRect& neighbour, int gap, const QRect& sized) {
        return QRect(neighbour.left() + neighbour.width() + gap, sized.top(), sized.width(), sized.height());
    };
    switch (id) {
    case IDC_BTN_LOGIN: return scaled(411, 290, 219, 35);
    case IDC_STATIC_MESSAGE: return textHigh(425, 90, 200, h1, 1.2);
    case IDC_STATIC_MOBILE: return textHigh(411, 112, 60, h1, 1.2);
    case IDC_EDIT_MOBILE: return textHigh(411, 130, 219, h1, 1.5);
    case IDC_STATIC_PASSWORD: return textHigh(411, 172, 60, h2, 1.2);
    case IDC_EDIT_PASSWORD: return textHigh(411, 190, 219, h1, 1.5);
    case IDC_CHECK_SAVE_USER: return scaled(411, 229, 12, 20);
    case IDC_BTN_SAVE_USER_LABEL:
        return rightOf(ControlRect(IDC_CHECK_SAVE_USER, window, h1, h2), 0, scaled(0, 232, 48, 12));
    case IDC_CHECK_SAVE_PWD: {
        // The second box sits as far behind the first label as the three
        // labels' spare room in the sign-in button's width allows.
        const QRect box = ControlRect(IDC_CHECK_SAVE_USER, window, h1, h2);
        // At 960 pixels wide the button is 300, a box 16 and a label 65, so gap is (300 - 32 -
        // 195) / 3 = 24. The first label ends at 563 + 16 + 65 = 644, and the second box starts 24
        // + 8 further on, at 676.
        const QRect label = ControlRect(IDC_BTN_SAVE_USER_LABEL, window, h1, h2);
        const int gap = (x(219) - 2 * box.width() - 3 * label.width()) / 3;
        return rightOf(label, gap + box.width() / 2, scaled(0, 229, 12, 20));
    }
    case IDC_BTN_SAVE_PWD_LABEL:
        return rightOf(ControlRect(IDC_CHECK_SAVE_PWD, window, h1, h2), 0, scaled(0, 232, 48, 12));
    case IDC_BTN_FORGET_PWD: return scaled(579, 232, 48, 12);
    case IDC_BTN_REGISTER_ORG: return scaled(411, 349, 72, 12);
    case IDC_BTN_ACTIVATE: return scaled(411 + 219 - 72, 349, 72, 12);
    case IDC_BTN_CLOSE: return scaled(650, 0, 50, 30);
    default: return {};
    }
}

void CDlgLoginUser::PlaceControls() {
    const QFontMetrics metrics(m_font);
    const int h1 = metrics.size(Qt::TextSingleLine, QStringLiteral("用户名:")).height();
    const int h2 = metrics.size(Qt::TextSingleLine, QStringLiteral("密码:")).height();
    // Only direct children are visited, and those whose object name is not a number are left where
    // they are. A numeric name that ControlRect does not know would get an empty rectangle.
    for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        bool isControl = false;
        const int id = control->objectName().toInt(&isControl);
        if (isControl) control->setGeometry(ControlRect(id, size(), h1, h2));
    }
}

void CDlgLoginUser::LoadButtonImages() {
    for (const ButtonPicture& button : kButtonPictures)
        findChild<CGdipButton*>(QString::number(button.control))->LoadStdImage(button.picture, QStringLiteral("PNG"));
}

// Each box is restored on its own: a remembered password is filled in even if the user name was
// not saved.
void CDlgLoginUser::ShowRememberedSignIn() {
    g_AppConfig.LoadLoginInfo();
    const LoginInfo& remembered = g_AppConfig.LoginInfo;
    if (remembered.SaveUserName) {
        m_editMobile->setText(remembered.UserName);
        m_checkSaveUser->setChecked(true);
    }
    if (remembered.SavePassWord) {
        m_editPassword->setText(remembered.PassWord);
        m_checkSavePassword->setChecked(true);
    }
}

void CDlgLoginUser::ShowMessage(const QString& text) { m_staticMessage->setText(text); }

// Spaces are removed anywhere in both entries, not just at the ends, and the stripped values are
// what is checked, sent and remembered. Local checks come first, so the service is not called for
// an empty or malformed entry.
void CDlgLoginUser::OnBnClickedLogin() {
    QString mobile = m_editMobile->text().remove(QLatin1Char(' '));
    QString password = m_editPassword->text().remove(QLatin1Char(' '));
    if (mobile.isEmpty()) {
        ShowMessage(QStringLiteral("用户名不能为空！"));
        return;
    }
    QString message;
    if (!CAppUtility::IsMobileNumber(mobile, message)) {
        ShowMessage(message);
        return;
    }
    if (password.isEmpty()) {
        ShowMessage(QStringLiteral("密码不能为空!"));
        return;
    }
    UserInfo user;
    if (g_ServiceClient.Login(mobile, password, user, 1, message) != 0) {
        ShowMessage(message);
        return;
    }
    // Global state changes only from here on, after a successful sign-in. An unticked box stores
    // an empty text, which clears what an earlier sign-in had remembered.
    g_CurrentUser = user;
    LoginInfo& remembered = g_AppConfig.LoginInfo;
    remembered.SaveUserName = m_checkSaveUser->isChecked() ? 1 : 0;
    remembered.UserName = m_checkSaveUser->isChecked() ? mobile : QString();
    remembered.SavePassWord = m_checkSavePassword->isChecked() ? 1 : 0;
    remembered.PassWord = m_checkSavePassword->isChecked() ? password : QString();
    g_AppConfig.SaveLoginInfo();  // with the login key the sign-in stored
    accept();
}

void CDlgLoginUser::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the picture over the whole window, whatever its own size.
    painter.drawImage(rect(), m_background);
}

// A press anywhere drags the caption-less window: the window system moves it
// where it can, otherwise the dialog follows the pointer itself.
void CDlgLoginUser::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
    // Stores corner minus pointer. With the dialog at (480, 233) and a press at (500, 250) the
    // offset is (-20, -17); a pointer at (600, 300) then puts the corner at (580, 283).
    m_dragOffset = pos() - event->globalPosition().toPoint();
}

void CDlgLoginUser::mouseMoveEvent(QMouseEvent* event) {
    // The offset is unset when the window system took over the move, so this does nothing then.
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() + *m_dragOffset);
}

void CDlgLoginUser::mouseReleaseEvent(QMouseEvent* event) {
    m_dragOffset.reset();
    QDialog::mouseReleaseEvent(event);
}

// Enter signs in directly and does not reach QDialog's default-button handling. Other keys do
// reach QDialog, so Escape still rejects the dialog.
void CDlgLoginUser::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnBnClickedLogin();
        return;
    }
    QDialog::keyPressEvent(event);
}
