#pragma once

#include <FieldRecords.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QWidget>

// Stands in for the drawn detail sheet of a form beside the column page
// until that sheet is part of this tree: it takes the same two calls and
// keeps what it was given.
class CDetailPreviewRecorder : public QWidget {
public:
    using QWidget::QWidget;

    void SetBill(ReimburseBillInfo bill) { m_bills.append(std::move(bill)); }
    void SetColumns(QList<FieldItem> columns) { m_columnCalls.append(std::move(columns)); }

    QList<ReimburseBillInfo> m_bills;
    QList<QList<FieldItem>> m_columnCalls;
};
