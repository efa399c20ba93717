/*
 * Prepares the application for review tests and offers ways to drive the work area and read back
 * what happened. SetUp signs in, catches message boxes and registers recorders for four panes; a
 * test then fills the service with SetForms before it opens the work area or a lone list. The
 * recorders write to the fixture's shared call list, while requests are read from the service's
 * log from m_logStart on. TearDown destroys the windows and the document before it withdraws the
 * hooks that refer to the fixture.
 */
#include "ReviewTest.h"

#include <FormMessages.h>
#include <PostedMessage.h>
#include <ReviewViewClasses.h>
#include <ViewClassRegistry.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace {

// Each name is both the key in the class registry and the object name of the recorder, by which
// Pane finds it.
const char* const kRecordedPanes[] = {"CViewExpenseManageTitle", "CViewExpenseManageMainTable",
                                      "CViewExpenseManageCheckResult", "CViewReimApprovalReimDetailProcess"};

}  // namespace

// Notes WM_FORM_SHORTCUT and drops other posted messages; events of a different type go on to
// QWidget.
void RecordingPane::customEvent(QEvent* event) {
    if (event->type() != CPostedMessageEvent::EventType()) return QWidget::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_FORM_SHORTCUT) shortcuts.append({message->wParam(), message->lParam()});
}

void ReviewTest::SetUp() {
    SignInDemoAdministrator();
    SetAppMessageBoxHook([this](const QMessageBox& box) {
        boxes.append({box.text(), box.icon(), box.windowTitle()});
        return IDOK;
    });
    RegisterReviewViewClasses();
    // Must follow RegisterReviewViewClasses, whose entries for these names it replaces. The
    // recorders keep a reference to calls and so must not outlive the fixture.
    for (const char* name : kRecordedPanes)
        RegisterViewClass(QString::fromLatin1(name), [this, name](QWidget*, const QRect&) {
            return new RecordingPane(QString::fromLatin1(name), calls);
        });
    document = std::make_unique<CBrantwellSysDoc>();
    m_logStart = 0;
}

void ReviewTest::TearDown() {
    list.reset();
    host.reset();
    document.reset();
    // The factories and the message box hook capture this, so both are replaced by empty ones
    // before the fixture goes away.
    for (const char* name : kRecordedPanes) RegisterViewClass(QString::fromLatin1(name), {});
    SetAppMessageBoxHook({});
}

QJsonObject ReviewTest::Form(int bid, const char* name, int orgId, int state, const char* year, const char* month) {
    return {{"bid", bid}, {"billName", U(name)}, {"orgId", orgId}, {"state", state}, {"inReview", true},
            {"year", year}, {"month", month}, {"uid", 1002}, {"userName", U("李四")}, {"subId", 11},
            {"subName", U("示例科技有限公司")}, {"department", U("销售部")}, {"reimbursementType", 2},
            {"examineCount", 1}};
}

// What must differ between invoices is derived from the id: 3 gives vid 50003, number N3, both at
// the top and inside val, and picture 2022/3.jpg.
QJsonObject ReviewTest::FormInvoice(int id, int bid, int reimbursementState) {
    return {{"id", id}, {"vid", 50000 + id}, {"uid", 1002}, {"orgId", 1}, {"depId", 102}, {"bid", bid},
            {"invoiceType", 20}, {"collectionType", 1}, {"examineState", 2}, {"invoiceCode", ""},
            {"invoiceNumber", QStringLiteral("N%1").arg(id)}, {"billingDate", U("2022年05月03日")},
            {"totalAmount", U("100.00元")}, {"amountTax", U("100.00元")}, {"checkCode", ""}, {"inputer", U("李四")},
            {"inputTime", "2022-05-04 10:00:00"}, {"imgPath", QStringLiteral("2022/%1.jpg").arg(id)},
            {"origFileName", "a.jpg"}, {"annexid", ""}, {"angle", 0}, {"mome", QJsonObject()},
            {"val", QJsonObject{{"invoiceNumber", QStringLiteral("N%1").arg(id)}}},
            {"reimbursementState", reimbursementState}, {"costType", U("差旅费")}, {"cause", U("出差")},
            {"trueAmount", "100.00"}};
}

void ReviewTest::SetForms(const QJsonArray& forms, const QJsonArray& invoices) {
    DevService::Instance().SetData({{"forms", forms}, {"formInvoices", invoices}});
}

