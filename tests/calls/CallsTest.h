#pragma once

#include "../service/ServiceTest.h"
#include "InvoiceTestData.h"

#include <QtPrinters.h>

// Signed in as 张三 (uid 1001, company 1) against freshly seeded demo data,
// with the test configuration of invoice fields and custom fields.
class CallsTest : public ServiceTest {
protected:
    static constexpr int kUid = 1001;
    static constexpr int kOrgId = 1;
    static constexpr int kTravelForm = 3001;

    void SetUp() override {
        ServiceTest::SetUp();
        UseTestConfiguration();
        UserInfo user;
        QString message;
        ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", user, 1, message), 0) << message.toStdString();
    }

    // Moves the stand-in's recognition clock on, so that uploads come due.
    static void AdvanceRecognitionClock(int seconds) {
        const QString body = "seconds=" + CServiceClient::MakeUrlSafe(Base64Encode(QByteArray::number(seconds)));
        g_ServiceClient.PostRequest(GetServiceRoot() + "__test__/advanceClock", body, 5000, true);
    }

    static QString LastBody() { return LastRequest()["body"].toString(); }

    static QString Coded(const QString& text) { return CServiceClient::MakeUrlSafe(Base64Encode(text.toUtf8())); }
};
