#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

// Invoices and their pictures as the invoice views' tests keep them on the
// stand-in.
namespace InvoiceFixtures {

// An incoming invoice in the stand-in's own record form.
QJsonObject PurchaseRecord(int id, const QString& imgPath, int invoiceType = 1);
// Replaces the stand-in's incoming invoices.
void StorePurchases(const QList<QJsonObject>& records);
// A JPEG of one colour, 400 × 300.
void StoreJpeg(const QString& name, QColor colour);
// A JPEG whose left half and right half have the two colours, so that a
// turn shows, at the resolution.
void StoreHalves(const QString& name, QSize size, QColor left, QColor right, int dpi = 96);
// A PDF whose pages are filled with the colours in turn.
void StorePdf(const QString& name, const QList<QColor>& pages);

// Whether a colour read back from a JPEG is the fixture's colour.
bool Near(QColor seen, QColor expected);

}  // namespace InvoiceFixtures
