// Save-as of both detail dialogs over the stand-in: the documents ticked in
// the item selection dialog fetched into the chosen folder under names made
// free of existing files, the uploaded originals asked for by their upload
// names, and every file inside the folder whatever the service calls it.
#include "LedgerDetailTest.h"

#include <AppFileDialog.h>
#include <QtPrinters.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Runs save-as through the real detail dialogs and answers the folder question by a hook, so a
// test can either give the scratch folder or cancel. Remote documents are put in place with
// Store(), and results are read back with Files() and Read().
class SaveAs : public LedgerDetailTest {
protected:
    void SetUp() override {
        LedgerDetailTest::SetUp();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir("chosen"));
        folder = root.filePath("chosen");
        // folderChosen is read when the dialog is shown, so a test can switch it between two
        // clicks. An empty list stands for a cancelled folder dialog.
        SetAppFileDialogHook([this](const QFileDialog& dialog) {
            folderTitles.append(dialog.windowTitle());
            return folderChosen ? QStringList{folder} : QStringList{};
        });
    }
    void TearDown() override {
        // The hook points at this fixture and must be gone before the fixture is.
        SetAppFileDialogHook({});
        LedgerDetailTest::TearDown();
    }

    // Keeps distinct bytes under the remote name; they come back.
    static QByteArray Store(const QString& name) {
        // Contents differ from name to name, so comparing bytes proves which remote document a
        // local file came from.
        const QByteArray bytes = "content of " + name.toUtf8();
        DevService::Instance().StoreFile(name, bytes, true);
        return bytes;
    }
    QStringList Files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    QByteArray Read(const QString& name) const {
        QFile file(QDir(folder).filePath(name));
        // An unreadable file gives a text that no Store() content can equal, so the comparison
        // fails with a clear value.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // Occupies a local name before the save. The fixed text "earlier" shows afterwards whether the
    // file was left alone.
    static void Put(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }

    QTemporaryDir root;
    QString folder;
    // Set to false by a test to play a user who closes the folder dialog without choosing.
    bool folderChosen = true;
    QStringList folderTitles;
};

}  // namespace

TEST_F(SaveAs, TheLedgerSavesTheTickedDocumentsUnderAFreeNameInsideTheChosenFolder) {
    g_AppConfig.returnVoucher = 1;
    QJsonObject invoice = LedgerRecord(7, 1, 1);
    invoice["imgPath"] = "org/invoiceimg/7.jpg";
    invoice["origFileName"] = U("发票.pdf");
    // The fraction ".52" is filled up on the right to "520" in the name of the original, as the
    // remote path stored below shows.
    invoice["inputTime"] = "2024-04-01 09:00:00.52";
    invoice["voucherPath"] = "voucher/7.png";
    invoice["annexid"] = "12,13";
    QJsonObject named = LedgerRecord(12, 101, 1);
    named["imgPath"] = "att/invoiceownimg/12.jpg";
    // Folders in an upload name have to stay in the remote path, or the original isn't found, but
    // must not reach the local path.
    named["origFileName"] = "../../x.jpg";
    named["inputTime"] = "2024-04-02 10:11:12";
    QJsonObject unnamed = LedgerRecord(13, 101, 1);
    unnamed["imgPath"] = "att/13.gif";
    // Without an upload name the document is fetched from imgPath itself and named by its place
    // among the attachments: second, so "0002".
    unnamed["origFileName"] = "";
    StoreLedger({invoice, named, unnamed});
    const QByteArray original = Store(U("org/originalImgs/20240401090000520_发票.pdf"));
    const QByteArray voucher = Store("voucher/7.png");
    // "invoiceownimg" is replaced by "originalImgs" just as "invoiceimg" is, and a time without a
    // fraction gives 14 digits.
    const QByteArray x = Store("att/originalImgs/20240402101112_../../x.jpg");
    const QByteArray gif = Store("att/13.gif");
    Put(QDir(folder).filePath(U("发票.pdf")));
    // With the plain name and "(副)" both taken, the search for a free name has to go on to "(副2)".
    Put(QDir(folder).filePath(U("发票(副).pdf")));

    auto dialog = OpenLedger(Loaded(7), 3);
    // Opening the dialog may already have downloaded something, so counting starts after it.
    const qsizetype before = Downloads().size();
    const QStringList shown = ClickAndChoose(*dialog, CCDlgBillManageModify::IDC_BTN_SAVE_AS, {true, true, true, true});

    EXPECT_EQ(shown, (QStringList{U("发票"), U("查验凭证"), U("附件1"), U("附件2")}));
    EXPECT_EQ(folderTitles, QStringList{U("请选择需要另存为的目录：")});
    // The documents are fetched in the order of the selection: invoice, voucher, then the
    // attachments as listed in annexid.
    EXPECT_EQ(Downloads().mid(before), (QStringList{U("org/originalImgs/20240401090000520_发票.pdf"), "voucher/7.png",
                                        "att/originalImgs/20240402101112_../../x.jpg", "att/13.gif"}));
    // Voucher and attachments carry the stem the invoice ended up with, "发票(副2)", so the documents
    // of one save stay together. The voucher takes its extension from its remote path, here
    // ".png".
    EXPECT_EQ(Files(), (QStringList{U("发票(副).pdf"), U("发票(副2).pdf"), U("发票(副2)_凭证.png"),
                                    U("发票(副2)_附件_0002.gif"), U("发票(副2)_附件_x.jpg"), U("发票.pdf")}));
    EXPECT_EQ(Read(U("发票(副2).pdf")), original);
    EXPECT_EQ(Read(U("发票(副2)_凭证.png")), voucher);
    EXPECT_EQ(Read(U("发票(副2)_附件_x.jpg")), x);
    EXPECT_EQ(Read(U("发票(副2)_附件_0002.gif")), gif);
    // The file that was there first keeps its content; a taken name is avoided, not overwritten.
    EXPECT_EQ(Read(U("发票.pdf")), "earlier");
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chosen"})
        << "nothing beside the chosen folder";
    EXPECT_TRUE(m_boxes.isEmpty()) << "no message at the end";
}

