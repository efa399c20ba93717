// The scan-and-compare review's verdicts as the form reject sends them: the
// per-invoice reasons and the review type, with and without the invoice
// review dialog used as well.
#include "ReviewPanesTest.h"

#include <CDlgExpenseManageInvoiceReject.h>
#include <CDlgExpenseManageScanCheck.h>
#include <PostedMessage.h>
#include <ReviewMessages.h>

#include <QApplication>
#include <QTimer>

class ScanReviewVerdict : public ReviewPanesTest {
protected:
    // The form's one paper invoice, paired by hand with invoice 7001.
    static void ScanOnlyTheFirstInvoice() {
        const QJsonObject scan{{"scanId", 9101}, {"bid", 601}, {"invoiceType", 20}, {"examineState", 2},
                               {"invoiceCode", ""}, {"invoiceNumber", "N7001"}, {"totalAmount", "100.00"},
                               {"amountTax", "100.00"}, {"billingDate", ""}, {"salesName", ""}, {"createTime", ""},
                               {"imgPath", "scan/9101.jpg"}, {"costType", ""}, {"name", ""}, {"angle", 0},
                               {"reimbId", 7001}, {"manual", 1}, {"batchNo", "7"}, {"repetitive", 0}};
        DevService::Instance().SetData({{"scans", QJsonArray{scan}}});
    }
    // The list opens the scan review, which ends with "不一致".
    void ScanReviewEndsInconsistent() {
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&press] {
            auto* open = qobject_cast<CDlgExpenseManageScanCheck*>(QApplication::activeModalWidget());
            if (open == nullptr) return;
            press.stop();
            open->OnBnClickedInconsistent();
        });
        press.start(10);
        PostAppMessage(List(), WM_SCAN_REVIEW);
        ASSERT_TRUE(WaitUntil([&press] { return !press.isActive(); }));
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    }
    // The invoice review dialog shows the invoice that the scan review
    // rejected, with its reason, and the reviewer confirms the reject.
    void BrowseAndConfirmTheReject() {
        PostAppMessage(List(), WM_BROWSE_REVIEW);
        ASSERT_TRUE(WaitUntil([this] { return List()->m_pReviewDlg != nullptr && List()->m_pReviewDlg->isVisible(); }));
        CDlgExpenseManageInvoiceReject* dialog = List()->m_pReviewDlg;
        ASSERT_EQ(dialog->m_invoice.id, 7002);
        EXPECT_EQ(dialog->m_editReason.text(), U("未找到纸质发票"));
        QTest::mouseClick(&dialog->m_btnReject, Qt::LeftButton);
        EXPECT_TRUE(Verdict()->m_bBrowsed);
    }
    QJsonObject RejectTheForm() {
        QTest::keyClicks(&Verdict()->m_editFormReason, "r");
        QTest::mouseClick(&Verdict()->m_btnReject, Qt::LeftButton);
        const QList<QJsonObject> rejects = RequestsTo("/reimbillManage/doReject");
        return rejects.size() == 1 ? rejects[0] : QJsonObject();
    }
};

TEST_F(ScanReviewVerdict, TheNextFormRejectSendsTheScanReviewsVerdictsAndReviewType) {
    OpenForm({Invoice(7001, 2), Invoice(7002, 2)});
    ScanOnlyTheFirstInvoice();
    ScanReviewEndsInconsistent();
    EXPECT_TRUE(Verdict()->m_bScanned);
    const QJsonObject reject = RejectTheForm();
    ASSERT_FALSE(reject.isEmpty());
    EXPECT_EQ(Field(reject, "invoInfo"), U(R"({"7001":"","7002":"未找到纸质发票"})"));
    EXPECT_EQ(Field(reject, "examineType"), "1");
}

TEST_F(ScanReviewVerdict, AfterTheInvoiceReviewDialogTooTheReviewTypeIsTwo) {
    OpenForm({Invoice(7001, 2), Invoice(7002, 2)});
    ScanOnlyTheFirstInvoice();
    ScanReviewEndsInconsistent();
    BrowseAndConfirmTheReject();
    const QJsonObject reject = RejectTheForm();
    ASSERT_FALSE(reject.isEmpty());
    EXPECT_EQ(Field(reject, "invoInfo"), U(R"({"7001":"","7002":"未找到纸质发票"})"));
    EXPECT_EQ(Field(reject, "examineType"), "2");
}
