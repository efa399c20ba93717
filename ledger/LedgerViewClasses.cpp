/*
 * Ties the name CViewBillManage to a factory that ignores the rectangle it gets.
 */
#include "LedgerViewClasses.h"

#include "CViewBillManage.h"

#include <ViewClassRegistry.h>

void RegisterLedgerViewClasses() {
    RegisterViewClass(QStringLiteral("CViewBillManage"),
                      [](QWidget* parent, const QRect&) { return new CViewBillManage(parent); });
}
