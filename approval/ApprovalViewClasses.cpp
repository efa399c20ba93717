#include "ApprovalViewClasses.h"

#include "CViewReimApprovalReimDetailProcess.h"

#include <ViewClassRegistry.h>

void RegisterApprovalViewClasses() {
    RegisterViewClass(QStringLiteral("CViewReimApprovalReimDetailProcess"), [](QWidget* parent, const QRect&) {
        return new CViewReimApprovalReimDetailProcess(parent);
    });
}
