#pragma once

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CServiceClient.h>
#include <CViewBillManage.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <Globals.h>
#include <QtPrinters.h>
#include <WaitUntil.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Signed in as the demo administrator (uid 1001) with the reference data
// loaded as start-up loads it; the view is made and initialised as the main
// frame does. Message boxes are answered OK and noted with their icon.
class LedgerViewTest : public ::testing::Test {
protected:
    struct Box {
        QString text;
        QMessageBox::Icon icon;
        QString caption;
        QMessageBox::StandardButtons buttons;
    };

    void SetUp() override {
        SignInDemoAdministrator();
        m_logStart = 0;
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append({box.text(), box.icon(), box.windowTitle(), box.standardButtons()});
            return boxAnswer;
        });
    }

    void TearDown() override {
        view.reset();
        document.reset();
        SetAppMessageBoxHook({});
    }

    CViewBillManage* OpenView(QSize size = QSize(1600, 900)) {
        document = std::make_unique<CBrantwellSysDoc>();
        view = std::make_unique<CViewBillManage>();
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->OnInitialUpdate();
        return view.get();
    }

    // What the stand-in received since the last ForgetRequests.
    QJsonArray Log() const {
        QJsonArray entries;
        const QJsonArray all = DevService::Instance().Log();
        for (qsizetype i = m_logStart; i < all.size(); ++i) entries.append(all[i]);
        return entries;
    }
    void ForgetRequests() { m_logStart = DevService::Instance().Log().size(); }
    QList<QJsonObject> RequestsTo(const QString& route) const {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : Log())
            if (entry["route"].toString() == route) found.append(entry.toObject());
        return found;
    }
    QList<QJsonObject> Queries() const { return RequestsTo("/invoices/getInvoices"); }
    static QString Field(const QJsonObject& request, const char* key) {
        return request["fields"].toObject()[key].toVariant().toString();
    }
    QString LastQueryField(const char* key) const { return Field(Queries().last(), key); }

    template <typename Control>
    Control* Item(int id) const {
        return view->GetDlgItem<Control>(id);
    }
    QString PageLabel() const;
    // The tree's node of the texts from the root down; null when there is none.
    QTreeWidgetItem* Node(const QStringList& path) const;

    std::unique_ptr<CBrantwellSysDoc> document;
    std::unique_ptr<CViewBillManage> view;
    QList<Box> boxes;
    int boxAnswer = IDOK;
    qsizetype m_logStart = 0;
};

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
