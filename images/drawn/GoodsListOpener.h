#pragma once

#include "GoodsRows.h"

#include <InvoiceInfo.h>

#include <QList>

#include <functional>

// What a click on a drawn page's goods-list link opens: it receives copies of
// the page's goods rows and invoice. It runs the goods-list dialog unless
// replaced; an empty opener opens nothing.
using GoodsListOpener = std::function<void(QList<GoodsRow> goodsRows, InvoiceInfo invoice)>;

void SetGoodsListOpener(GoodsListOpener opener);
// Back to the goods-list dialog.
void ResetGoodsListOpener();
void OpenGoodsList(const QList<GoodsRow>& goodsRows, const InvoiceInfo& invoice);
