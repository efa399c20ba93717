/*
 * Brings up the review work area over a single form and gives tests access to its real panes.
 * SetUp puts the real pane classes back in place of the base fixture's recorders, so it has to run
 * before OpenForm creates the area. OpenForm then fills the service, loads the month, selects the
 * form and forgets the requests and boxes this caused, leaving a test to count its own.
 */
#include "ReviewPanesTest.h"

#include <ReviewViewClasses.h>

namespace {

const QString kRoot = U("员工报销单");
const QString kCompany = U("示例科技有限公司");

}  // namespace

void ReviewPanesTest::SetUp() {
    // The base registers its recorders last, so the real classes must be registered after it.
    ReviewTest::SetUp();
    RegisterReviewViewClasses();
    m_savedFeeTypes = g_AppConfig.FeeTypes;
    g_AppConfig.FeeTypes.clear();
    for (const char* name : {"交通费", "餐饮费", "住宿费"}) g_AppConfig.FeeTypes.append({U(name), {}});
    toolbar = std::make_unique<CViewToolBar>(nullptr);
    document->AddView(toolbar.get());
}

void ReviewPanesTest::TearDown() {
    // The base destroys the document first, while the toolbar added to it as a view still exists.
    ReviewTest::TearDown();
    toolbar.reset();
    g_AppConfig.FeeTypes = m_savedFeeTypes;
}

QJsonObject ReviewPanesTest::Invoice(int id, int state, const char* costType, const char* amount) {
    QJsonObject invoice = FormInvoice(id, 601, state);
    invoice["costType"] = U(costType);
    invoice["trueAmount"] = U(amount);
    return invoice;
}

void ReviewPanesTest::OpenForm(const QJsonArray& invoices, int state) {
    SetForms({Form(601, "差旅a", 1, state)}, invoices);
    OpenWorkArea();
    Tree()->m_treeMonths.SelectItem(Node({kRoot, kCompany, "2022-5"}));
    ASSERT_TRUE(MonthLoadsDone());
    SelectForm();
    // A failed ASSERT in here leaves this helper but not the calling test.
    ASSERT_EQ(Verdict()->m_form.bid, 601);
    ForgetRequests();
    boxes.clear();
}

void ReviewPanesTest::SelectForm() { Tree()->m_treeMonths.SelectItem(Node({kRoot, kCompany, "2022-5", U("差旅a")})); }

CViewExpenseManageCheckResult* ReviewPanesTest::Verdict() const {
    return qobject_cast<CViewExpenseManageCheckResult*>(area->m_pSplitterTables->GetPane(1, 0));
}

CViewExpenseManageTitle* ReviewPanesTest::Title() const {
    return qobject_cast<CViewExpenseManageTitle*>(area->m_pSplitterTitle->GetPane(0, 0));
}

CViewExpenseManageMainTable* ReviewPanesTest::Tabs() const {
    return qobject_cast<CViewExpenseManageMainTable*>(area->m_pSplitterTables->GetPane(0, 0));
}

bool ReviewPanesTest::VerdictShowsState(int state) const {
    return WaitUntil([&] { return Verdict()->m_form.bid == 601 && Verdict()->m_form.reimbursementState == state; });
}

QStringList ReviewPanesTest::TakeBoxTexts() {
    QStringList texts;
    for (const Box& box : std::as_const(boxes)) texts.append(box.text);
    boxes.clear();
    return texts;
}
