#pragma once

#include <InvoiceInfo.h>

#include <QString>

// The read-only detail text of an invoice in the ledger-side detail dialog:
// every field as "caption:value", its goods or travel lines under a list
// header, the attachment type of an attachment record and, while custom
// fields are on, the custom fields; every line ends in "\r\n". Reads the
// configured field lists and custom fields.
QString InvoiceDetailText(const InvoiceInfo& invoice);
