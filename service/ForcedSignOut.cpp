/*
 * Recognises the reply codes that end a session, shows the matching notice and closes the main
 * window. Text replies are searched for a mark and upload codes are compared as numbers, but both
 * use the same table and the same closing step. The shared g_LogoutNoticeShown flag holds back
 * repeated notices.
 */
#include "ForcedSignOut.h"

#include "CServiceClient.h"

#include <AppMainWindow.h>
#include <AppMessageBox.h>
#include <PostedMessage.h>

#include <QPointer>
#include <QWidget>

#include <array>

namespace {

struct SignOutCode {
    int code;
    const char* mark;
    const char* notice;
};

constexpr int kRightsChanged = -90020;

// Searched in this order; the first one found decides.
constexpr std::array<SignOutCode, 3> kSignOutCodes{{
    {-90016, "\"code\":-90016", "账号已在其他地方登陆"},
    {-90017, "\"code\":-90017", "账号已登录过期，请重新登录"},
    {kRightsChanged, "\"code\":-90020", "用户权限已变更"},
}};

void ShowNoticeAndCloseMainWindow(const QString& notice) {
    // The window can be destroyed while the message box is open; the QPointer then turns null,
    // which is why it is tested again before the close.
    const QPointer<QWidget> window = AppMainWindow();
    if (window.isNull()) return;
    AppMessageBox(window, notice, MB_OK | MB_ICONERROR);
    // Queued, as a posted close: the window closes once the notice's caller
    // has returned to the event loop.
    if (!window.isNull()) QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace

QString ForcedSignOutNotice(const QString& reply) {
    for (const SignOutCode& code : kSignOutCodes)
        if (reply.contains(QLatin1String(code.mark))) return QString::fromUtf8(code.notice);
    return {};
}

void CheckForcedSignOut(const QString& reply) {
    const QString notice = ForcedSignOutNotice(reply);
    // The empty test comes first, so an ordinary reply does not set the flag.
    if (notice.isEmpty() || g_LogoutNoticeShown.exchange(true)) return;
    RunOnUiThread([&notice] { ShowNoticeAndCloseMainWindow(notice); });
}

void CheckUploadSignOut(int code) {
    for (const SignOutCode& signOut : kSignOutCodes) {
        if (signOut.code != code) continue;
        if (code == kRightsChanged && g_LogoutNoticeShown.exchange(true)) return;
        const QString notice = QString::fromUtf8(signOut.notice);
        RunOnUiThread([&notice] { ShowNoticeAndCloseMainWindow(notice); });
        return;
    }
}
