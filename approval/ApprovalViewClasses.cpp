#include "ApprovalViewClasses.h"

#include "CViewReimApprovalReimDetailFee.h"
#include "CViewReimApprovalReimDetailForm.h"
#include "CViewReimApprovalReimDetailList.h"
#include "CViewReimApprovalReimDetailProcess.h"
#include "CViewReimApprovalTitle.h"

#include <ViewClassRegistry.h>

namespace {

template <typename Pane>
void Register(const char* className) {
    RegisterViewClass(QString::fromLatin1(className), [](QWidget* parent, const QRect&) { return new Pane(parent); });
}

}  // namespace

void RegisterApprovalViewClasses() {
    Register<CViewReimApprovalReimDetailProcess>("CViewReimApprovalReimDetailProcess");
    Register<CViewReimApprovalTitle>("CViewReimApprovalTitle");
    Register<CViewReimApprovalReimDetailList>("CViewReimApprovalReimDetailList");
    Register<CViewReimApprovalReimDetailForm>("CViewReimApprovalReimDetailForm");
    Register<CViewReimApprovalReimDetailFee>("CViewReimApprovalReimDetailFee");
}
