// A reply that signs the user out shows its notice once per run, so this
// executable holds this one test and nothing else.
#include "ServiceTest.h"

#include <AppMainWindow.h>
#include <AppMessageBox.h>
#include <QtPrinters.h>
#include <StandInMainWindow.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Notice {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    QWidget* parent;
    bool onUiThread;
};

}  // namespace

class ForcedSignOut : public ServiceTest {};

TEST_F(ForcedSignOut, OnlyTheFirstSignOutReplyOfTheRunShowsANoticeAndClosesTheMainWindow) {
    StandInMainWindow window;
    window.show();
    SetAppMainWindow(&window);
    std::vector<Notice> notices;
    SetAppMessageBoxHook([&notices](const QMessageBox& box) {
        notices.push_back({box.windowTitle(), box.text(), box.icon(), box.parentWidget(),
                           QThread::currentThread() == qApp->thread()});
        return IDOK;
    });

    // Several workers receive the expired sign-in at the same time.
    constexpr int kWorkers = 4;
    for (int i = 0; i < kWorkers; ++i)
        DevService::Instance().InjectFault("/users/changepwd", "code", -90017, QString::fromUtf8("登录已过期"));
    std::atomic<int> finished{0};
    std::vector<int> results(kWorkers);
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i) {
        workers.emplace_back([&, i] {
            QString message;
            results[static_cast<size_t>(i)] = g_ServiceClient.ChangePwd("13800000001", "a", "b", message);
            ++finished;
        });
    }
    const bool allFinished = WaitUntil([&] { return finished == kWorkers; }, 15000);
    for (std::thread& worker : workers) worker.join();
    ASSERT_TRUE(allFinished);
    for (int result : results) EXPECT_EQ(result, -90017);

    // Later in the same run, on the user-interface thread.
    DevService::Instance().InjectFault("/users/changepwd", "code", -90016, QString::fromUtf8("已在别处登录"));
    QString message;
    EXPECT_EQ(g_ServiceClient.ChangePwd("13800000001", "a", "b", message), -90016);
    EXPECT_EQ(message, QString::fromUtf8("已在别处登录"));

    EXPECT_TRUE(WaitUntil([&] { return window.closes > 0; }, 2000));
    QCoreApplication::sendPostedEvents();  // every close asked for is queued by now
    EXPECT_EQ(window.closes, 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].caption, "Corvanta");
    EXPECT_EQ(notices[0].text, QString::fromUtf8("账号已登录过期，请重新登录"));
    EXPECT_EQ(notices[0].icon, QMessageBox::Critical);
    EXPECT_EQ(notices[0].parent, &window);
    EXPECT_TRUE(notices[0].onUiThread);
    EXPECT_TRUE(g_LogoutNoticeShown);

    SetAppMessageBoxHook({});
    SetAppMainWindow(nullptr);
}