// The entry side finds its attachments among the incoming invoices; which
// documents are written follows the ticks and the organisation's setting.
TEST_F(SaveAs, TheEntrySideWritesWhatIsTickedAndNamesPicturesWithoutAnOwnName) {
    QJsonObject annex = PurchaseRecord(21, "att/invoiceimg/21.jpg", 101);
    annex["origFileName"] = U("合同.jpg");
    annex["inputTime"] = "2024-04-03 08:00:00.5";
    StorePurchases({annex});
    Store(U("att/originalImgs/20240403080000500_合同.jpg"));
    // Its partner p/x.jpg is not stored: saving the pair needs the OFD document alone.
    Store("p/x.ofd");
    Store("p/plain.jpg");
    StorePdf("v/1.pdf", {Qt::red});

    InvoiceInfo ofd = Invoice(5, 1);
    ofd.imgPath = "p/x.ofd,p/x.jpg";
    ofd.voucherPath = "v/1.pdf";
    ofd.annexid = "21";
    // Copies voucher and attachment along with the rest, so the two invoices differ in the picture
    // path alone.
    InvoiceInfo plain = ofd;
    plain.imgPath = "p/plain.jpg";
    const QRegularExpression digits17("^\\d{17}");
    // One run of the dialog: the setting, the ticks, the remote names expected in order of
    // fetching, and the local names expected in order of listing. Endings are compared instead of
    // whole names because the digits in front differ from run to run.
    struct Case {
        const char* name;
        int returnVoucher;
        InvoiceInfo invoice;
        QList<bool> ticks;
        QStringList downloads;
        QStringList endings;  // of the files written, after the 17 digits
    };
    // The ticks shift with the setting. At 1 they mean invoice, voucher, attachment; at 0 the
    // voucher has no box, so the second tick in the last case is the attachment.
    const Case cases[] = {
        {"OFD pair, everything", 1, ofd, {true, true, true},
         {"p/x.ofd", "v/1.pdf", U("att/originalImgs/20240403080000500_合同.jpg")},
         {".ofd", U("_凭证.pdf"), U("_附件_合同.jpg")}},
        {"picture only", 1, plain, {true, false, false}, {"p/plain.jpg"}, {".jpg"}},
        {"voucher only", 1, plain, {false, true, false}, {"v/1.pdf"}, {U("_凭证.pdf")}},
        {"no vouchers kept", 0, plain, {true, true}, {"p/plain.jpg", U("att/originalImgs/20240403080000500_合同.jpg")},
         {".jpg", U("_附件_合同.jpg")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the previous case would be counted with this one's, so each case gets an
        // emptied folder, made again after the removal.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        g_AppConfig.returnVoucher = c.returnVoucher;
        auto dialog = Open(c.invoice, 1);
        const qsizetype before = Downloads().size();
        ClickAndChoose(*dialog, CDlgBillInputModify::IDC_BTN_SAVE_AS, c.ticks);
        EXPECT_EQ(Downloads().mid(before), c.downloads);
        const QStringList files = Files();
        ASSERT_EQ(files.size(), c.endings.size()) << files.join(' ').toStdString();
        // The 17 digits are taken from the first file and then required of the others: the
        // documents saved together share one stem.
        const QString stem = files.value(0).left(17);
        EXPECT_TRUE(digits17.match(stem).hasMatch()) << stem.toStdString();
        QStringList endings;
        for (const QString& file : files) {
            EXPECT_TRUE(file.startsWith(stem)) << file.toStdString();
            endings.append(file.mid(17));
        }
        EXPECT_EQ(endings, c.endings);
    }
}

TEST_F(SaveAs, ACancelledChoiceOrFolderWritesNothing) {
    StoreJpeg("main7.jpg", Qt::cyan);
    InvoiceInfo invoice = Invoice(7, 1);
    invoice.imgPath = "main7.jpg";
    auto dialog = Open(invoice, 1);
    const qsizetype before = Downloads().size();
    // The last argument cancels the item selection, so the hook is not reached and no title is
    // noted.
    ClickAndChoose(*dialog, CDlgBillInputModify::IDC_BTN_SAVE_AS, {true}, false);
    EXPECT_TRUE(folderTitles.isEmpty()) << "no folder asked after a cancelled choice";
    folderChosen = false;
    // Now the selection is confirmed and the folder refused. The single title shows that the
    // question was asked this time; the download count shows that nothing is fetched before a
    // folder is known.
    ClickAndChoose(*dialog, CDlgBillInputModify::IDC_BTN_SAVE_AS, {true});
    EXPECT_EQ(folderTitles.size(), 1);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_EQ(Downloads().size(), before);
}
