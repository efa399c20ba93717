#pragma once

#include "InvoiceReaders.h"

#include <InvoiceInfo.h>
#include <ReimburseBillInfo.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <json/value.h>

#include <optional>

// The calls that hand back forms. Each reads its own set of a form's members,
// tests its own ones for presence and has its own defaults.
enum class FormSource {
    ByBid,       // one form with everything, for the reviewer and the approver
    MyBill,      // the user's forms of one month
    ByBillName,  // the user's forms of one name, grouped
    ByUser,      // the user's open form in a company
};

// Fills the form from a form object. Members the source does not read, and
// those it reads only when present, keep what the form held.
void ReadForm(const Json::Value& object, FormSource source, ReimburseBillInfo& form);
// A form of a list reply: a new record filled from the object.
ReimburseBillInfo ReadListedForm(const Json::Value& object, FormSource source);

// The claimant's limits per fee name from a "userfee" text (a JSON object),
// in ascending order of the names; nothing when the text is not JSON.
void AppendUserFees(const QByteArray& userfeeText, QList<StringPair>& fees);

// The calls that hand back the invoices of a form.
enum class FormInvoiceSource {
    ByBid,   // the invoices of one form read with the form
    Reim,    // the invoices of one form
    ByUser,  // the invoices of the user's open form
};

// Turns the invoice objects of one reply into form invoices. Make one per
// reply: it takes the organisation's custom-field definitions when made.
class FormInvoiceReader {
public:
    explicit FormInvoiceReader(FormInvoiceSource source);

    InvoiceInfo Read(const Json::Value& invoice) const;
    // Appends one record per element when the value is an array.
    void AppendAll(const Json::Value& invoices, QList<InvoiceInfo>& list) const;

private:
    void ReadFormMembers(const Json::Value& invoice, InvoiceInfo& record) const;

    FormInvoiceSource m_source;
    std::optional<InvoiceReader> m_invoiceReader;  // all but ByUser share the invoice reading
};

// The text "%f" makes of a number (six decimals, always a "."), whatever the
// locale.
QString FixedAmountText(double value);
