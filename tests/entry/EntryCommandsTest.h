#pragma once

#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <InvoiceFixtures.h>

#include <QJsonArray>
#include <QMessageBox>

#include <functional>
#include <initializer_list>
#include <ostream>

// The commands on the checked invoices: the stand-in holds the test's own
// incoming invoices, and every message box is answered by the test and kept
// with its icon and caption.
class EntryCommandsTest : public EntryViewTest {
protected:
    struct Box {
        QString text;
        QMessageBox::Icon icon;
        QString caption;
        bool operator==(const Box&) const = default;
        friend void PrintTo(const Box& box, std::ostream* out) {
            *out << '"' << box.text.toStdString() << "\" icon " << int(box.icon) << " caption "
                 << box.caption.toStdString();
        }
    };

    void SetUp() override {
        EntryViewTest::SetUp();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append({box.text(), box.icon(), box.windowTitle()});
            return answer;
        });
    }
    void TearDown() override {
        SetAppMessageBoxHook({});
        EntryViewTest::TearDown();
    }

    // An incoming invoice of the demo user; without recognised values, so
    // that no mandatory field is missing.
    static QJsonObject Record(int id, int examineState = 2, int invoiceType = 1, int orgId = 1) {
        QJsonObject record = InvoiceFixtures::PurchaseRecord(id, QString(), invoiceType);
        record["examineState"] = examineState;
        record["orgId"] = orgId;
        record["invoiceCode"] = "3100232130";
        record["invoiceNumber"] = QString("%1").arg(id, 8, 10, QChar('0'));
        record["billingDate"] = "2024-03-19";
        record["totalAmount"] = "600.00";
        record["amountTax"] = "678.00";
        record["checkCode"] = "";
        record["pushState"] = 0;
        return record;
    }
    static QJsonObject WithChecks(QJsonObject record, const QJsonObject& checks) {
        record["checks"] = checks;
        return record;
    }
    // Invoices with ids from..to (inclusive) made by the function.
    static QList<QJsonObject> Records(int from, int to, const std::function<QJsonObject(int)>& make) {
        QList<QJsonObject> records;
        for (int id = from; id <= to; ++id) records.append(make(id));
        return records;
    }

    // Ticks the rows one after the other, as clicks would.
    void Tick(std::initializer_list<int> rows) {
        for (int row : rows) {
            view->m_listInvoice.SetCheck(row, true);
            view->SyncCheckedSet();
        }
    }
    QList<int> TickedRows() const {
        QList<int> rows;
        for (int row = 0; row < view->m_listInvoice.GetItemCount(); ++row)
            if (view->m_listInvoice.GetCheck(row)) rows.append(row);
        return rows;
    }
    QList<int> CheckedIds() const {
        QList<int> ids;
        for (const InvoiceInfo& invoice : std::as_const(view->m_vecChecked)) ids.append(invoice.id);
        return ids;
    }
    QList<int> ShownIds() const {
        QList<int> ids;
        for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoice)) ids.append(invoice.id);
        return ids;
    }
    int SelectedRow() const { return view->m_listInvoice.GetNextItem(-1, LVNI_SELECTED); }
    // The requests to the route made while the action ran.
    template <typename Action>
    static QList<QJsonObject> RequestsDuring(const QString& route, Action action) {
        const qsizetype before = RequestsTo(route).size();
        action();
        return RequestsTo(route).mid(before);
    }
    static Box Plain(const char* text) { return {QString::fromUtf8(text), QMessageBox::NoIcon, "Corvanta"}; }
    static Box Warning(const char* text) { return {QString::fromUtf8(text), QMessageBox::Warning, "Corvanta"}; }
    static Box Error(const char* text) { return {QString::fromUtf8(text), QMessageBox::Critical, "Corvanta"}; }

    QList<Box> boxes;
    int answer = IDOK;
};
