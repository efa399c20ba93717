/*
 * Runs the entry view inside the real main frame, where the frame creates it, hides it and shows
 * it again. The fixture registers the view classes and collects message boxes first; a test then
 * seeds its invoices and calls OpenFrame, in that order, because opening the frame already loads
 * the first page. What the view did is read from the logged requests and its controls.
 */
#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <CMainFrame.h>
#include <EntryViewClasses.h>
#include <ShellGlobals.h>
#include <ViewClassRegistry.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

// The main frame of the program, opening work area 1 as its first area.
class WorkAreaTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        RegisterEntryViewClasses();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
    }
    void TearDown() override {
        // The frame goes first, while the hook is still there to answer a box. The hook captures
        // this fixture, so it must be cleared before the fixture is gone.
        frame.reset();
        SetAppMessageBoxHook({});
        RegisterViewClass("CViewBillInputPurchase", {});
        g_InstanceMutex.reset();
        EntryViewTest::TearDown();
    }

    void OpenFrame() {
        // Set and saved before the frame is constructed, so that the frame starts in this area.
        g_CurrentWorkArea = 1;
        g_AppConfig.SaveOtherSettings();
        frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    std::unique_ptr<CMainFrame> frame;
    QStringList boxes;
};

TEST_F(WorkAreaTest, TheFrameShowsTheEntryViewWithItsFirstPage) {
    Seed(80);
    OpenFrame();
    auto* entry = qobject_cast<CViewBillInputPurchase*>(frame->GetWorkArea(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    const QList<QJsonObject> requests = RequestsTo("/invoicepur/getPur");
    // Exactly one: showing the frame must not load the page twice.
    ASSERT_EQ(requests.size(), 1);
    const int rows = entry->m_listInvoice.GetVisibleRowCount();
    EXPECT_GE(rows, 10);
    EXPECT_EQ(RequestField(requests[0], "page"), "1");
    // The page length is the number of rows that fit the list, so it depends on the window's size
    // and is not a fixed number here.
    EXPECT_EQ(RequestField(requests[0], "length"), QString::number(rows));
    EXPECT_EQ(RequestField(requests[0], "setId"), QString::number(g_AppConfig.Companies.first().setId));
    // Rounds up: with 30 rows to a page, (80 + 29) / 30 gives 3 pages.
    EXPECT_EQ(entry->GetDlgItem<QLabel>(CViewBillInputPurchase::IDC_STATIC_PAGE)->text(),
              QString::fromUtf8("共%1页  80条").arg((80 + rows - 1) / rows));

    frame->SwitchWorkArea(2, 1);
    EXPECT_FALSE(entry->isVisible());
    frame->SwitchWorkArea(1, 2);
    EXPECT_EQ(frame->GetWorkArea(1), entry) << "made once, kept afterwards";
    EXPECT_TRUE(entry->isVisible());
    // Counts the load at opening as well, so leaving the area sends nothing.
    EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), 2) << "coming back reloads page 1 once";
    EXPECT_EQ(RequestField(RequestsTo("/invoicepur/getPur").last(), "page"), "1");
    EXPECT_EQ(entry->m_listInvoice.GetItemCount(), rows);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Inside the frame the view's keys still act: PageDown and Ctrl+PageDown
// page through the list, whichever control has the focus.
TEST_F(WorkAreaTest, PageKeysPageThroughTheListInTheFrame) {
    Seed(80);
    OpenFrame();
    auto* entry = qobject_cast<CViewBillInputPurchase*>(frame->GetWorkArea(1));
    ASSERT_NE(entry, nullptr);
    // Qt gives a widget the keyboard focus only in an active window, so this wait comes before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto* pageEdit = entry->GetDlgItem<QLineEdit>(CViewBillInputPurchase::IDC_EDIT_PAGE);
    pageEdit->setFocus();
    QTest::keyClick(pageEdit, Qt::Key_PageDown);
    // Read without waiting, so the key press must have sent the request by the time keyClick
    // returns.
    EXPECT_EQ(RequestField(RequestsTo("/invoicepur/getPur").last(), "page"), "2");
    EXPECT_EQ(pageEdit->text(), "2");
    QTest::keyClick(pageEdit, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pageEdit->text(), QString::number(entry->m_nTotalPages));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}
