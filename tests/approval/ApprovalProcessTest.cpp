/*
 * Tests the pane that shows a form's approval history as a timeline, first by itself and then
 * inside the review work area. SetHistory gives the service the steps of form kForm,
 * LoadApprovalProcess fetches them, and the tests read the labels, icons and positions of the rows
 * that result. The history has to be set before the load, since the pane shows what the service
 * answered at that time. The second fixture builds the whole work area and checks how a load
 * changes the height of the timeline's row, and where the pane sends its shortcut.
 */
#include "ApprovalTest.h"

#include <ApprovalViewClasses.h>
#include <CDlgExpenseMgrWorkArea.h>
#include <CSplitterWndEx.h>
#include <CToolTipCtrl.h>
#include <CViewReimApprovalReimDetailProcess.h>
#include <FormMessages.h>
#include <PostedMessage.h>
#include <ViewClassRegistry.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using Pane = CViewReimApprovalReimDetailProcess;

namespace {

constexpr int kForm = 7001;

// One step of the history. Everything but the event has a default, so a test can write {"已通过"} and
// name just what it is about.
struct Step {
    const char* event;
    const char* note = "";
    const char* time = "2024-03-01 10:00:00";
    QJsonObject refusal = {};  // invoice number to reason, as a refusal stores them
};

// The form's history as the service keeps it; a passed form has no pending
// steps of its own, so the history is all the service answers.
void SetHistory(std::initializer_list<Step> steps) {
    // The users are numbered in the order of the steps, 用户1, 用户2 and so on, so a name in a row
    // tells which step it came from.
    QJsonArray history;
    int n = 0;
    for (const Step& step : steps)
        history.append(QJsonObject{{"userName", QString("用户%1").arg(++n)}, {"event", U(step.event)},
                                   {"note", U(step.note)}, {"time", U(step.time)},
                                   {"invoiceRefuseDetail", step.refusal}});
    // The list of forms holds this one form, so any other id is unknown to the service.
    DevService::Instance().SetData(
        {{"forms", QJsonArray{QJsonObject{{"bid", kForm}, {"uid", 1001}, {"state", 4}, {"history", history}}}}});
}

QImage IconPicture(int id) { return QPixmap(QString(":/ICON/%1").arg(id)).toImage(); }

// Finds the icon's number by comparing the shown picture with the four known ones, pixel by pixel,
// and gives 0 when none is equal. Two null images count as equal, so the pictures have to be
// loaded for the result to mean anything.
int IconOf(const QList<QLabel*>& row) {
    const QImage shown = row[Pane::Icon]->pixmap().toImage();
    for (int id : {596, 364, 363, 368})
        if (shown == IconPicture(id)) return id;
    return 0;
}

// Catches the private messages posted to a window.
class MessageCatcher : public QObject {
public:
    explicit MessageCatcher(QObject* target) { target->installEventFilter(this); }
    QList<std::pair<quintptr, qintptr>> shortcuts;

protected:
    // Returns false, so the window still receives the messages that are noted here.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == CPostedMessageEvent::EventType()) {
            const auto* message = static_cast<CPostedMessageEvent*>(event);
            if (message->message() == WM_FORM_SHORTCUT) shortcuts.append({message->wParam(), message->lParam()});
        }
        return false;
    }
};

}  // namespace

// Fixture for the pane alone. It is shown as its own window, because the layout and drawing tests
// need a real viewport size.
class ApprovalProcessTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        pane.resize(700, 500);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }
    // One column of the timeline from top to bottom. A row is a list of labels, and the RowWindow
    // value is the index into it.
    QStringList Texts(Pane::RowWindow window) const {
        QStringList texts;
        for (const QList<QLabel*>& row : pane.Rows()) texts.append(row[window]->text());
        return texts;
    }
    QList<int> Icons() const {
        QList<int> icons;
        for (const QList<QLabel*>& row : pane.Rows()) icons.append(IconOf(row));
        return icons;
    }
    Pane pane;
};

