// The scan-and-compare calls over real HTTP; the demo form 3001 holds three
// scanned items of two batches, the last one a repeat.
#include "CallsTest.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// Keeps the order of the rows, so comparing the result checks the order of the listing too.
QList<int> ScanIds(const QList<ScanCheckRow>& rows) {
    QList<int> ids;
    for (const ScanCheckRow& row : rows) ids.append(row.scanId);
    return ids;
}

}  // namespace

class ScanCalls : public CallsTest {};

TEST_F(ScanCalls, ListingChecksTheBatchesAndHidesRepeats) {
    struct Case {
        QStringList batches;
        int flagAfter;
    };
    // A batch that is missing lowers the flag, wherever it stands in the list: in the last case
    // B20240322009 is unknown, and finding B20240322001 after it does not raise the flag again.
    // With no batches asked for, the flag stays at 1.
    const Case cases[] = {
        {{}, 1},
        {{"B20240322001", "B20240322002"}, 1},  // the repeat counts for its batch
        {{"B20240322001", "b20240322002"}, 0},  // letter case matters
        {{"B20240322009", "B20240322001"}, 0},
    };
    for (const Case& c : cases) {
        // The blank row must disappear, which shows that the call replaces the list and does not
        // append to it.
        QList<ScanCheckRow> rows{ScanCheckRow{}};
        // The flag goes in as 1, so a 0 afterwards can come from the call alone.
        int allArrived = 1;
        ASSERT_EQ(g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, c.batches), 0);
        EXPECT_EQ(LastField("bid").toInt(), kTravelForm);
        EXPECT_EQ(allArrived, c.flagAfter) << c.batches.join(',').toStdString();
        ASSERT_EQ(ScanIds(rows), (QList<int>{9001, 9002}));
    }
    QList<ScanCheckRow> rows;
    int allArrived = 1;
    g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, {});
    const ScanCheckRow& train = rows[0];
    EXPECT_EQ(train.invoiceType, 20);
    EXPECT_EQ(train.invoiceTypeDesc, U("火车票"));
    EXPECT_EQ(train.examineStateDesc, U("查验成功"));
    EXPECT_EQ(train.reimbId, 401);
    EXPECT_EQ(train.batchNo, "B20240322001");
    EXPECT_EQ(train.totalInvoice, 2);
    EXPECT_EQ(train.printNumber, "");
    EXPECT_EQ(rows[1].printNumber, "31187562341");
    EXPECT_EQ(rows[1].salesName, U("上海东航国际旅行社有限公司"));

    // Defaults of absent members; failures and odd "data" leave the list empty.
    DevService::Instance().InjectReply("/invoiceScan/getInvoiceScan",
                                       QJsonObject{{"code", 0}, {"data", QJsonArray{QJsonObject{{"scanId", 5}, {"manual", 2}}}}});
    ASSERT_EQ(g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, {}), 0);
    ASSERT_EQ(rows.size(), 1);
    // An absent total reads as -1, which keeps it apart from a real count of 0.
    EXPECT_EQ(rows[0].totalInvoice, -1);
    EXPECT_EQ(rows[0].repetitive, 0);
    // The reply holds 2 here, so the member is not compared with 1.
    EXPECT_TRUE(rows[0].manual);
    for (const QJsonObject& reply : {QJsonObject{{"code", 0}, {"data", QJsonArray{}}},
                                     QJsonObject{{"code", 0}, {"data", "none"}},
                                     QJsonObject{{"code", 20018}, {"data", QJsonArray{QJsonObject{{"scanId", 5}}}}}}) {
        allArrived = 1;
        DevService::Instance().InjectReply("/invoiceScan/getInvoiceScan", reply);
        g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, {"B20240322001"});
        EXPECT_TRUE(rows.isEmpty());
        // Of the three replies only the empty array is a valid listing, and there the batch counts
        // as missing, giving 0. Text as data or a failure code leaves the flag as the caller set
        // it, so a flag of 1 means nothing until the return code and the rows have been looked at.
        EXPECT_EQ(allArrived, reply["data"].isArray() && reply["code"].toInt() == 0 ? 0 : 1);
    }
}

