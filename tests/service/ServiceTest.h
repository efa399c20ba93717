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

// Signed in as the demo organisation's administrator 张三 (uid 1001, head
// company 1, settings 11), who is also the current user, with the
// organisation's members of the configuration emptied.
class OrganisationTest : public ServiceTest {
protected:
    static constexpr int kAdminUid = 1001;
    static constexpr int kHeadOrgId = 1;
    static constexpr int kHeadSetId = 11;
    static constexpr int kBranchOrgId = 2;

    void SetUp() override {
        ServiceTest::SetUp();
        ClearOrganisationConfig();
        QString message;
        ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message), 0) << message.toStdString();
    }

    void TearDown() override { ClearOrganisationConfig(); }

    static void ClearOrganisationConfig() {
        CAppConfig& config = g_AppConfig;
        config.Companies.clear();
        config.Departments.clear();
        config.OrgBlacklist.clear();
        config.GoodsBlacklist.clear();
        config.InvoiceSetup = {};
        config.PushSetup = {};
        config.CustomFieldSetup = {};
        config.ExtendColumns.clear();
        config.openVersuccessClear = config.openVererrorAgain = config.payeeSwitch = 0;
        config.subsidyTicket = config.returnVoucher = 0;
        config.FeeTypes.clear();
        config.BillTemplates.clear();
        config.InvoiceFields.clear();
        config.AnnexFields.clear();
        config.TitleFields.clear();
        config.CustomTitleFields.clear();
        config.ExportTemplates.clear();
        config.ExportFields.clear();
        config.TaxRates.clear();
        config.TaxFields.clear();
        config.NamingTemplates.clear();
        config.DeductRules.clear();
    }

    static QString U(const char* utf8) { return QString::fromUtf8(utf8); }
};
