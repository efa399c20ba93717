#pragma once

#include "ServiceTest.h"

#include <AppMessageBox.h>

#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <utility>

// An invoice of the type with display fields of the keys and values.
inline InvoiceInfo Invoice(int type, std::initializer_list<std::pair<const char*, const char*>> fields) {
    InvoiceInfo invoice;
    invoice.invoiceType = type;
    for (const auto& [key, value] : fields) {
        FieldItem field;
        field.field = key;
        field.value = QString::fromUtf8(value);
        invoice.fields.append(field);
    }
    return invoice;
}

// Signed in as the demo administrator 张三 against the stand-in, with the
// organisation's templates loaded as start-up loads them and the service
// clock on 5 March 2024. Message boxes are noted and answered by `answer`.
class ExportDialogTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        QString message;
        ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message), 0)
            << message.toStdString();
        DevService::Instance().SetClock(kServiceMs);
        g_AppUtility.m_llServiceTimeMs = 0;
        g_AppConfig.InvoiceFields.clear();
        g_AppConfig.NamingFields.clear();
        g_AppConfig.LoadListTemplate();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return answer;
        });
    }

    void TearDown() override {
        SetAppMessageBoxHook({});
        NetworkState::ForceOffline(false);
        g_AppUtility.m_llServiceTimeMs = 0;
    }

    // The requests the stand-in received on the path, oldest first.
    static QJsonArray RequestsTo(const QString& path) {
        QJsonArray requests;
        for (const QJsonValue& entry : DevService::Instance().Log())
            if (entry["route"].toString() == path) requests.append(entry);
        return requests;
    }

    // Runs the steps once the dialog's modal loop has started; a dialog still
    // open after them is cancelled, so a failing step cannot hang the test.
    template <typename Dialog>
    static int RunModal(Dialog& dlg, const std::function<void()>& steps) {
        QTimer::singleShot(0, &dlg, [&] {
            steps();
            if (dlg.isVisible()) dlg.reject();
        });
        return dlg.DoModal();
    }

    static QString U(const char* utf8) { return QString::fromUtf8(utf8); }

    static constexpr qint64 kServiceMs = 1709604672000;  // 2024-03-05 10:11:12 in UTC+8
    QStringList boxes;
    int answer = IDOK;
};
