#pragma once

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>

class CGdipButton;
class QCheckBox;
class QLabel;
class QLineEdit;

// The sign-in window that start-up shows before anything else exists: a
// caption-less picture that the user drags by any point, with the mobile
// number and password, the two "remember" boxes and the links to the account
// dialogs. Local checks and service failures show in its red message line;
// a successful sign-in fills g_CurrentUser and saves the remembered settings.
// Controls carry their control ids as object names.
class CDlgLoginUser : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_EDIT_MOBILE = 1023,
        IDC_EDIT_PASSWORD = 1024,
        IDC_BTN_LOGIN = 1025,
        IDC_BTN_FORGET_PWD = 1028,
        IDC_BTN_ACTIVATE = 1029,
        IDC_STATIC_MESSAGE = 1030,
        IDC_CHECK_SAVE_USER = 1031,
        IDC_CHECK_SAVE_PWD = 1032,
        IDC_BTN_SAVE_USER_LABEL = 1033,
        IDC_BTN_SAVE_PWD_LABEL = 1089,
        IDC_BTN_CLOSE = 1343,
        IDC_BTN_REGISTER_ORG = 1346,
        IDC_STATIC_MOBILE = 1347,
        IDC_STATIC_PASSWORD = 1348,
    };

    explicit CDlgLoginUser(QWidget* parent = nullptr);

    // IDOK after a successful sign-in, IDCANCEL when closed.
    int DoModal();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnBnClickedLogin();

private:
    void OnInitDialog();
    void CreateControls();
    void PlaceControls();
    // Where a control goes in a window of the given size, for the two
    // measured text heights.
    static QRect ControlRect(int id, const QSize& window, int h1, int h2);
    void LoadButtonImages();
    void ShowRememberedSignIn();
    void ShowMessage(const QString& text);

    QImage m_background;
    QFont m_font;
    QLineEdit* m_editMobile = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLabel* m_staticMessage = nullptr;
    QLabel* m_staticMobile = nullptr;
    QLabel* m_staticPassword = nullptr;
    QCheckBox* m_checkSaveUser = nullptr;
    QCheckBox* m_checkSavePassword = nullptr;
    CGdipButton* m_btnLogin = nullptr;
    CGdipButton* m_btnForgetPwd = nullptr;
    CGdipButton* m_btnActivate = nullptr;
    CGdipButton* m_btnRegisterOrg = nullptr;
    CGdipButton* m_btnClose = nullptr;
    CGdipButton* m_btnSaveUserLabel = nullptr;
    CGdipButton* m_btnSavePwdLabel = nullptr;
    // Where the dialog's top left corner was, relative to the pointer, while
    // it is dragged by hand (where the window system cannot move it).
    std::optional<QPoint> m_dragOffset;
};
