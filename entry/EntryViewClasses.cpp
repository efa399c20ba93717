/*
 * Lets the purchase view be created by its class name; the factory ignores the rectangle.
 */
#include "EntryViewClasses.h"

#include "CViewBillInputPurchase.h"

#include <ViewClassRegistry.h>

void RegisterEntryViewClasses() {
    RegisterViewClass(QStringLiteral("CViewBillInputPurchase"),
                      [](QWidget* parent, const QRect&) { return new CViewBillInputPurchase(parent); });
}
