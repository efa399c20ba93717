#pragma once

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <DevService.h>
#include <Globals.h>
#include <NetworkState.h>
#include <ServiceRoot.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// A user of the demo organisation for each role.
struct DemoUser {
    const char* mobile;
    const char* password;
    const char* role;
};
inline const DemoUser kSuperAdmin{"13800000005", "demo000", "超级管理员权限"};
inline const DemoUser kAdmin{"13800000001", "demo123", "管理员权限"};
inline const DemoUser kFinance{"13800000004", "demo789", "财务权限"};
inline const DemoUser kEmployee{"13800000002", "demo456", "员工权限"};

// Against freshly seeded demo data, with no settings file of an earlier
// test; message boxes are noted (text and icon) and answered with `answer`.
class AdminTest : public ::testing::Test {
protected:
    void SetUp() override {
        DevService::Instance().Reset();
        SetServiceRoot(DevService::Instance().RootUrl());
        NetworkState::ForceOffline(false);
        QFile::remove(SettingsFile());
        g_AppConfig.AccessToken.Set({});
        g_CurrentUser = UserInfo();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            icons.append(box.icon());
            return answer;
        });
    }
    void TearDown() override { SetAppMessageBoxHook({}); }

    static void SignIn(const DemoUser& user) {
        QString message;
        ASSERT_EQ(g_ServiceClient.Login(user.mobile, user.password, g_CurrentUser, 1, message), 0)
            << message.toStdString();
        ASSERT_EQ(g_CurrentUser.userRole, QString::fromUtf8(user.role));
    }

    static QString SettingsFile() { return CAppUtility::GetDataFilePath("BrantwellSettingInfo.xml"); }

    static QJsonArray Log() { return DevService::Instance().Log(); }
    static QList<QJsonObject> RequestsTo(const QString& route) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : Log())
            if (entry["route"].toString() == route) found.append(entry.toObject());
        return found;
    }
    // A value of the request as the stand-in decoded it, numbers as their text.
    static QString RequestField(const QJsonObject& request, const char* key) {
        return request["fields"].toObject()[key].toVariant().toString();
    }

    // Acts on the next modal dialog of the class as soon as it shows, from
    // within its own event loop.
    template <typename Dialog>
    void OnNextModal(std::function<void(Dialog& dialog)> action) {
        auto* timer = new QTimer(&watch);
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                timer->stop();
                action(*dialog);
            }
        });
        timer->start(5);
    }

    QObject watch;
    QStringList boxes;
    QList<QMessageBox::Icon> icons;
    int answer = IDOK;
};
