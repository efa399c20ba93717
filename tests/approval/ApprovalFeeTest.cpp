// The fee limits of the form under approval and the approver's decision,
// over real HTTP against the stand-in, inside a main window whose toolbar
// polls its waiting marks after a decision.
#include "ApprovalTest.h"

#include <ApprovalMessages.h>
#include <ApprovalViewClasses.h>
#include <CBrantwellSysDoc.h>
#include <CDC.h>
#include <CMainFrame.h>
#include <CViewReimApprovalReimDetailFee.h>
#include <PostedMessage.h>
#include <ViewClassRegistry.h>

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <memory>

using Fee = CViewReimApprovalReimDetailFee;

namespace {

constexpr int kForm = 7001;
constexpr COLORREF kRed = RGB(255, 0, 0);

FeeTypeInfo FeeType(const char* name, QStringList invoiceTypes = {}) {
    FeeTypeInfo feeType;
    feeType.name = U(name);
    // Without invoice types the fee type gets no rule, so invoices can reach it only by their cost
    // type's name.
    if (!invoiceTypes.isEmpty()) feeType.rules = {FeeTypeRule{U("发票类型"), "invoiceType", invoiceTypes}};
    return feeType;
}

InvoiceInfo Invoice(int type, const char* costType, const char* trueAmount) {
    InvoiceInfo invoice;
    invoice.invoiceType = type;
    invoice.costType = U(costType);
    // The amount stays text, so a test can pass one with a unit or one that is no number.
    invoice.trueAmount = U(trueAmount);
    return invoice;
}

// The approval page as far as the fee pane meets it: it notes the reload
// message and resets the pane before the send returns, as the page does.
class PageStandIn : public QWidget {
public:
    using QWidget::QWidget;
    // Has to be set before a reload message can arrive, because the handler uses it unchecked.
    Fee* fee = nullptr;
    QList<quintptr> reloads;

protected:
    void customEvent(QEvent* event) override {
        // The type test must come first: only an event of this type may be cast to the posted
        // message below.
        if (event->type() != CPostedMessageEvent::EventType()) return;
        const auto* message = static_cast<CPostedMessageEvent*>(event);
        if (message->message() != WM_APPROVAL_RELOAD_TREE) return;
        reloads.append(message->wParam());
        // Runs inside the pane's own send, so the pane's click handler goes on with a form that
        // has already been reset.
        fee->ResetPane();
    }
};

}  // namespace

