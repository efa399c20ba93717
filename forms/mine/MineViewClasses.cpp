#include "MineViewClasses.h"

#include "CViewExpenseShowTable.h"
#include "CViewExpenseTitle.h"

#include <ViewClassRegistry.h>

void RegisterMineViewClasses() {
    RegisterViewClass(QStringLiteral("CViewExpenseShowTable"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseShowTable(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseTitle"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseTitle(parent); });
}
