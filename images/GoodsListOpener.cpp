/*
 * Keeps one program-wide callback for goods lists; setting replaces it, and opening calls it
 * unless it is empty.
 */
#include "GoodsListOpener.h"

namespace {

GoodsListOpener& Opener() {
    static GoodsListOpener opener;
    return opener;
}

}  // namespace

void SetGoodsListOpener(GoodsListOpener opener) { Opener() = std::move(opener); }

void OpenGoodsList(const QList<GoodsRow>& goodsRows, const InvoiceInfo& invoice) {
    if (Opener()) Opener()(goodsRows, invoice);
}