class ApprovalFee : public ApprovalTest {
protected:
    struct Box {
        QString text;
        QString caption;
        QMessageBox::Icon icon;
    };
    void SetUp() override {
        ApprovalTest::SetUp();
        RegisterApprovalViewClasses();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append({box.text(), box.windowTitle(), box.icon()});
            return IDOK;
        });
        // 李四's form waits for 张三, the signed-in approver, then for 陈总.
        DevService::Instance().SetData(
            {{"forms", QJsonArray{QJsonObject{{"bid", kForm},
                                              {"uid", 1002},
                                              {"billName", U("四月差旅")},
                                              {"orgId", 1},
                                              {"state", 2},
                                              {"inReview", false},
                                              {"history", QJsonArray()},
                                              {"approval", QJsonObject{{"approvers", QJsonArray{1001, 1005}},
                                                                       {"current", 0},
                                                                       {"decisions", QJsonObject()},
                                                                       {"subTime", "2024-04-02 09:00:00"}}}}}}});
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        frame->resize(1400, 900);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // Configured once the main window has read the organisation's own.
        g_AppConfig.FeeTypes = {FeeType("交通费", {"25"}), FeeType("餐饮费"), FeeType("住宿费"), FeeType("办公费")};
        // As a child of the frame the page, and the pane within it, is deleted with the frame;
        // neither is deleted by hand.
        page = new PageStandIn(frame.get());
        page->setGeometry(0, 200, 800, 500);
        // Created by class name, which relies on the registration at the top of SetUp.
        fee = qobject_cast<Fee*>(CreateViewObject("CViewReimApprovalReimDetailFee", page));
        ASSERT_NE(fee, nullptr);
        page->fee = fee;
        fee->setGeometry(0, 0, 800, 500);
        fee->SetApprovalPage(page);
        page->show();
        // A widget counts as visible only if its ancestors are too, so the visibility checks in
        // the tests depend on this.
        ASSERT_TRUE(fee->isVisible());
    }
    void TearDown() override {
        frame.reset();
        // The scale is shared by the whole program, and a test that raises it to 1.25 would
        // otherwise change the measurements of the next one.
        CDC::SetScreenScale(1.0);
        ApprovalTest::TearDown();
    }
    static ReimburseBillInfo Form(int status, QList<InvoiceInfo> invoices = {}) {
        ReimburseBillInfo form;
        form.bid = kForm;
        // Status 1 is a form waiting for this approver, 2 one that he has passed.
        form.reimbursementState = status;
        // The limits are text as well. 办公费 is left out on purpose of these pairs, which gives the
        // tests a configured fee type without any limit.
        form.userfee = {{U("交通费"), "100"}, {U("餐饮费"), "100"}, {U("住宿费"), "0.5"}};
        form.invoices = std::move(invoices);
        return form;
    }
    QStringList Row(int row) const {
        QStringList texts;
        for (int column = 0; column < 4; ++column) texts.append(fee->m_listFee.GetItemText(row, column));
        return texts;
    }
    bool SumIsRed(int row) const { return fee->m_listFee.Model().TextColor(row, 2) == kRed; }
    static qsizetype LogSize() { return DevService::Instance().Log().size(); }
    // Takes a LogSize read before the action, so requests from the window's start are left out.
    static QStringList RoutesSince(qsizetype start) {
        QStringList routes;
        const QJsonArray log = DevService::Instance().Log();
        for (qsizetype i = start; i < log.size(); ++i) routes.append(log[i]["route"].toString());
        return routes;
    }
    static QStringList BodyKeys(const QJsonObject& request) {
        QStringList keys;
        // Reads the raw body because the order of the keys counts here, and a parsed QJsonObject
        // keeps its keys sorted.
        for (const QString& pair : request["body"].toString().split('&')) keys.append(pair.section('=', 0, 0));
        return keys;
    }

    std::unique_ptr<CMainFrame> frame;
    PageStandIn* page = nullptr;
    Fee* fee = nullptr;
    QList<Box> boxes;
};

TEST_F(ApprovalFee, SumsPerConfiguredFeeTypeAgainstTheSubmittersLimits) {
    // 交通费 gets 60 by name and 40.01 through its rule for type 25, together 100.01 and just over
    // the limit of 100. Had the 1000 or the 7 counted as well, the sum would be 1100.01 or 107.01.
    fee->SetBill(Form(1, {Invoice(1, "交通费", "60"), Invoice(25, "", "40.01"), Invoice(101, "交通费", "1000"),
                          Invoice(1, "餐饮费", "100.00"), Invoice(1, "交通费 ", "7"), Invoice(1, "住宿费", "500元"),
                          Invoice(1, "办公费", "abc")}));
    ASSERT_EQ(fee->m_listFee.GetItemCount(), 4);
    EXPECT_EQ(Row(0), QStringList({U("交通费"), "", "100.01", "100"}))
        << "the empty fee type counts by its rule; attachments and a name with a trailing blank do not";
    EXPECT_TRUE(SumIsRed(0));
    EXPECT_EQ(Row(1), QStringList({U("餐饮费"), "", "100.00", "100"}));
    EXPECT_FALSE(SumIsRed(1)) << "a sum equal to the limit stays black";
    // "500元" counts as 500, so the unit after the digits does no harm. A limit of 0 means none,
    // hence the sum stays black.
    EXPECT_EQ(Row(2), QStringList({U("住宿费"), "", "500.00", U("无上限")})) << "0.5 truncates to 0";
    EXPECT_FALSE(SumIsRed(2));
    EXPECT_EQ(Row(3), QStringList({U("办公费"), "", "0.00", U("无上限")})) << "no pair, an amount that is no number";
    EXPECT_FALSE(SumIsRed(3));
    EXPECT_FALSE(fee->m_listFee.GetHeaderCtrl()->sectionsMovable());

    g_AppConfig.FeeTypes.append(FeeType("通讯费"));
    fee->SetBill(Form(1));
    EXPECT_EQ(fee->m_listFee.GetItemCount(), 4) << "the fee types are taken once, at the first update";
}

