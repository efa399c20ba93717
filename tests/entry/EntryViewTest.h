#pragma once

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CServiceClient.h>
#include <CViewBillInputPurchase.h>
#include <DevService.h>
#include <Globals.h>
#include <NetworkState.h>
#include <QtPrinters.h>
#include <ServiceRoot.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Signed in as the demo administrator (uid 1001) with the reference data
// loaded as start-up loads it, the stand-in holding the seeded invoices; the
// view is made and initialised as the main frame does.
class EntryViewTest : public ::testing::Test {
protected:
    static constexpr int kUid = 1001;

    void SetUp() override {
        DevService::Instance().Reset();
        SetServiceRoot(DevService::Instance().RootUrl());
        NetworkState::ForceOffline(false);
        QFile::remove(CAppUtility::GetLocalAppDataFolder() + "/TitleField.xml");
        QFile::remove(CAppUtility::GetLocalAppDataFolder() + "/CustomTitleField.xml");
        g_AppConfig.AccessToken.Set({});
        g_CurrentUser = UserInfo();
        QString message;
        ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message), 0)
            << message.toStdString();
    }

    void TearDown() override {
        view.reset();
        document.reset();
    }

    // n incoming invoices of the signed-in user, ids from 1, all verified.
    static QJsonArray SeededInvoices(int n) {
        QJsonArray invoices;
        for (int i = 1; i <= n; ++i) invoices.append(SeededInvoice(i));
        return invoices;
    }
    static QJsonObject SeededInvoice(int id) {
        return QJsonObject{{"id", id},
                           {"vid", 60000 + id},
                           {"uid", kUid},
                           {"orgId", 1},
                           {"depId", 101},
                           {"invoiceType", 1},
                           {"collectionType", 1},
                           {"examineState", 2},
                           {"invoiceCode", "3100232130"},
                           {"invoiceNumber", QString("%1").arg(id, 8, 10, QChar('0'))},
                           {"billingDate", "2024-03-19"},
                           {"totalAmount", "600.00"},
                           {"amountTax", "678.00"},
                           {"checkCode", ""},
                           {"inputer", QString::fromUtf8("张三")},
                           {"inputTime", "2024-03-21 09:15:32.0"},
                           {"imgPath", ""},
                           {"origFileName", ""},
                           {"annexid", ""},
                           {"angle", 0},
                           {"checks", QJsonObject{{"ocrRecog", QJsonArray{1, QString::fromUtf8("识别成功")}}}},
                           {"mome", QJsonObject{}},
                           {"val", QJsonObject{{"invoiceCode", "3100232130"}}},
                           {"pushState", 0}};
    }
    static void Seed(const QJsonArray& invoices) { DevService::Instance().SetData({{"purInvoices", invoices}}); }

    // The document's load of the reference data, then the view at a size
    // that shows more than ten rows.
    CViewBillInputPurchase* OpenView(QSize size = QSize(1600, 900)) {
        document = std::make_unique<CBrantwellSysDoc>();
        view = std::make_unique<CViewBillInputPurchase>();
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->OnInitialUpdate();
        return view.get();
    }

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

    std::unique_ptr<CBrantwellSysDoc> document;
    std::unique_ptr<CViewBillInputPurchase> view;
};
