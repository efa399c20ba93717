#pragma once

#include <ControlDefs.h>
#include <WindowTimers.h>

#include <QImage>
#include <QMap>
#include <QThreadPool>
#include <QWidget>

#include <functional>

class CGdipButton;
class CMainFrame;
class CServiceClient;
class QLabel;
class QMenu;
class QPushButton;

// The bar across the top of the main frame: the buttons of the work areas
// the signed-in user may open, the user's name with the user menu, the
// "关于" button that turns into the update offer, minimise and close, and the
// product name that turns into the network notice. Its timers poll the
// service for forms waiting for review (privileged roles) and approvals
// waiting for the user (approvers), on a worker so that a slow service never
// holds the window, and check the network every five seconds. Controls carry
// their control ids as object names.
class CViewToolBar : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 310,
        IDC_BTN_PURCHASE = 1007,
        IDC_BTN_BILL_MANAGE = 1002,
        IDC_BTN_MY_EXPENSE = 1214,
        IDC_BTN_EXPENSE_REVIEW = 1003,
        IDC_BTN_APPROVAL = 1808,
        IDC_BTN_USER_MANAGE = 1004,
        IDC_BTN_SYSTEM_SETTING = 1005,
        IDC_BTN_ABOUT = 1008,
        IDC_STATIC_USER_CAPTION = 1006,
        IDC_STATIC_USER_NAME = 1139,
        IDC_STATIC_TITLE = 1334,
        IDC_BTN_LOGO = 1333,
        IDC_BTN_MINIMIZE = 1330,
        IDC_BTN_MAXIMIZE = 1331,
        IDC_BTN_CLOSE = 1332,
        IDC_BTN_TEMP = 1335,
        ID_USER_INFO = 32778,
        ID_CHANGE_PASSWORD = 32776,
        ID_LOGOUT = 32777,
    };
    // Timer ids.
    enum : int { TIMER_WAIT_FLAG = 1, TIMER_NETWORK = 2, TIMER_RED_SPOT = 5 };

    explicit CViewToolBar(QWidget* parent);
    ~CViewToolBar() override;

    // Offers the user's work areas, opens the one stored at the last close
    // and starts the timers.
    void OnInitialUpdate();

    // Ask the service again and redraw the button when the answer changed.
    // The answer arrives later, on this thread; while a question is still
    // out another one is not asked.
    void UpdateWaitFlag();
    void UpdateRedSpot();
    // Lays the user's name out again after it changed.
    void RefreshUserName();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct IndicatorImages {
        int waitingStd, waitingAlt, noneStd, noneAlt;
    };
    struct Indicator {
        bool bWaiting = false;
        bool bAsked = false;  // a question is out
    };
    using PollCall = int (CServiceClient::*)(bool& waiting, QString& message);

    CGdipButton* AddImageButton(int id, const QString& text);
    QLabel* AddLabel(int id, const QString& text);
    void LoadButtonImages();
    void PlaceFixedControls();
    void CheckForUpdate();
    void OfferWorkAreas();
    void OfferApprovals(QList<int>& buttonRow);
    void PlaceButtonRow(const QList<int>& buttonRow);
    void MarkAndOpen(int nArea);
    void MarkCurrentButton(int nArea);
    void LayOutUserName();
    void LoadUserMenu();
    void StyleLabels();
    void OnTimer(int nIDEvent);
    void CheckNetwork();
    void Poll(Indicator& indicator, PollCall call, std::function<void(bool changed)> then);
    void ShowIndicator(bool waiting, int buttonId, const IndicatorImages& images, int nArea);
    void PollWaitFlag(bool checkNetworkOnChange);

    void OnAreaButton(int nArea);
    void OnAbout();
    void OnUserMenu();
    void OnUserInfo();
    void OnChangePassword();
    void OnLogout();

    CMainFrame* MainFrame() const;
    CGdipButton* Button(int id) const { return m_buttons.value(id); }
    // The shrunk client rectangle that the layout works from.
    QRect LayoutRect() const { return rect().adjusted(1, 1, -1, -1); }

    int m_nCurrentArea = 0;
    Indicator m_waitFlag;
    Indicator m_redSpot;
    bool m_bNewerVersion = false;
    COLORREF m_crTitle = 0xFFFFFF;
    QImage m_background;
    QMap<int, CGdipButton*> m_buttons;
    QLabel* m_staticTitle = nullptr;
    QLabel* m_staticUserCaption = nullptr;
    QLabel* m_staticUserName = nullptr;
    QPushButton* m_btnMaximize = nullptr;
    QPushButton* m_btnTemp = nullptr;
    QMenu* m_menuUser = nullptr;
    WindowTimers m_timers{this, [this](int nIDEvent) { OnTimer(nIDEvent); }};
    // Last, so that it is destroyed first: it waits for the questions still
    // out, whose answers are then dropped with the bar. A child of the bar,
    // so that whoever holds the bar can wait for the questions out.
    QThreadPool m_pollPool{this};
};
