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
    const char* mark;
    const char* notice;
};

// Searched in this order; the first one found decides.
constexpr std::array<SignOutCode, 3> kSignOutCodes{{
    {"\"code\":-90016", "账号已在其他地方登陆"},
    {"\"code\":-90017", "账号已登录过期，请重新登录"},
    {"\"code\":-90020", "用户权限已变更"},
}};

void ShowNoticeAndCloseMainWindow(const QString& notice) {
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
    if (notice.isEmpty() || g_LogoutNoticeShown.exchange(true)) return;
    RunOnUiThread([&notice] { ShowNoticeAndCloseMainWindow(notice); });
}
