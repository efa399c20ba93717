#pragma once

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CServiceClient.h>
#include <CViewBillInputPurchase.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <Globals.h>
#include <NetworkState.h>
#include <QtPrinters.h>
#include <ServiceRoot.h>
#include <WaitUntil.h>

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
    void SetUp() override { SignInDemoAdministrator(); }

    void TearDown() override {
        view.reset();
        document.reset();
    }

    // The stand-in's incoming invoices: n of the signed-in user and the
    // first company, all verified.
    static void Seed(int n) { DevService::Instance().SeedPurchases(n); }

    // The document's load of the reference data, then the view at a size
    // that shows more than ten rows.
    CViewBillInputPurchase* OpenView(QSize size = QSize(1600, 900)) {
        document = std::make_unique<CBrantwellSysDoc>();
        view = std::make_unique<CViewBillInputPurchase>();
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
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
