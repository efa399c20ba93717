// Scan-gun capture: the edit that takes the hidden button's place, the split
// of the typed code into key fields, and the Enter keys that never reach it.
#include "EntryViewTest.h"

#include <CGdipButton.h>

#include <QLineEdit>

namespace {

constexpr char kVerifyRoute[] = "/invoicepur/verInvoicePur";

class ScanGunTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        OpenView();
        view->OnBnClickedScanGun();
        edit = view->GetDlgItem<QLineEdit>(CViewBillInputPurchase::IDC_EDIT_SCAN_GUN);
    }
    void TearDown() override {
        if (view) {
            EXPECT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
        }
        EntryViewTest::TearDown();
    }
    // Types the text into the focused edit and presses Enter, as the scan
    // gun does; waits until the worker it may start has ended.
    void Scan(QWidget* target, const QString& text) const {
        target->setFocus();
        QTest::keyClicks(target, text);
        QTest::keyClick(target, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
    }

    QLineEdit* edit = nullptr;
};

}  // namespace

TEST_F(ScanGunTest, ACodeOfSevenFieldsOrMoreIsSentAsKeyFields) {
    ASSERT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_FALSE(view->GetDlgItem<CGdipButton>(CViewBillInputPurchase::IDC_BTN_SCAN_GUN)->isVisible());
    view->KillPollTimer(CViewBillInputPurchase::kTimerPoll);
    const qsizetype pageLoads = RequestsTo("/invoicepur/getPur").size();
    Scan(edit, "01,10,044031900111,12345678,100.00,20200506,12345678901234567890,x");
    const QList<QJsonObject> sent = RequestsTo(kVerifyRoute);
    ASSERT_EQ(sent.size(), 1);
    const std::pair<const char*, const char*> fields[] = {
        {"invId", "0"}, {"invoiceCode", "044031900111"}, {"invoiceNumber", "12345678"},
        {"totalAmount", "100.00"}, {"billingDate", "2020-05-06"}, {"checkCode", "567890"},
        {"invoiceType", "10"}, {"collectionType", "2"}, {"uid", "1001"},
    };
    for (const auto& [key, value] : fields) EXPECT_EQ(RequestField(sent[0], key), value) << key;
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(edit->hasFocus()) << "ready for the next code";
    EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), pageLoads + 1) << "the shown page is loaded again";
    EXPECT_TRUE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll));
    EXPECT_TRUE(document->m_batchCapture.typedInvoices.isEmpty());

    // Too few fields send nothing; an empty check code is sent empty.
    for (const char* text : {"01,10,044031900111,12345678,100.00,20200506",
                             "01,10,044031900111,12345678,100.00,20200506,"}) {
        Scan(edit, text);
        EXPECT_EQ(RequestsTo(kVerifyRoute).size(), 1) << text;
        EXPECT_EQ(edit->text(), "");
    }
    Scan(edit, "01,10,044031900111,12345678,100.00,20200506,,x");
    ASSERT_EQ(RequestsTo(kVerifyRoute).size(), 2);
    EXPECT_EQ(RequestField(RequestsTo(kVerifyRoute)[1], "checkCode"), "");
}

TEST_F(ScanGunTest, EnterInThePageBoxOrTheCellEditNeverReachesTheParse) {
    const QString code = "01,10,044031900111,12345678,100.00,20200506,12345678901234567890";
    for (int id : {CViewBillInputPurchase::IDC_EDIT_PAGE, CViewBillInputPurchase::IDC_EDIT_CELL}) {
        QWidget* other = view->GetDlgItem<QWidget>(id);
        other->show();
        other->setFocus();
        edit->setText(code);  // a code the parse would send
        QTest::keyClick(other, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
        EXPECT_TRUE(RequestsTo(kVerifyRoute).isEmpty()) << id;
    }
    // Leaving the edit empties and hides it and brings the button back.
    view->OnBnClickedScanGun();
    edit->setText(code);
    view->GetDlgItem<QWidget>(CViewBillInputPurchase::IDC_EDIT_PAGE)->setFocus();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(view->GetDlgItem<CGdipButton>(CViewBillInputPurchase::IDC_BTN_SCAN_GUN)->isVisible());
}