TEST_F(ApprovalProcessTest, IconsStatusWordsAndNotesFollowTheHistory) {
    // IconOf relies on the pictures being there: with none loaded, each row without a picture
    // would be taken for 596.
    ASSERT_FALSE(IconPicture(596).isNull());
    struct Case {
        const char* name;
        std::initializer_list<Step> steps;
        QList<int> icons;
        QStringList statusWords;
    };
    // Passed steps get 364, the step now waiting 596 and a refusal 363. Behind a refusal the steps
    // get 368 but keep their words. A second waiting approval keeps its icon but loses its word,
    // while a review behind a waiting approval loses its word and gets 368. A review that comes
    // first is itself the waiting step, with 596 and its word.
    const Case cases[] = {
        {"two waiting steps", {{"发起审批"}, {"已通过"}, {"待审批"}, {"待审批"}}, {364, 364, 596, 596},
         {U("发起审批"), U("已通过"), U("待审批"), ""}},
        {"refusal in the middle", {{"发起审批"}, {"驳回"}, {"通过"}, {"待审批"}}, {364, 363, 368, 368},
         {U("发起审批"), U("驳回"), U("通过"), U("待审批")}},
        {"review behind an approval", {{"发起审批"}, {"待审批"}, {"待审核"}}, {364, 596, 368},
         {U("发起审批"), U("待审批"), ""}},
        {"review first", {{"发起审批"}, {"待审核"}, {"其他"}}, {364, 596, 368}, {U("发起审批"), U("待审核"), ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetHistory(c.steps);
        pane.LoadApprovalProcess(kForm);
        EXPECT_EQ(Icons(), c.icons);
        EXPECT_EQ(Texts(Pane::Status), c.statusWords);
        EXPECT_EQ(Texts(Pane::Name).first(), U("用户1"));
    }

    // The event chooses the heading of the note: an empty event makes it a former approval
    // opinion, a waiting review a former review opinion, and a passed step shows the note as it
    // is. The refusal reasons go to the detail label, one invoice per line.
    SetHistory({{"", "同意"}, {"待审核", "请补票"}, {"已通过", "好"}, {"驳回", "", "", QJsonObject{{"发票1", U("重复")}, {"发票2", U("超标")}}}});
    pane.LoadApprovalProcess(kForm);
    EXPECT_EQ(Texts(Pane::Note), (QStringList{U("历史审批意见：同意"), U("历史审核意见：请补票"), U("好"), ""}));
    EXPECT_EQ(Texts(Pane::Detail).last(), U("发票1：重复\r\n发票2：超标"));
    ASSERT_NE(pane.ToolTip(), nullptr);
    EXPECT_EQ(pane.ToolTip()->GetMaxTipWidth(), 300);
    // The tips repeat the full text, so a note or a list of reasons that does not fit its label
    // can still be read.
    EXPECT_EQ(pane.ToolTip()->GetToolText(pane.Rows()[1][Pane::Note]), U("历史审核意见：请补票"));
    EXPECT_EQ(pane.ToolTip()->GetToolText(pane.Rows()[3][Pane::Detail]), U("发票1：重复\r\n发票2：超标"));
}

TEST_F(ApprovalProcessTest, StatusWordsAreColouredByTheirStep) {
    SetHistory({{"发起审批"}, {"驳回"}, {"待审批"}});
    pane.LoadApprovalProcess(kForm);
    ASSERT_EQ(pane.Rows().size(), 3);
    const QColor expected[] = {QColor(102, 254, 131), QColor(225, 0, 0), QColor(254, 203, 131)};
    // The colour is read through the label's own foreground role, so the check does not depend on
    // which palette role the pane uses.
    auto drawn = [](const QLabel* window) { return window->palette().color(window->foregroundRole()); };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drawn(pane.Rows()[i][Pane::Status]), expected[i]) << i;
    EXPECT_EQ(drawn(pane.Rows()[0][Pane::Name]), QColor(51, 51, 51));
    EXPECT_EQ(drawn(pane.Rows()[0][Pane::Time]), QColor(51, 51, 51));
}

TEST_F(ApprovalProcessTest, FailedOrEmptyLoadsLeaveThePaneEmptyWithoutAMessage) {
    // Counts the message boxes of the whole test. The pane has to stay silent on a failure, so the
    // count is still 0 after the three failed loads.
    int boxes = 0;
    SetAppMessageBoxHook([&](const QMessageBox&) { return ++boxes, IDOK; });
    SetHistory({{"发起审批"}, {"已通过"}});
    pane.LoadApprovalProcess(kForm);
    ASSERT_EQ(pane.Rows().size(), 2);

    // The pane holds two steps at this point. The failed load has to remove them, or the steps of
    // one form would stay on view for another.
    DevService::Instance().InjectFault("/approvalUser/approvalDetailInfo", "code", 31001, U("报销单不存在"));
    pane.LoadApprovalProcess(kForm);
    EXPECT_TRUE(pane.Rows().isEmpty());
    EXPECT_EQ(pane.GetContentHeight(), 0);
    EXPECT_EQ(pane.ToolTip(), nullptr);
    pane.LoadApprovalProcess(4242);  // no such form
    EXPECT_TRUE(pane.Rows().isEmpty());
    // A refused call that still carries steps shows none of them.
    const QJsonObject step{{"userName", U("张三")}, {"event", U("发起审批")}, {"note", ""}, {"time", ""}};
    DevService::Instance().InjectReply("/approvalUser/approvalDetailInfo",
                                       QJsonObject{{"code", 3}, {"msg", "x"}, {"data", QJsonArray{step}}});
    pane.LoadApprovalProcess(kForm);
    EXPECT_TRUE(pane.Rows().isEmpty());
    EXPECT_EQ(boxes, 0);

    SetHistory({{"发起审批"}});
    // The service does have a step to show, so an empty pane after loading id 0 comes from the
    // pane itself, and the unchanged count shows that it did not ask.
    const int calls = int(RequestsTo("/approvalUser/approvalDetailInfo").size());
    pane.LoadApprovalProcess(0);
    EXPECT_TRUE(pane.Rows().isEmpty());
    EXPECT_TRUE(pane.LinePoints().isEmpty());
    EXPECT_EQ(RequestsTo("/approvalUser/approvalDetailInfo").size(), calls) << "no form id: no call";

    // The my-forms list sends the id as a message; the load is done when the send returns.
    CPostedMessageEvent load(Pane::WM_APPROVAL_LOAD_PROCESS, kForm, 0);
    // sendEvent delivers the message directly and returns after it was handled, so the row can be
    // checked without waiting.
    QApplication::sendEvent(&pane, &load);
    EXPECT_EQ(pane.Rows().size(), 1);
    EXPECT_EQ(RequestsTo("/approvalUser/approvalDetailInfo").last()["fields"].toObject()["bid"].toVariant().toInt(), kForm);
    pane.ClearSteps();
    EXPECT_TRUE(pane.Rows().isEmpty());
    EXPECT_EQ(pane.ToolTip(), nullptr);
}

TEST_F(ApprovalProcessTest, StepsAreLaidOutCentredAndJoinedByGreyLines) {
    SetHistory({{"发起审批", "同意"}, {"已通过"}, {"待审批", "", ""}});
    pane.LoadApprovalProcess(kForm);
    // The sum is 20 + 3 * (36 + 45) = 263, so the gap below the last icon counts as well.
    EXPECT_EQ(pane.GetContentHeight(), 263) << "margin 20 and three rows of icon 36 and gap 45";

    const int content = pane.GetContentWidth();
    const int client = pane.viewport()->width();
    ASSERT_LT(content, client);
    // The content width includes the margin of 20. What is left of the viewport is halved, and the
    // first icon starts one margin inside the centred block.
    const int x = (client - content) / 2 + 20;
    for (int i = 0; i < 3; ++i) {
        // A row takes 36 + 45 = 81 pixels, which puts the icons at 20, 101 and 182.
        EXPECT_EQ(pane.Rows()[i][Pane::Icon]->geometry(), QRect(x, 20 + 81 * i, 36, 36)) << i;
        EXPECT_EQ(pane.Rows()[i][Pane::Name]->x(), x + 36 + 10);
    }
    EXPECT_GT(pane.Rows()[0][Pane::Note]->height(), 0);
    EXPECT_EQ(pane.Rows()[1][Pane::Note]->size(), QSize(0, 0)) << "no note, no bubble";
    EXPECT_EQ(pane.horizontalScrollBar()->maximum(), 0);

    // The connectors: 2 grey pixels wide, from under one icon to the next.
    const QImage shot = pane.viewport()->grab().toImage();
    const QColor grey(170, 170, 170);
    const int between = 20 + 36 + 20;  // halfway down the first gap
    EXPECT_EQ(shot.pixelColor(x + 17, between), grey);
    EXPECT_EQ(shot.pixelColor(x + 18, between), grey);
    EXPECT_EQ(shot.pixelColor(x + 16, between), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(x + 19, between), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(x + 17, 20 + 81 + 36 + 20), grey) << "the second gap";
    // The points come in pairs, the start and end of each line. The first runs from the bottom of
    // icon 0 at 20 + 36 = 56 to the top of icon 1 at 101, the second from 137 to 182. The last
    // step has no line below it.
    EXPECT_EQ(pane.LinePoints(), (QList<QPoint>{{x + 18, 56}, {x + 18, 101}, {x + 18, 137}, {x + 18, 182}}));

    // Too narrow: the steps start at the margin and the pane scrolls.
    pane.resize(content / 2, 150);
    ASSERT_TRUE(WaitUntil([&] { return pane.viewport()->width() < content; }, 5000));
    // Centring would give a negative left edge here and put the first icon out of reach of the
    // scroll bar.
    EXPECT_EQ(pane.Rows()[0][Pane::Icon]->x(), 20);
    EXPECT_GT(pane.horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(pane.verticalScrollBar()->maximum(), 0);

    // The wheel scrolls by the system's lines, down for a pull towards the user.
    QWheelEvent down(QPointF(10, 10), pane.mapToGlobal(QPointF(10, 10)), {}, {0, -120}, Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &down);
    const int lines = QApplication::wheelScrollLines();
    // One notch of 120 moves by the system's number of lines, but not past the end, since the
    // short pane may have less left to scroll.
    EXPECT_EQ(pane.verticalScrollBar()->value(),
              qMin(pane.verticalScrollBar()->maximum(), lines * pane.verticalScrollBar()->singleStep()));
    EXPECT_EQ(pane.Rows()[0][Pane::Icon]->y(), 20 - pane.verticalScrollBar()->value()) << "the steps move along";
    QWheelEvent up(QPointF(10, 10), pane.mapToGlobal(QPointF(10, 10)), {}, {0, 120}, Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &up);
    EXPECT_EQ(pane.verticalScrollBar()->value(), 0);
}

// The review work area: the list over the timeline in its lower left column.
class ApprovalProcessInReviewTest : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        // The work area creates its panes from registered class names, so the classes have to be
        // registered before Create. Otherwise the cast below would not find the timeline.
        RegisterApprovalViewClasses();
        host.resize(1200, 700);
        ASSERT_TRUE(area.Create(&host));
        area.setGeometry(0, 100, 1000, 500);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        timeline = qobject_cast<Pane*>(area.m_pSplitterLists->GetPane(1, 0));
        ASSERT_NE(timeline, nullptr);
        // The height shared by the list and the timeline. The expected row heights are worked out
        // from it, so it is read once after the window was laid out.
        lower = area.m_pSplitterTitle->sizes()[1];
        ASSERT_GT(lower, 100);
    }
    void TearDown() override {
        // The registry outlives the test. An empty entry takes the class out again, so work areas
        // built by later tests do not get this pane.
        RegisterViewClass("CViewReimApprovalReimDetailProcess", {});
        ApprovalTest::TearDown();
    }
    int ListRow() const { return area.m_pSplitterLists->GetPane(0, 0)->height(); }
    int TimelineRow() const { return area.m_pSplitterLists->sizes()[1]; }

    QWidget host;
    CDlgExpenseMgrWorkArea area{0, 100, 1000, 600};
    Pane* timeline = nullptr;
    int lower = 0;
};

