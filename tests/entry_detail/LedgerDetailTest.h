#pragma once

#include "DetailDialogTest.h"

#include <CCDlgBillManageModify.h>
#include <CServiceClient.h>

#include <QCoreApplication>

// The ledger-side dialog over the stand-in: ledger invoices of the stand-in's
// record form, loaded back as the ledger list holds them, and the dialog set
// up as its DoModal does it unless a test runs the modal loop.
class LedgerDetailTest : public DetailDialogTest {
protected:
    // A ledger invoice of the demo user 李四 with its picture "main<id>.jpg".
    static QJsonObject LedgerRecord(int id, int type = 1, int inputType = 2) {
        QJsonObject record = PurchaseRecord(id, QString("main%1.jpg").arg(id), type);
        record["uid"] = 1002;
        record["inputType"] = inputType;
        record["veragainState"] = 0;
        record["trueAmount"] = "88.50";
        record["costType"] = QString::fromUtf8("交通费");
        record["cause"] = QString::fromUtf8("拜访客户");
        record["createTime"] = "2024-04-01 09:00:00.0";
        return record;
    }
    static void StoreLedger(const QList<QJsonObject>& records) {
        QJsonArray array;
        for (const QJsonObject& record : records) array.append(record);
        DevService::Instance().SetData({{"ledgerInvoices", array}});
    }
    // The invoice as the ledger list reads it from the service.
    static InvoiceInfo Loaded(int id) {
        InvoiceInfo invoice;
        QString message;
        EXPECT_EQ(g_ServiceClient.InvoiceDetail(id, invoice, message), 0) << id << " " << message.toStdString();
        return invoice;
    }

    std::unique_ptr<CCDlgBillManageModify> OpenLedger(const InvoiceInfo& invoice, int source = 3,
                                                      QList<InvoiceInfo> list = {}) {
        auto dialog = std::make_unique<CCDlgBillManageModify>();
        dialog->m_curInvoice = invoice;
        dialog->m_nSource = source;
        if (list.isEmpty()) list = {invoice};
        dialog->m_invoices = list;
        dialog->m_allInvoices = list;
        dialog->OnInitDialog();
        return dialog;
    }

    static QStringList Captions(const CCDlgBillManageModify& dialog) {
        QStringList captions;
        for (int i = 0; i < dialog.m_tab.GetItemCount(); ++i) captions.append(dialog.m_tab.GetItemText(i));
        return captions;
    }
    static QStringList Routes() {
        QStringList routes;
        for (const QJsonValue& entry : DevService::Instance().Log()) routes.append(entry["route"].toString());
        return routes;
    }
    // Lets the messages the dialog posted to itself arrive.
    static void DeliverPosted() { QCoreApplication::sendPostedEvents(); }
};