TitleFieldInfo ReviewTest::Column(const char* key, const char* caption, int order, bool shown, int category,
                                  const char* categoryName) {
    TitleFieldInfo column;
    column.key = QString::fromLatin1(key);
    column.caption = U(caption);
    column.CategoryID = category;
    column.CategoryCN = U(categoryName);
    // Set n has bit n - 1: 8 is set 4, this list, and 2 is set 2, the ledger. A hidden column
    // loses the 8 and keeps the 2.
    column.bShow = shown ? 8 | 2 : 2;
    column.bVisible = 8 | 2;
    column.strVisible = QStringLiteral("1101");
    // Three digits belong to each set, and the order fills the fourth group: 5 gives 777666777,
    // 005, 555. An order above 999 would push the last group along.
    column.OrderIndex = QStringLiteral("777666777") + QStringLiteral("%1").arg(order, 3, 10, QChar('0')) + "555";
    return column;
}

void ReviewTest::OpenWorkArea() {
    host = std::make_unique<QWidget>();
    host->resize(1400, 900);
    area = new CDlgExpenseMgrWorkArea(0, 0, 1400, 900);
    ASSERT_TRUE(area->Create(host.get()));
    area->setGeometry(0, 0, 1400, 900);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // Tree and List cast the splitter's panes, so null here means that a pane of another class was
    // created.
    ASSERT_NE(Tree(), nullptr);
    ASSERT_NE(List(), nullptr);
}

void ReviewTest::OpenList() {
    list = std::make_unique<CViewExpenseManageList>();
    list->resize(1200, 500);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
}

// Needs OpenWorkArea first, as area is null until then.
CViewExpenseManageTree* ReviewTest::Tree() const {
    return qobject_cast<CViewExpenseManageTree*>(area->m_pSplitterTree->GetPane(0, 0));
}

CViewExpenseManageList* ReviewTest::List() const {
    return qobject_cast<CViewExpenseManageList*>(area->m_pSplitterLists->GetPane(0, 0));
}

RecordingPane* ReviewTest::Pane(const char* name) const {
    return host->findChild<RecordingPane*>(QString::fromLatin1(name));
}

// Goes down one level for each text and takes the first sibling that matches exactly. An empty
// path gives null, just as a missing text does.
QTreeWidgetItem* ReviewTest::Node(const QStringList& path, const CTreeCtrl* tree) const {
    if (tree == nullptr) tree = &Tree()->m_treeMonths;
    QTreeWidgetItem* node = nullptr;
    for (const QString& text : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = node == nullptr ? tree->topLevelItemCount() : node->childCount();
        for (int i = 0; i < count && next == nullptr; ++i) {
            QTreeWidgetItem* child = node == nullptr ? tree->topLevelItem(i) : node->child(i);
            if (child->text(0) == text) next = child;
        }
        if (next == nullptr) return nullptr;
        node = next;
    }
    return node;
}

// A null node gives an empty list, so the result of Node can be passed in unchecked.
QStringList ReviewTest::ChildTexts(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; node != nullptr && i < node->childCount(); ++i) texts.append(node->child(i)->text(0));
    return texts;
}

// The route must match exactly, and requests made before the last ForgetRequests are left out.
QList<QJsonObject> ReviewTest::RequestsTo(const QString& route) const {
    QList<QJsonObject> found;
    const QJsonArray all = DevService::Instance().Log();
    for (qsizetype i = m_logStart; i < all.size(); ++i)
        if (all[i]["route"].toString() == route) found.append(all[i].toObject());
    return found;
}

bool ReviewTest::MonthLoadsDone() const {
    return WaitUntil(
        [this] {
            // A flag other than 0 is a load still running; with no entries in the map the wait is
            // over at once.
            for (int flag : Tree()->m_mapLoadingMonths)
                if (flag != 0) return false;
            return true;
        },
        10000);
}

// A click may read a form first, so the menu comes up only later.
QMap<QString, ReviewTest::MenuEntry> ReviewTest::RightClick(QWidget* widget, const QPoint& at, const QString& choice) {
    QMap<QString, MenuEntry> entries;
    QTimer poll;
    poll.start(10);
    // The polling starts before the click, because the menu may run its own event loop and hold
    // the click up until it is closed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        // Stopped at the first menu found, so that a popup opened by the chosen action is not
        // taken for the menu.
        poll.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            // A sub-menu is replaced by its own items, one level deep, and its title is noted with
            // each of them. Entries are keyed by caption, so of two equal captions the later one
            // remains.
            const QList<QAction*> items = action->menu() != nullptr ? action->menu()->actions() : QList{action};
            for (QAction* item : items) {
                entries.insert(item->text(), {action->menu() != nullptr ? action->text() : QString(),
                                              item->isChecked(), item->isEnabled()});
                if (item->text() == choice) chosen = item;
            }
        }
        // Closed before the action is triggered, so the action doesn't run underneath an open
        // menu.
        menu->close();
        if (chosen != nullptr) chosen->trigger();
    });
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QApplication::processEvents();
    return entries;
}