TEST_F(ApprovalProcessInReviewTest, TheTimelineRowFollowsTheLoad) {
    // Without a form the two rows share the height: with lower at 400 the list gets 200. With
    // steps loaded it gets 400 - 200 - 10 = 190.
    timeline->LoadApprovalProcess(-1);
    EXPECT_TRUE(WaitUntil([&] { return ListRow() == lower / 2; }, 5000)) << ListRow();

    SetHistory({{"发起审批"}, {"已通过"}});
    timeline->LoadApprovalProcess(kForm);
    EXPECT_TRUE(WaitUntil([&] { return ListRow() == lower - lower / 2 - 10; }, 5000)) << ListRow();

    DevService::Instance().InjectFault("/approvalUser/approvalDetailInfo", "code", 31001, U("报销单不存在"));
    timeline->LoadApprovalProcess(kForm);
    EXPECT_TRUE(WaitUntil([&] { return TimelineRow() == 0; }, 5000)) << TimelineRow() << " a failed load closes the timeline's row";

    // Opens the row again. Without this it would still be closed from the failed load, and the
    // check of the empty history would pass without proving anything.
    timeline->LoadApprovalProcess(-1);
    EXPECT_TRUE(WaitUntil([&] { return ListRow() == lower / 2; }, 5000)) << ListRow();
    SetHistory({});
    timeline->LoadApprovalProcess(kForm);
    EXPECT_TRUE(WaitUntil([&] { return TimelineRow() == 0; }, 5000)) << TimelineRow() << " so does an empty history";
}

TEST_F(ApprovalProcessInReviewTest, CtrlEnterGoesToTheCheckResultPane) {
    MessageCatcher checkResult(area.m_pSplitterTables->GetPane(1, 0));
    QTest::keyClick(timeline, Qt::Key_Return, Qt::ControlModifier);
    // The plain Enter must not be passed on. Both keys are pressed before the wait, so a second
    // shortcut would make the count differ from 1.
    QTest::keyClick(timeline, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return checkResult.shortcuts.size() == 1; }, 5000));
    // The pair holds the Windows key codes of the combination: 17 for Ctrl and 13 for Enter.
    EXPECT_EQ(checkResult.shortcuts[0], (std::pair<quintptr, qintptr>{17, 13}));
}
