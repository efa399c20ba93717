/*
 * Drives the approval area by mouse clicks and lets a test compare what the widgets show with the
 * requests the service logged. OpenArea does the whole start in order and fills the page, tree,
 * reim and list pointers, which are null before it. The tree helpers read the items as they stand,
 * so WaitForLoads belongs between an action that loads and the next look at the tree.
 */
#pragma once

// Work area 8 in the real main window, signed in as the approver 张三
// against the stand-in's demo data: 李四's March form 502 waits for him,
// 3001 (March) and 503, 504 (February) he passed.
#include "../service/ServiceTest.h"

#include <AppMessageBox.h>
#include <ApprovalViewClasses.h>
#include <CBrantwellSysDoc.h>
#include <CMainFrame.h>
#include <CViewReimApproval.h>
#include <CViewReimApprovalReim.h>
#include <CViewReimApprovalReimList.h>
#include <CViewReimApprovalTree.h>
#include <CViewToolBar.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QTest>

#include <memory>

class ApprovalArea : public ServiceTest {
protected:
    struct Box {
        QString text;
        QString caption;
    };
    static constexpr int kWaitingForm = 502;

    void SetUp() override {
        ServiceTest::SetUp();
        g_AppUtility.SetScale(1.0);
        RegisterApprovalViewClasses();
        // Answers each box at once, so no modal dialog stops the test, and copies its texts while
        // the box is at hand. The lambda holds this fixture, so TearDown has to remove it.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append({box.text(), box.windowTitle()});
            return IDOK;
        });
    }
    void TearDown() override {
        // The window closes while the hook is still set, so a box raised on the way out is
        // recorded instead of waiting for a click.
        frame.reset();
        SetAppMessageBoxHook({});
    }

    static void SignIn(const char* mobile, const char* password) {
        QString message;
        ASSERT_EQ(g_ServiceClient.Login(mobile, password, g_CurrentUser, 1, message), 0) << mobile;
    }
    // The main window on the ledger, then the toolbar's "审批" button.
    void OpenArea() {
        SignIn("13800000001", "demo123");
        // Stored before the window is built, so that it starts on another area and the toolbar
        // click really has to switch.
        g_CurrentWorkArea = 2;
        g_AppConfig.SaveOtherSettings();
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        frame->resize(1400, 900);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        ClickTool(CViewToolBar::IDC_BTN_APPROVAL);
        // The cast gives null for a missing area or one of another class, and the assertion then
        // stops before the members are read.
        page = qobject_cast<CViewReimApproval*>(frame->GetWorkArea(8));
        ASSERT_NE(page, nullptr);
        tree = page->m_pTreeView;
        reim = page->m_pReimView;
        list = reim->m_pListView;
        ASSERT_TRUE(page->isVisible());
        WaitForLoads();
    }
    void ClickTool(int id) const {
        // The toolbar's buttons carry their numeric id as object name, so the id in decimal finds
        // them.
        auto* button = frame->findChild<CViewToolBar*>()->findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isVisible()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Until the tree's workers have handed their rows over and those were taken.
    void WaitForLoads() const {
        ASSERT_TRUE(WaitUntil([this] { return tree->RunningLoads() == 0; }, 10000));
        // A finished worker's rows may still be queued as events; this pass delivers them.
        QCoreApplication::processEvents();
    }

    // Null while the tree is empty, which is why the finders below test it.
    QTreeWidgetItem* Root() const { return tree->m_tree.topLevelItem(0); }
    // Without a parent it searches directly under the root. The first match wins among equal
    // texts, and null means no match or an empty tree.
    QTreeWidgetItem* Child(const QString& text, QTreeWidgetItem* parent = nullptr) const {
        parent = parent == nullptr ? Root() : parent;
        for (int i = 0; parent != nullptr && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text) return parent->child(i);
        return nullptr;
    }
    // Looks exactly two levels below the root and compares the number kept in the item's user
    // data, not its text. An item without that data reads as 0, so 0 is no usable search value.
    QTreeWidgetItem* FormItem(int bid) const {
        for (int i = 0; Root() != nullptr && i < Root()->childCount(); ++i)
            for (int j = 0; j < Root()->child(i)->childCount(); ++j)
                if (Root()->child(i)->child(j)->data(0, Qt::UserRole).toInt() == bid) return Root()->child(i)->child(j);
        return nullptr;
    }
    static QStringList Texts(const QTreeWidgetItem* parent) {
        QStringList texts;
        // A null parent gives an empty list, the same as an item without children.
        for (int i = 0; parent != nullptr && i < parent->childCount(); ++i) texts.append(parent->child(i)->text(0));
        return texts;
    }
    static CViewReimApprovalTree::ItemImages Images(const QTreeWidgetItem* item) {
        return CViewReimApprovalTree::ImagesOf(item);
    }
    // Clicks the item as the user does.
    void ClickItem(QTreeWidgetItem* item) const {
        ASSERT_NE(item, nullptr);
        // An item scrolled out of sight has a rectangle outside the viewport, and a click there
        // would miss it.
        tree->m_tree.scrollToItem(item);
        QTest::mouseClick(tree->m_tree.viewport(), Qt::LeftButton, {}, tree->m_tree.visualItemRect(item).center());
    }

    static QStringList Routes() {
        QStringList routes;
        for (const QJsonValue& entry : Log()) routes.append(entry["route"].toString());
        return routes;
    }
    static QList<QJsonObject> RequestsTo(const QString& route) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : Log())
            if (entry["route"].toString() == route) found.append(entry.toObject());
        return found;
    }
    static int CountOf(const QString& route) { return int(RequestsTo(route).size()); }

    // A form of 李四 that reached 张三 in the month, with his status of it.
    static QJsonObject PlantedForm(int bid, const QString& name, const QString& subTime, int status) {
        QJsonObject decisions;
        // Status 1 means still waiting, so no decision is stored; any other status is entered as
        // the decision of user 1001.
        if (status != 1) decisions["1001"] = status;
        // Year and month are cut from subTime, which must start like "2024-04": that gives "2024"
        // and, through the number, "4" without the zero. Amount and barcode follow from bid, so
        // 7001 gives "7001.00" and "BX7001".
        return QJsonObject{{"bid", bid},
                           {"uid", 1002},
                           {"userName", QString::fromUtf8("李四")},
                           {"department", QString::fromUtf8("销售部")},
                           {"subId", 1002},
                           {"subName", QString::fromUtf8("李四")},
                           {"reimbursementType", 1},
                           {"year", subTime.left(4)},
                           {"month", QString::number(subTime.mid(5, 2).toInt())},
                           {"billName", name},
                           {"orgId", 1},
                           {"state", 2},
                           {"totalAcount", QString("%1.00").arg(bid)},
                           {"barcode", QString("BX%1").arg(bid)},
                           {"approval", QJsonObject{{"approvers", QJsonArray{1001, 1005}},
                                                    {"current", 0},
                                                    {"decisions", decisions},
                                                    {"subTime", subTime}}}};
    }

    std::unique_ptr<CMainFrame> frame;
    // These four point into the window's own views and are valid only until frame is reset.
    CViewReimApproval* page = nullptr;
    CViewReimApprovalTree* tree = nullptr;
    CViewReimApprovalReim* reim = nullptr;
    CViewReimApprovalReimList* list = nullptr;
    QList<Box> boxes;
};
