#pragma once

#include "GoodsRows.h"

#include <InvoiceInfo.h>

#include <QList>

// What a drawn invoice layout reads: the invoice and its goods rows. The
// layouts only read it, so any thread may draw from its own copy.
struct VirtualPageState {
    const InvoiceInfo& invoice;
    const QList<GoodsRow>& goodsRows;
};
