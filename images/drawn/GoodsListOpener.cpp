/*
 * Keeps the one replaceable function that opens a goods list; setting, resetting and calling it go
 * through Opener(), whose static starts as the dialog.
 */
#include "GoodsListOpener.h"
#include "CDlgShowVirtualImageSalesList.h"

namespace {

GoodsListOpener& Opener() {
    static GoodsListOpener opener = RunGoodsListDialog;
    return opener;
}

}  // namespace

void SetGoodsListOpener(GoodsListOpener opener) { Opener() = std::move(opener); }

void ResetGoodsListOpener() { Opener() = RunGoodsListDialog; }

void OpenGoodsList(const QList<GoodsRow>& goodsRows, const InvoiceInfo& invoice) {
    if (Opener()) Opener()(goodsRows, invoice);
}
