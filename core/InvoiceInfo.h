#pragma once

#include "FieldRecords.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// The result of one automatic check that the service ran on an invoice.
struct CheckItem {
    int code = 0;
    QString checkName;
    QString checkKey;
    QString msg;
};

// One travel-expense line; `amount` holds the number printed with "%f".
struct TravelItem {
    int invId = 0;
    QString leaveDate;
    QString from;
    QString arriveDate;
    QString to;
    QString vehicle;
    int invCount = 0;
    QString amount;
};

// The key fields of one typed or imported invoice; `errorMsg` says why an
// imported row was refused.
struct InvoiceKeyFields {
    QString invoiceCode;
    QString invoiceNumber;
    QString billingDate;
    QString totalAmount;
    QString checkCode;
    QString errorMsg;
};

// One invoice (or attachment record) everywhere in the client. Members take
// the names of the JSON keys that fill them. The readers put -1 into
// examineState, annexType, orgId and buySale when the reply lacks the key.
struct InvoiceInfo {
    QList<FieldItem> fields;
    int id = 0;
    int vid = 0;
    int depId = 0;
    QString imgPath;
    QString voucherPath;
    QString invoiceTypeDesc;
    int invoiceType = 0;
    QString collectionTypeDesc;
    int collectionType = 0;
    int examineState = 0;
    int veragainState = 0;
    QString veragainStateDesc;
    QString examineStateDesc;
    QList<CheckItem> linkInfo;
    QString checkCode;
    QString invoiceNumber;
    QString invoiceCode;
    QString totalAmount;
    QString amountTax;
    QString billingDate;
    QString createTime;
    QString inputer;
    QString inputTypeDesc;
    int inputType = 0;
    QString costType;
    QString trueAmount;
    QString cause;
    QString reimbursementStateDesc;
    int reimbursementState = 0;
    QString rejectInfo;
    QString rejectInfoOld;
    QString operatorName;  // JSON key "operator", a C++ keyword
    QString userName;
    int angle = 0;
    QString annexid;
    int annexType = 0;
    QString annexTypeDesc;
    QString origFileName;
    QString inputTime;
    QString orgName;
    QString department;
    QString billName;
    QString billTime;
    QList<TravelItem> allopatry;
    QMap<QString, QString> mome;  // custom field key → value
    QString pushState;
    int orgId = 0;
    int buySale = 0;
    QString buySaleDesc;
};

// A batch of input work that an entry view hands to its input worker: files
// to upload (scanner, picture files) or typed invoices to verify (scan gun,
// typed by hand). The view may be gone when the worker reports, hence the
// guarded pointer.
struct ImageBatch {
    int invoiceType = 0;
    int collectionType = 0;
    QPointer<QObject> targetView;
    QStringList filePaths;
    QStringList origFileNames;
    QList<InvoiceKeyFields> typedInvoices;
    QList<int> batchItems;
    int batchValue = 0;
    int orgId = 0;
    QString scannerModel;
};
