#pragma once

#include "CallsTest.h"

#include <QJsonArray>
#include <QJsonDocument>

// People of the demo organisation. 李四's forms pass 张三 and then 陈总 (a
// two-level chain) before 赵敏's finance review.
struct DemoUser {
    const char* mobile;
    const char* password;
    int uid;
};
inline constexpr DemoUser kLiSi{"13800000002", "demo456", 1002};
inline constexpr DemoUser kZhangSan{"13800000001", "demo123", 1001};
inline constexpr DemoUser kChen{"13800000005", "demo000", 1005};
inline constexpr DemoUser kZhaoMin{"13800000004", "demo789", 1004};

// Demo forms of 李四 in company 1 (settings 11).
inline constexpr int kOpenTravelForm = 501;    // not submitted, with a bound and an unbound attachment
inline constexpr int kFormInApproval = 502;    // waiting for 张三
inline constexpr int kRejectedForm = 503;      // rejected in the finance review
inline constexpr int kExamineSampleForm = 506;  // one invoice of each examine state 1 to 7

class FormCallsTest : public CallsTest {
protected:
    static void SignInAs(const DemoUser& user) {
        QString message;
        ASSERT_EQ(g_ServiceClient.Login(user.mobile, user.password, g_CurrentUser, 1, message), 0)
            << message.toStdString();
    }

    static QStringList BodyKeys(const QString& body) {
        QStringList keys;
        for (const QString& pair : body.split('&')) keys.append(pair.section('=', 0, 0));
        return keys;
    }

    static QList<int> IdsOf(const QList<InvoiceInfo>& invoices) {
        QList<int> ids;
        for (const InvoiceInfo& invoice : invoices) ids.append(invoice.id);
        return ids;
    }

    // A text member holding JSON, as the service writes it.
    static QString JsonText(const QJsonObject& object) {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    static QString JsonText(const QJsonArray& array) {
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    static QJsonObject Reply(const QJsonValue& data, int code = 0, const QString& msg = U("成功")) {
        return QJsonObject{{"code", code}, {"msg", msg}, {"data", data}};
    }
};
