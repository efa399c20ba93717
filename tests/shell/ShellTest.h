#pragma once

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <DevService.h>
#include <Globals.h>
#include <NetworkState.h>
#include <ServiceRoot.h>
#include <UpdateService.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

// The calls of the start-up data load, in their order.
inline const QStringList kReferenceCalls{
    "/common/gettitle",       "/common/getInvoiceField", "/common/getAnnexField",   "/common/getTaxRate",
    "/setups/getTemplate",    "/setups/selInvoiceSetups", "/setups/getBillTemplate", "/setups/selOrgSetups",
    "/users/getDepartments",  "/users/getDepartments",   "/setups/approvalStatus",  "/common/getDeduct",
    "/invoices/getCustomQuery"};

// Every test starts signed out against freshly seeded demo data and the
// update stand-in's default replies, with the program's addresses pointed at
// the stand-ins and no settings file of an earlier test.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        DevService::Instance().Reset();
        const QString root = DevService::Instance().RootUrl();
        qputenv("BW_SERVICE_ROOT", root.toUtf8());
        SetServiceRoot(root);
        UpdateService::Instance().Reset();
        const QString update = UpdateService::Instance().Address();
        qputenv("BW_UPDATE_SERVICE", update.toUtf8());
        SetUpdateServiceAddress(update);
        QFile::remove(CAppUtility::GetLocalAppDataFolder() + "/BrantwellSettingInfo.xml");
        NetworkState::ForceOffline(false);
        g_AppConfig.AccessToken.Set({});
        g_AppConfig.LoginInfo = LoginInfo();
        g_CurrentUser = UserInfo();
        g_AppConfig.Departments.clear();
        g_AppConfig.DeductRules.clear();
        g_AppUtility.m_strUpdateVersion.clear();
        g_AppUtility.m_strUpdateSizeMB.clear();
    }

    // The version queries the update stand-in received.
    static int VersionQueries(bool answeredOnly = false) {
        int count = 0;
        for (const QJsonValue& entry : UpdateService::Instance().Log())
            count += entry["path"].toString().endsWith("qirvInvoiceSaasQuery") &&
                     (!answeredOnly || entry["answered"].toBool());
        return count;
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
