#pragma once

#include "GoodsRows.h"

#include <InvoiceInfo.h>

#include <QList>

#include <functional>

// What a click on a drawn page's goods-list link opens: it receives copies of
// the page's goods rows and invoice. Until one is set the click opens nothing.
using GoodsListOpener = std::function<void(QList<GoodsRow> goodsRows, InvoiceInfo invoice)>;

void SetGoodsListOpener(GoodsListOpener opener);
void OpenGoodsList(const QList<GoodsRow>& goodsRows, const InvoiceInfo& invoice);
