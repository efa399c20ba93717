#pragma once

#include "../service/ServiceTest.h"
#include "InvoiceTestData.h"

#include <NetworkState.h>
#include <QtPrinters.h>

#include <array>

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
    static void AdvanceRecognitionClock(int seconds) { DevService::Instance().AdvanceRecognitionClock(seconds); }

    // The signed-in user's incoming invoices of the first company.
    static QList<InvoiceInfo> IncomingInvoices() {
        QList<InvoiceInfo> invoices;
        int total = 0, totalPage = 0;
        QString message;
        g_ServiceClient.GetPur(kOrgId, kUid, 11, "", "", 1, 50, invoices, total, totalPage, message);
        return invoices;
    }

    static QString LastBody() { return LastRequest()["body"].toString(); }

    static QString Coded(const QString& text) { return CServiceClient::MakeUrlSafe(Base64Encode(text.toUtf8())); }
};

// The transport failures every ordinary call must come through: an unreadable
// reply, no network and a broken connection.
struct TransportFailure {
    const char* fault;    // the stand-in's fault kind; nullptr: no network
    int result;
    const char* message;  // nullptr: the caller's text stays
};

inline constexpr std::array<TransportFailure, 4> kTransportFailures = {{
    {"http500", -1, "客户端数据解析异常,请联系客服！"},
    {"notbase64", -1, "客户端数据解析异常,请联系客服！"},
    {nullptr, -100, "网络异常,请检查当前网络！"},
    {"noreply", -101, "客户端数据解析异常,请联系客服！"},
}};

// Runs one call of the path under the failure and checks its result, its
// message and what reached the stand-in; the caller checks the out-values.
template <typename Run>
void CheckCallUnderFailure(const char* path, bool handsBackMessage, const TransportFailure& failure, Run run) {
    SCOPED_TRACE(std::string(path) + " " + (failure.fault ? failure.fault : "offline"));
    if (failure.fault != nullptr)
        DevService::Instance().InjectFault(path, failure.fault);
    else
        NetworkState::ForceOffline(true);
    const qsizetype before = DevService::Instance().Log().size();
    QString message = "caller's";
    EXPECT_EQ(run(message), failure.result);
    NetworkState::ForceOffline(false);
    const bool shown = failure.message != nullptr && handsBackMessage;
    EXPECT_EQ(message, shown ? QString::fromUtf8(failure.message) : QStringLiteral("caller's"));
    const QJsonArray log = DevService::Instance().Log();
    ASSERT_EQ(log.size(), before + (failure.fault != nullptr ? 1 : 0));
    if (failure.fault != nullptr) {
        EXPECT_EQ(log.last()["route"].toString(), path);
    }
}
