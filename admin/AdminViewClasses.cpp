#include "AdminViewClasses.h"

#include "CViewSystemSetting.h"

#include <ViewClassRegistry.h>

void RegisterAdminViewClasses() {
    RegisterViewClass(QStringLiteral("CViewSystemSetting"),
                      [](QWidget* parent, const QRect&) { return new CViewSystemSetting(parent); });
}