TEST_F(ApprovalFee, TheDecisionAreaOnlyWhileTheFormWaitsForThisApprover) {
    // Set before the first form, so that the layout is worked out at this scale.
    CDC::SetScreenScale(1.25);
    const QFontMetrics metrics(fee->font());
    // Repeats the pane's label measuring, including the cut to whole pixels: a text 90 wide and 20
    // high gives 112 by 27, from 112.5 and 27.5.
    const auto measured = [&](const char* text) {
        return QSize(int(metrics.horizontalAdvance(U(text)) * 1.25), int(metrics.height() * 1.1 * 1.25));
    };
    // The passed form comes first and the waiting one follows in the same pane, so the second
    // layout must undo the hiding and shrink the list.
    fee->SetBill(Form(2));
    for (QWidget* control : std::initializer_list<QWidget*>{&fee->m_btnAgree, &fee->m_btnRefuse, fee->m_editOpinion}) {
        EXPECT_FALSE(control->isVisible()) << control->objectName().toStdString();
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_FALSE(fee->m_staticOpinion->isVisible());
    const QSize feeLabel = measured("费用类型：");
    EXPECT_EQ(fee->m_staticFeeType->geometry(), QRect(QPoint(10, 30), feeLabel));
    // Two points make a rectangle with both corners inside it: the list ends at column 769 and row
    // 469, which leaves 30 pixels free at the right and bottom of the 800 by 500 pane.
    EXPECT_EQ(fee->m_listFee.geometry(), QRect(QPoint(20 + feeLabel.width(), 30), QPoint(769, 469)));

    fee->SetBill(Form(1));
    const QSize label = measured("上次报销单驳回原因：");
    const int h = label.height();
    // The width comes from the unrounded height. With h = 27 it is 92, while the rounded button
    // height of 40 would lead to 91.
    const int bw = int(h * 1.5 * 16 / 7);
    const int bh = int(h * 1.5);
    EXPECT_TRUE(fee->m_btnAgree.isEnabled());
    EXPECT_TRUE(fee->m_editOpinion->isVisible());
    EXPECT_EQ(fee->m_btnAgree.geometry(), QRect(780 - bw, 480 - bh, bw, bh));
    EXPECT_EQ(fee->m_btnRefuse.geometry(), QRect(780 - 2 * bw - 20, 480 - bh, bw, bh));
    // Worked upwards from the bottom edge: with h = 27 and bh = 40 the opinion starts at 480 - 40
    // - 81 - 15 = 344.
    const int opinionTop = 480 - bh - 3 * h - 15;
    EXPECT_EQ(fee->m_staticOpinion->geometry(), QRect(QPoint(10, opinionTop), label));
    EXPECT_EQ(fee->m_editOpinion->geometry(), QRect(20 + label.width(), opinionTop - 2, 760 - label.width(), 3 * h + 4));
    // QRect's bottom is the last row inside it, hence the extra 1: with the opinion at 344 the
    // list ends at 328 and 15 rows stay free.
    EXPECT_EQ(fee->m_listFee.geometry().bottom(), opinionTop - 15 - 1);
    EXPECT_EQ(fee->m_editOpinion->placeholderText(), U("请填写审批意见"));

    // One character repeated 100 times, inserted in one go like a paste, must be cut to 80 with
    // the cursor left at the end of what remains.
    const QString hundred = QString(100, QChar(0x5b57));
    fee->m_editOpinion->insertPlainText(hundred);
    EXPECT_EQ(fee->m_editOpinion->toPlainText(), hundred.left(80));
    EXPECT_EQ(fee->m_editOpinion->textCursor().position(), 80);
}

TEST_F(ApprovalFee, AgreeingWithAnEmptyOpinionSendsTheDefaultThenTheTreeReloadsAndTheMarksArePolled) {
    fee->SetBill(Form(1));
    // Taken before the click, because the window may have polled the same routes while starting.
    const qsizetype start = LogSize();
    QTest::mouseClick(&fee->m_btnAgree, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(page->reloads, QList<quintptr>{kForm});
    const QList<QJsonObject> agrees = RequestsTo("/approvalUser/agree");
    ASSERT_EQ(agrees.size(), 1);
    EXPECT_EQ(BodyKeys(agrees[0]), QStringList({"bid", "msg", "mome", "format"}));
    const QJsonObject fields = agrees[0]["fields"].toObject();
    EXPECT_EQ(fields["bid"].toVariant().toString(), "7001");
    EXPECT_EQ(fields["msg"].toString(), U("同意"));
    // Checked on the raw text: the two quote characters are sent as they are, not coded.
    EXPECT_TRUE(agrees[0]["body"].toString().endsWith("&mome=''&format=json")) << agrees[0]["body"].toString().toStdString();
    // The polls may arrive after the click has returned, so they are waited for. Searching from
    // the agree request onwards ignores earlier polls, and a missing one gives -1, which fails the
    // comparison.
    EXPECT_TRUE(WaitUntil([&] {
        const QStringList routes = RoutesSince(start);
        const qsizetype agreed = routes.indexOf("/approvalUser/agree");
        return routes.indexOf("/reimbillManage/hasWait", agreed) > agreed &&
               routes.indexOf("/approvalUser/redSpot", agreed) > agreed;
    })) << RoutesSince(start).join(' ').toStdString();
    EXPECT_EQ(fee->m_bill.bid, -1) << "the page reset the pane";
    EXPECT_FALSE(fee->m_btnAgree.isEnabled());

    QString message;
    int status = 0;
    // The pane has been reset and can no longer tell, so the service itself is asked whether the
    // decision was stored.
    ASSERT_EQ(g_ServiceClient.GetInvoiceStatus(kForm, status, message), 0);
    EXPECT_EQ(status, 2) << "passed by this approver";
}

TEST_F(ApprovalFee, RefusingNeedsAReasonAndARefusedDecisionKeepsFormAndOpinion) {
    fee->SetBill(Form(1));
    QTest::mouseClick(&fee->m_btnRefuse, Qt::LeftButton);
    // With no opinion the refusal ends in the pane: one warning and no request.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("请输入驳回原因"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].caption, "Corvanta");
    EXPECT_TRUE(RequestsTo("/approvalUser/refuse").isEmpty());

    // Blanks are not trimmed, so they pass as a reason and the request goes out.
    fee->m_editOpinion->setPlainText("   ");
    // Set before the click, so the service answers this refusal with an error whose text the box
    // must show.
    DevService::Instance().InjectFault("/approvalUser/refuse", "code", 31007, U("当前审批人不是您"));
    QTest::mouseClick(&fee->m_btnRefuse, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].text, U("当前审批人不是您"));
    EXPECT_EQ(boxes[1].caption, "Corvanta");
    const QList<QJsonObject> refusals = RequestsTo("/approvalUser/refuse");
    ASSERT_EQ(refusals.size(), 1);
    // Three blanks, coded: "ICAg".
    EXPECT_EQ(refusals[0]["body"].toString().section('&', 1), "msg=ICAg&mome=''&format=json") << "sent as typed";
    // After a failed decision nothing is reloaded or reset, so the approver can try again with
    // form and opinion in place.
    EXPECT_TRUE(page->reloads.isEmpty());
    EXPECT_EQ(fee->m_editOpinion->toPlainText(), "   ");
    EXPECT_EQ(fee->m_bill.bid, kForm);
    EXPECT_TRUE(fee->m_btnRefuse.isEnabled());

    DevService::Instance().InjectFault("/approvalUser/agree", "code", 31008, U("审批失败"));
    QTest::mouseClick(&fee->m_btnAgree, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[2].text, U("审批失败"));
    // The blanks are still in the field, and agreeing sends them too: the default text replaces
    // only an opinion that is really empty. The section picks the second pair of the body alone.
    EXPECT_EQ(RequestsTo("/approvalUser/agree").last()["body"].toString().section('&', 1, 1), "msg=ICAg");
    EXPECT_TRUE(page->reloads.isEmpty());
}