TEST_F(ScanCalls, PairingByHandAndDeletingChangeTheFormsItems) {
    QList<ScanCheckRow> rows;
    int allArrived = 1;
    ASSERT_EQ(g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, {}), 0);
    // The second listed row is scan 9002; a copy is edited, so later listings into rows do not
    // disturb it.
    ScanCheckRow row = rows[1];
    row.reimbId = 402;
    row.manual = true;
    QString message;
    ASSERT_EQ(g_ServiceClient.UpdateInvoiceScan(row, message), 0);
    // Of the whole row just these three members are sent, with the bool written as 1. Edits to
    // other members of the row do not reach the service through this call.
    EXPECT_EQ(LastBody(), "scanId=" + Coded("9002") + "&reimbId=" + Coded("402") + "&manual=" + Coded("1") +
                              "&mome=''&format=json");
    // No invoice 999 belongs to the form. The listing that follows still shows 402, so a refused
    // pairing leaves the earlier one standing.
    row.reimbId = 999;
    EXPECT_EQ(g_ServiceClient.UpdateInvoiceScan(row, message), 20016);
    EXPECT_EQ(message, U("报销单中没有该发票"));
    g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, {});
    EXPECT_EQ(rows[1].reimbId, 402);
    EXPECT_TRUE(rows[1].manual);

    message = "unchanged";
    // Several scans go in one call as a comma-separated text. Unlike the attachment uploads, this
    // call overwrites the message on success too.
    ASSERT_EQ(g_ServiceClient.DeleteScan("9001,9002", message, "3001"), 0);
    EXPECT_EQ(LastBody(), "invIds=" + Coded("9001,9002") + "&bid=" + Coded("3001") + "&mome=''&format=json");
    EXPECT_EQ(message, U("成功"));
    // The demo form's repeat was not named in the deletion, yet it is not listed either.
    g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, {});
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(g_ServiceClient.DeleteScan("9001", message, "3001"), 20018);
    EXPECT_EQ(message, U("扫描记录不存在"));
}

TEST_F(ScanCalls, AnUploadedPageIsListedInExaminationUntilItsRecognitionTakesItsLinkedInvoice) {
    const QJsonObject recognised{{"fileName", "other.jpg"}, {"invoiceType", 99}, {"reimbId", 402},
                                 {"val", QJsonObject{{"invoiceNumber", "77"}, {"amountTax", "12.00"}}}};
    // Starting without scans makes the uploaded page the one row to expect. The sole recognition
    // is used for it even though its file name is a different one.
    DevService::Instance().SetData(
        {{"scans", QJsonArray{}}, {"recognitions", QJsonArray{recognised}}, {"recognitionSeconds", 60}});
    const QString page = QDir::temp().filePath("scancalls-page.jpg");
    QImage(8, 8, QImage::Format_RGB32).save(page);
    ASSERT_EQ(g_ServiceClient.InputInvoiceScan(page, 1001, kTravelForm, "42"), 0);

    QList<ScanCheckRow> rows;
    int allArrived = 1;
    ASSERT_EQ(g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, {"42"}), 0);
    ASSERT_EQ(rows.size(), 1);
    // The batch counts as arrived as soon as the page is uploaded, before anything on it has been
    // read.
    EXPECT_EQ(allArrived, 1);
    EXPECT_EQ(rows[0].examineState, 4);
    EXPECT_EQ(rows[0].examineStateDesc, U("识别中"));
    EXPECT_EQ(rows[0].batchNo, "42");
    EXPECT_FALSE(rows[0].imgPath.isEmpty());
    EXPECT_EQ(rows[0].reimbId, 0);

    // One second past the 60 set above, so the result is due. The same row then gains its number
    // and its linked invoice, which was 0 until now.
    DevService::Instance().AdvanceRecognitionClock(61);
    ASSERT_EQ(g_ServiceClient.GetInvoiceScan(kTravelForm, rows, allArrived, {"42"}), 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].examineState, 2);
    EXPECT_EQ(rows[0].invoiceNumber, "77");
    EXPECT_EQ(rows[0].reimbId, 402);
    QFile::remove(page);
}
