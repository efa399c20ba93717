/*
 * Registers a factory for each of the five review panes under its class name. The names are lookup
 * keys, so they must stay equal to the ones the work area asks for, even if a C++ class is
 * renamed.
 */
#include "ReviewViewClasses.h"

#include "CViewExpenseManageCheckResult.h"
#include "CViewExpenseManageList.h"
#include "CViewExpenseManageMainTable.h"
#include "CViewExpenseManageTitle.h"
#include "CViewExpenseManageTree.h"

#include <ViewClassRegistry.h>

void RegisterReviewViewClasses() {
    // The factories leave the rectangle unused; a pane gets only its parent here.
    RegisterViewClass(QStringLiteral("CViewExpenseManageTree"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseManageTree(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseManageList"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseManageList(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseManageTitle"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseManageTitle(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseManageMainTable"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseManageMainTable(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseManageCheckResult"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseManageCheckResult(parent); });
}
