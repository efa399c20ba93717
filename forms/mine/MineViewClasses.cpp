#include "MineViewClasses.h"

#include "CViewExpenseShowTable.h"
#include "CViewExpenseTitle.h"
#include "CViewExpenseTree.h"

#include <ViewClassRegistry.h>

void RegisterMineViewClasses() {
    RegisterViewClass(QStringLiteral("CViewExpenseShowTable"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseShowTable(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseTitle"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseTitle(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseTree"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseTree(parent); });
}
