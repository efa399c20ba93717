#pragma once

#include <InvoiceInfo.h>
#include <OrgRecords.h>

#include <QList>
#include <QString>

// The deductible tax of one invoice as the detail sheet shows it: the invoice's
// own total tax for the special VAT types, a rate of the tax-rate table times
// the fare for tickets, the goods tax for the ordinary VAT invoice under the
// deduction rules; "%.2f" (a "." always), and empty when nothing applies or
// the amount is zero.
QString DeductibleAmount(const InvoiceInfo& invoice, const QList<TaxRateItem>& taxRates,
                         const QList<DeductRule>& deductRules);
