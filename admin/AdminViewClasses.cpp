/*
 * Registers a factory under each view's class name; the factories ignore the rectangle and hand
 * the new view to its parent widget.
 */
#include "AdminViewClasses.h"

#include "CViewSystemSetting.h"
#include "CViewUserManage.h"

#include <ViewClassRegistry.h>

void RegisterAdminViewClasses() {
    RegisterViewClass(QStringLiteral("CViewSystemSetting"),
                      [](QWidget* parent, const QRect&) { return new CViewSystemSetting(parent); });
    RegisterViewClass(QStringLiteral("CViewUserManage"),
                      [](QWidget* parent, const QRect&) { return new CViewUserManage(parent); });
}
