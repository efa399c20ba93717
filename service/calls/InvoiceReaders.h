#pragma once

#include <InvoiceInfo.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <json/value.h>

// The calls that hand back invoice objects. Each one reads its own set of an
// object's members, with its own defaults for absent ones.
enum class InvoiceSource {
    Detail,        // one ledger invoice
    Ledger,        // a page of the ledger
    Purchase,      // a page of incoming invoices
    PurchaseById,  // incoming invoices by id
    Annex,         // the user's attachment records
    Reim,          // the invoices of the user's forms
    ReimByBid,     // the invoices of one form
};

// Turns the invoice objects of one reply into records. Make one per reply:
// it takes the organisation's custom-field definitions when it is made.
class InvoiceReader {
public:
    explicit InvoiceReader(InvoiceSource source);

    InvoiceInfo Read(const Json::Value& invoice) const;
    // Appends one record per element when the value is an array.
    void AppendAll(const Json::Value& invoices, QList<InvoiceInfo>& list) const;

private:
    bool Reads(const char* columns) const;
    void ReadMembers(const Json::Value& invoice, InvoiceInfo& record) const;
    void ReadChecks(const Json::Value& invoice, InvoiceInfo& record) const;
    void ReadCustomFields(const Json::Value& invoice, InvoiceInfo& record) const;
    void ApplyTypeRules(InvoiceInfo& record) const;

    InvoiceSource m_source;
    QMap<QString, QString> m_customFields;  // key → caption
};

// Appends the results of the automatic checks held in a "linkInfo" text (a
// JSON object, one member per check) in their fixed order. False, appending
// nothing, when the text is not JSON.
bool AppendCheckItems(const QByteArray& linkInfoText, bool withCrossYearCheck, QList<CheckItem>& checks);

// The display text of a push state number.
QString PushStateText(int pushState);
