#pragma once

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <DevService.h>
#include <Globals.h>
#include <NetworkState.h>
#include <ServiceRoot.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

// Every test starts signed out against freshly seeded demo data, with the
// program's addresses pointed at the stand-in.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        DevService::Instance().Reset();
        const QString root = DevService::Instance().RootUrl();
        qputenv("BW_SERVICE_ROOT", root.toUtf8());
        SetServiceRoot(root);
        NetworkState::ForceOffline(false);
        g_AppConfig.AccessToken.Set({});
        g_AppConfig.LoginInfo = LoginInfo();
        g_CurrentUser = UserInfo();
    }

    static QJsonArray Log() { return DevService::Instance().Log(); }
    // The routes the stand-in received, in order.
    static QStringList Routes() {
        QStringList routes;
        for (const QJsonValue& entry : Log()) routes.append(entry["route"].toString());
        return routes;
    }
    static QJsonObject LastRequestTo(const QString& route) {
        const QJsonArray log = Log();
        for (qsizetype i = log.size() - 1; i >= 0; --i)
            if (log[i]["route"].toString() == route) return log[i].toObject();
        return {};
    }
};
