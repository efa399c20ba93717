/*
 * Ties four class names to factories that build the matching pane under the given parent. The
 * rectangle passed to each factory is ignored.
 */
#include "MineViewClasses.h"

#include "CViewExpenseList.h"
#include "CViewExpenseShowTable.h"
#include "CViewExpenseTitle.h"
#include "CViewExpenseTree.h"

#include <ViewClassRegistry.h>

void RegisterMineViewClasses() {
    // The string is the key the pane is created by, so it must stay equal to the name the work
    // area asks for.
    RegisterViewClass(QStringLiteral("CViewExpenseList"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseList(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseShowTable"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseShowTable(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseTitle"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseTitle(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseTree"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseTree(parent); });
}
