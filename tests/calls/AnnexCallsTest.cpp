// The attachment record calls over real HTTP: the names to download and to
// save under, binding and deleting attachments.
#include "FormCallsTest.h"

class AnnexCalls : public FormCallsTest {};

// Each case feeds one record through an injected reply, so the two names depend only on that
// record and the original flag. With the flag at 0, the save name is the uploaded name with the
// picture's extension: scan.pdf beside x.jpg becomes scan.jpg.
TEST_F(AnnexCalls, NamesOfPicturesAndOfTheFilesAsUploaded) {
    struct Case {
        const char* name;
        int original;
        QJsonObject record;
        const char* picture;
        const char* file;
    };
    // With the flag at 1, an input time and a file name, the download name is originalImgs beside
    // the picture's folder, then the digits of the time, an underscore and the uploaded name. A
    // fraction is filled up to three digits (.5 gives 500, .12 gives 120), and none adds nothing.
    // If the time or the name is missing, the picture path is used, and of a comma-separated pair
    // the first entry. A name without a dot leaves only the extension.
    const Case cases[] = {
        {"no input time: the picture's extension", 0,
         {{"imgPath", "a/invoiceimg/x.jpg"}, {"origFileName", "scan.pdf"}}, "a/invoiceimg/x.jpg", "scan.jpg"},
        {"the uploaded original", 1,
         {{"imgPath", "a/invoiceimg/x.jpg"}, {"inputTime", "2019-05-06 10:20:30.5"}, {"origFileName", "scan.pdf"}},
         "a/originalImgs/20190506102030500_scan.pdf", "scan.pdf"},
        {"an OFD file listed with its picture", 1,
         {{"imgPath", "a/invoiceownimg/y.ofd,a/invoiceownimg/y.jpg"}, {"inputTime", "2019-05-06 10:20:30"},
          {"origFileName", "y.ofd"}},
         "a/originalImgs/20190506102030_y.ofd", "y.ofd"},
        {"an original without a file name", 1,
         {{"imgPath", "a/invoiceimg/y.ofd,a/invoiceimg/y.jpg"}, {"inputTime", "2019-05-06 10:20:30"}},
         "a/invoiceimg/y.ofd", ""},
        {"a file name without a dot", 0, {{"imgPath", "a/b.png"}, {"origFileName", "notes"}}, "a/b.png", ".png"},
        {"the original flag without an input time", 1, {{"imgPath", "c.jpg"}, {"origFileName", "c"}}, "c.jpg", ".jpg"},
        {"a picture name without a folder", 1,
         {{"imgPath", "x.jpg"}, {"inputTime", "2020-01-02 03:04:05.12"}, {"origFileName", U("水单.pdf")}},
         "20200102030405120_水单.pdf", "水单.pdf"},
        {"no picture name", 0, {{"origFileName", "n.pdf"}}, "", "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DevService::Instance().InjectReply("/invoicereim/selAnnex", Reply(QJsonArray{c.record}));
        // Filled beforehand to prove that a reply replaces the contents of both lists instead of
        // adding to them.
        QStringList pictures{"old"}, files{"old"};
        QString message;
        ASSERT_EQ(g_ServiceClient.SelReimAnnex("1", pictures, files, message, c.original), 0);
        EXPECT_EQ(pictures, QStringList{U(c.picture)});
        EXPECT_EQ(files, QStringList{U(c.file)});
    }
}

TEST_F(AnnexCalls, LookUpsOfTheDemoAttachmentsAndTheirFailures) {
    SignInAs(kLiSi);
    QStringList pictures, files;
    QString message;
    // One call shows both outcomes: 9003 gets the name of its uploaded original, while 9004 falls
    // back to its picture and keeps only the extension as its save name.
    ASSERT_EQ(g_ServiceClient.SelReimAnnex("9003,9004", pictures, files, message, 1), 0);
    EXPECT_EQ(LastBody(), "annexid=" + Coded("9003,9004") + "&mome=''&format=json");
    EXPECT_EQ(pictures, (QStringList{"reimb/originalImgs/20240306084110500_" + U("酒店水单.pdf"),
                                     "reimb/invoiceownimg/9004.png"}));
    EXPECT_EQ(files, (QStringList{U("酒店水单.pdf"), ".png"}));

    ASSERT_EQ(g_ServiceClient.SelPurAnnex("9", pictures, files, message, 0, 0), 0);
    EXPECT_EQ(LastRequest()["route"].toString(), "/invoicepur/selAnnex");
    EXPECT_EQ(pictures, QStringList{"20240321/a00009.jpg"});
    // Mode 1 looks the records up by id on another route, with the parameter called ids; mode 2
    // stays on selAnnex with annexid. Both must produce the same save names.
    for (int mode : {1, 2}) {
        ASSERT_EQ(g_ServiceClient.SelPurAnnex("9,10", pictures, files, message, 1, mode), 0);
        const bool byIds = mode == 1;
        EXPECT_EQ(LastRequest()["route"].toString(), byIds ? "/invoicepur/getInvoicePurById" : "/invoicepur/selAnnex");
        EXPECT_EQ(LastBody(), QString(byIds ? "ids=" : "annexid=") + Coded("9,10") + "&mome=''&format=json");
        EXPECT_EQ(pictures.size(), 2);
        EXPECT_EQ(files, (QStringList{U("送货单0319.jpg"), U("出租车行程单.pdf")}));
    }

    // Two kinds of failure: a readable reply with an error code returns that code and empties the
    // lists, whereas an HTTP 500 gives -1, leaves the lists alone and sets the general parsing
    // message.
    DevService::Instance().InjectFault("/invoicereim/selAnnex", "code", 5, U("附件不存在"));
    EXPECT_EQ(g_ServiceClient.SelReimAnnex("9003", pictures, files, message, 0), 5);
    EXPECT_TRUE(pictures.isEmpty() && files.isEmpty()) << "emptied by every readable reply";
    pictures = files = {"kept"};
    DevService::Instance().InjectFault("/invoicereim/selAnnex", "http500");
    EXPECT_EQ(g_ServiceClient.SelReimAnnex("9003", pictures, files, message, 0), -1);
    EXPECT_EQ(pictures, QStringList{"kept"});
    EXPECT_EQ(message, U("客户端数据解析异常,请联系客服！"));
}

// The steps build on each other in the demo data, so their order matters: the later lists rely on
// the attachment bound first.
TEST_F(AnnexCalls, AttachmentsAreBoundAndDeletedInEachStore) {
    SignInAs(kLiSi);
    QString message;
    ASSERT_EQ(g_ServiceClient.UpdReimAnnex("9001", "9004", message), 0);
    EXPECT_EQ(LastBody(), "invId=" + Coded("9001") + "&annexid=" + Coded("9004") + "&mome=''&format=json");
    QList<InvoiceInfo> shown, all;
    ASSERT_EQ(g_ServiceClient.GetReim(kOpenTravelForm, 0, shown, all, message, {}), 0);
    // The full list puts an attachment directly behind the invoice it is bound to, so 9004 follows
    // 9001. The shown list holds the invoices only.
    EXPECT_EQ(IdsOf(all), (QList<int>{9001, 9004, 9002, 9003}));
    EXPECT_EQ(IdsOf(shown), (QList<int>{9001, 9002}));
    EXPECT_EQ(g_ServiceClient.UpdReimAnnex("9001", "9002", message), 31010) << "an invoice is no attachment";

    ASSERT_EQ(g_ServiceClient.DeleteReimAnnex("9003", message), 0);
    ASSERT_EQ(g_ServiceClient.GetReim(kOpenTravelForm, 0, shown, all, message, {}), 0);
    EXPECT_EQ(IdsOf(all), (QList<int>{9001, 9004, 9002}));
    // With 9003 gone, index 2 is invoice 9002, the one it was attached to.
    EXPECT_EQ(all[2].annexid, "") << "the deleted attachment left its invoice's list";

    SignInAs(kZhangSan);
    ASSERT_EQ(g_ServiceClient.UpdatePurAnnex("2", "9", message), 0);
    EXPECT_EQ(BodyKeys(LastBody()), (QStringList{"invId", "annexid", "mome", "format"}));
    QList<InvoiceInfo> incoming;
    // Read back from the server, because the binding call itself returns only a code and a
    // message.
    ASSERT_EQ(g_ServiceClient.GetInvoicePurById("2", incoming, message), 0);
    ASSERT_EQ(incoming.size(), 1);
    EXPECT_EQ(incoming[0].annexid, "9");
    ASSERT_EQ(g_ServiceClient.DeletePurAnnex("9", message), 0);
    ASSERT_EQ(g_ServiceClient.GetInvoicePurById("2", incoming, message), 0);
    EXPECT_EQ(incoming[0].annexid, "");

    ASSERT_EQ(g_ServiceClient.DeleteInvAnnex(201, "215", message), 0);
    // The ledger call spells the key annexId, with a capital I, unlike the annexid of the other
    // two stores.
    EXPECT_EQ(LastBody(), "invId=" + Coded("201") + "&annexId=" + Coded("215") + "&mome=''&format=json");
    InvoiceInfo ledger;
    ASSERT_EQ(g_ServiceClient.InvoiceDetail(201, ledger, message), 0);
    EXPECT_EQ(ledger.annexid, "");
    // The first call already removed the binding, so repeating it is refused.
    EXPECT_EQ(g_ServiceClient.DeleteInvAnnex(201, "215", message), 31010);
}
