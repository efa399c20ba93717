#include "ReviewViewClasses.h"

#include "CViewExpenseManageList.h"
#include "CViewExpenseManageTree.h"

#include <ViewClassRegistry.h>

void RegisterReviewViewClasses() {
    RegisterViewClass(QStringLiteral("CViewExpenseManageTree"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseManageTree(parent); });
    RegisterViewClass(QStringLiteral("CViewExpenseManageList"),
                      [](QWidget* parent, const QRect&) { return new CViewExpenseManageList(parent); });
}
