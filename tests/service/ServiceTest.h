#pragma once

#include <Base64.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <CodePage.h>
#include <DevService.h>
#include <Globals.h>
#include <NetworkState.h>
#include <ServiceRoot.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

// Every test starts signed out against freshly seeded demo data.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        DevService::Instance().Reset();
        SetServiceRoot(DevService::Instance().RootUrl());
        NetworkState::ForceOffline(false);
        g_AppConfig.AccessToken.Set({});
        g_AppConfig.LoginInfo.LoginKeys.clear();
        g_ServiceClient.m_strSessionId.Set({});
        g_AppUtility.m_nIsApprovedBy = 0;
        g_CurrentUser = UserInfo();
    }

    static QJsonArray Log() { return DevService::Instance().Log(); }
    static QJsonObject LastRequest() { return Log().last().toObject(); }
    // A value of the last request as the service decoded it.
    static QJsonValue LastField(const char* key) { return LastRequest()["fields"].toObject()[key]; }

    // The values of a header as the service received it, in arrival order.
    static QStringList HeaderValues(const QJsonObject& request, const QString& name) {
        QStringList values;
        for (const QJsonValue& header : request["headerList"].toArray())
            if (header[0].toString().compare(name, Qt::CaseInsensitive) == 0) values.append(header[1].toString());
        return values;
    }

    static QByteArray Gbk(const char* utf8) { return CodePage::ToGbk(QString::fromUtf8(utf8)); }
};
