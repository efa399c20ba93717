/*
 * Ties class names to functions that create the approval page and its panes, so that they can be
 * made by name through the view class registry. Registering creates no widget itself.
 */
#include "ApprovalViewClasses.h"

#include "CViewReimApproval.h"
#include "CViewReimApprovalReim.h"
#include "CViewReimApprovalReimDetail.h"
#include "CViewReimApprovalReimDetailFee.h"
#include "CViewReimApprovalReimDetailForm.h"
#include "CViewReimApprovalReimDetailList.h"
#include "CViewReimApprovalReimDetailProcess.h"
#include "CViewReimApprovalReimList.h"
#include "CViewReimApprovalTitle.h"
#include "CViewReimApprovalTree.h"

#include <ViewClassRegistry.h>

namespace {

// Pane needs a constructor taking only the parent; the rectangle is ignored. The name is passed
// separately from the type, so the two must be kept in step.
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
    Register<CViewReimApprovalReimDetail>("CViewReimApprovalReimDetail");
    Register<CViewReimApprovalReimList>("CViewReimApprovalReimList");
    Register<CViewReimApprovalReim>("CViewReimApprovalReim");
    Register<CViewReimApprovalTree>("CViewReimApprovalTree");
    // The page is made with the work rectangle.
    RegisterViewClass(QStringLiteral("CViewReimApproval"), [](QWidget* parent, const QRect& rcWork) {
        // QRect's right() and bottom() are the last pixel inside, so 1 is added to get the outer
        // edge: left 0 and width 800 give right() 799, passed as 800.
        return new CViewReimApproval(rcWork.left(), rcWork.top(), rcWork.right() + 1, rcWork.bottom() + 1, parent);
    });
}
