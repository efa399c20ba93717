#pragma once

#include "VirtualPageState.h"

#include <DcRecord.h>
#include <ImageCodec.h>

#include <QList>
#include <QString>

// Drawing an invoice from its data into an image file: the one code that the
// exports, printing and the ledger-side detail dialog write drawn invoices
// with. It makes no widget, so any thread may call it with its own page state.
// A page state that owns its invoice and rows: what an owner keeps to draw
// an invoice later, without a widget.
struct VirtualPageData {
    InvoiceInfo invoice;
    QList<GoodsRow> goodsRows;

    VirtualPageState State() const { return {invoice, goodsRows}; }
};

namespace VirtualImageFile {

// The goods rows an invoice is drawn into a file with: those of its first
// "invoiceLists" or "flights" field, whatever its type; an item without a
// colon has an empty value, an empty item gives no entry.
QList<GoodsRow> GoodsRowsOf(const InvoiceInfo& invoice);

enum Format { kJpeg = 1, kPng = 2, kBmp = 3 };

// The position of the MIME type among the writers "image/jpeg", "image/png"
// and "image/bmp", with the writer's format; -1 for any other type.
int GetEncoderClsid(const QString& mimeType, ImageCodec::ImageFormat& format);

// Draws the invoice in its type's layout exactly into a picture of width ×
// height and writes it: format 1 a JPEG of the quality at 300 × 300 dpi, 2 a
// PNG, 3 a BMP. The format's extension is appended unless the path's last
// three characters already are it, in any case. False when nothing was
// written: an empty path, another format, or a file that could not be saved.
// With `records` the drawing calls are logged there.
bool DrawVirtualImageToFile(const VirtualPageState& page, const QString& path, int format, int quality, int width,
                            int height, QList<DcRecord>* records = nullptr);

}  // namespace VirtualImageFile
