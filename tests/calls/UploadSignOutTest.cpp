// The uploads' own sign-out notices: a sign-in elsewhere or an expired
// sign-in on every reply, changed rights once per run. The once-per-run flag
// is the process's, so this executable holds this one test and nothing else.
#include "CallsTest.h"

#include <AppMainWindow.h>
#include <AppMessageBox.h>
#include <StandInMainWindow.h>
#include <WaitUntil.h>

#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

class UploadSignOut : public CallsTest {};

TEST_F(UploadSignOut, ExpiredSignInsShowEveryTimeChangedRightsOnce) {
    QTemporaryDir folder;
    const QString source = folder.filePath("p1.jpg");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not really a picture");
    file.close();

    StandInMainWindow window;
    window.show();
    SetAppMainWindow(&window);
    QStringList notices;
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Corvanta");
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.parentWidget(), &window);
        notices.append(box.text());
        return IDOK;
    });

    const std::pair<int, const char*> replies[] = {
        {-90017, "账号已登录过期，请重新登录"}, {-90017, "账号已登录过期，请重新登录"}, {-90020, "用户权限已变更"},
        {-90020, nullptr},  {-90016, "账号已在其他地方登陆"}, {-90017, "账号已登录过期，请重新登录"}};
    QStringList expected;
    int closesExpected = 0;
    bool rightsNoticeShown = false;
    for (const auto& [code, notice] : replies) {
        DevService::Instance().InjectFault("/invoicepur/inputInvoicePur", "code", code, "x");
        QString message;
        EXPECT_EQ(g_ServiceClient.InputInvoicePur(source, "p1.jpg", kUid, 1, "", kOrgId, message), code);
        EXPECT_EQ(message, "x");
        if (notice != nullptr) {
            expected.append(U(notice));
            ++closesExpected;
        }
        EXPECT_TRUE(WaitUntil([&] { return window.closes == closesExpected; }, 2000)) << code;
        window.show();  // the next reply finds a main window again
        rightsNoticeShown = rightsNoticeShown || code == -90020;
        EXPECT_EQ(g_LogoutNoticeShown, rightsNoticeShown) << "only changed rights count once per run";
    }
    QCoreApplication::sendPostedEvents();  // every close asked for is queued by now
    EXPECT_EQ(window.closes, closesExpected);
    EXPECT_EQ(notices, expected);

    SetAppMessageBoxHook({});
    SetAppMainWindow(nullptr);
}
