// The export file dialog driven offscreen through its own widgets and the
// file dialog's name box, filter box and save button. The service clock
// stands on 5 March 2024, so every proposed date reads 20240305.
#include "ExportDialogTest.h"

#include <CCDlgBillManageExportDoc.h>
#include <ExportTargetRemoval.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

namespace {

using Dlg = CCDlgBillManageExportDoc;

// Leaves the columns empty, which is enough for tests about names, ids and file types.
ExportTemplate Template(int id, const char* name) {
    ExportTemplate exportTemplate;
    exportTemplate.id = id;
    exportTemplate.isWhat = 1;
    exportTemplate.name = QString::fromUtf8(name);
    return exportTemplate;
}

// Controls are found by their id written in decimal as the object name, and by type, so asking for
// the wrong control class counts as missing. A missing control is reported with its id and comes
// back as null.
template <typename Control = QWidget>
Control* Child(QWidget& dlg, int id) {
    auto* control = dlg.findChild<Control*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Looks for the common base class, so the same helper serves push buttons, radio buttons and check
// boxes.
void Click(QWidget& dlg, int id) { QTest::mouseClick(Child<QAbstractButton>(dlg, id), Qt::LeftButton); }

// Moves the visible filter box to the type as the user does, with the keys.
void ChooseFileType(Dlg& dlg, int type) {
    // Types count from 1 and rows from 0, so type 1 is row 0. The keys move one row at a time and
    // the dialog reacts to each row passed. The type must be one of the rows: the box stops at its
    // ends and the loop would not finish.
    auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    while (combo->currentIndex() < type - 1) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > type - 1) QTest::keyClick(combo, Qt::Key_Up);
}

// Here the index is the row itself, counted from 0. It has to lie within the template list, as the
// keys can't go past the last row.
void ChooseTemplate(Dlg& dlg, int index) {
    auto* combo = Child<QComboBox>(dlg, Dlg::IDC_COMBO_TEMPLATE);
    while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
}

QString ShownFileType(Dlg& dlg) { return dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText(); }

QString NameBox(Dlg& dlg) { return dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(); }

// Types the name into the name box and presses the save button.
void Confirm(Dlg& dlg, const QString& name) {
    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The box already holds the proposed name; selecting it lets the typed text replace it instead
    // of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QPushButton* save = dlg.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save);
    // A disabled button would swallow the click and look like a dialog that refused the name. The
    // assertion leaves this helper only, so the caller's steps go on.
    ASSERT_TRUE(save->isEnabled()) << name.toStdString();
    QTest::mouseClick(save, Qt::LeftButton);
}

// Makes the path exist, which is what the replacement question depends on.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

}  // namespace

// Gives each test a scratch folder and puts back the global state the dialog reads and writes.
// Message boxes are not shown to anyone: their texts are gathered in boxes and answered with
// answer.
class ExportDocDialog : public ExportDialogTest {
protected:
    void SetUp() override {
        ExportDialogTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The dialog stores the confirmed template's index in this global, so without the reset
        // the starting template would depend on the test that ran before.
        g_ExportTemplateIndex = 0;
        // Tests that set no templates of their own count on these three and on their order.
        ASSERT_EQ(g_AppConfig.ExportTemplates.size(), 3) << "the demo company's 财务标准导出, 明细导出 and 运输抵扣导出";
    }
    void TearDown() override {
        // An empty function takes back a remover installed by a test, so that later tests delete
        // files for real again.
        SetExportTargetRemover({});
        g_AppConfig.InvoiceFields.clear();
        ExportDialogTest::TearDown();
    }

    // Runs a dialog on the scratch folder; the steps run inside it.
    int Run(Dlg& dlg, const std::function<void()>& steps) {
        // Set before the dialog runs, so a confirmed name resolves to the scratch folder whatever
        // folder the dialog opened in.
        dlg.setDirectory(folder.path());
        return RunModal(dlg, steps);
    }
    // Joined with "/" so the text can be compared directly with the path the dialog reports.
    QString InFolder(const QString& name) const { return folder.path() + "/" + name; }

    QTemporaryDir folder;
};

TEST_F(ExportDocDialog, WithoutTemplatesNoSpreadsheetCanBeConfirmed) {
    g_AppConfig.ExportTemplates.clear();
    Dlg dlg;
    bool stayed = false;
    Run(dlg, [&] {
        // With nothing to choose from, the proposal uses "未选择模板" in place of a template name, and
        // the type stays at xlsx.
        EXPECT_EQ(NameBox(dlg), U("未选择模板_20240305"));
        EXPECT_EQ(Child<QComboBox>(dlg, Dlg::IDC_COMBO_TEMPLATE)->count(), 0);
        EXPECT_EQ(dlg.GetFilterIndex(), kExportXlsx);
        Confirm(dlg, "report");
        // Read inside the steps, right after the click, because that is when an accepted dialog
        // would already be hidden.
        stayed = dlg.isVisible();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes, QStringList({U("未选择导出模板!")}));
}

TEST_F(ExportDocDialog, TheNextDialogProposesAndSelectsTheTemplateConfirmedLast) {
    g_AppConfig.ExportTemplates = {Template(11, "甲模板"), Template(12, "乙模板"), Template(13, "丙模板")};
    {
        Dlg dlg;
        const int result = Run(dlg, [&] {
            EXPECT_EQ(NameBox(dlg), U("甲模板_20240305"));
            ChooseTemplate(dlg, 1);
            // Choosing another template rewrites the proposed name at once, before anything is
            // confirmed.
            EXPECT_EQ(NameBox(dlg), U("乙模板_20240305"));
            Confirm(dlg, "report");
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_objTemplate.id, 12);
        // The index is remembered on confirmation; the next block depends on it.
        EXPECT_EQ(g_ExportTemplateIndex, 1);
    }
    {
        Dlg dlg;
        Run(dlg, [&] {
            EXPECT_EQ(NameBox(dlg), U("乙模板_20240305"));
            EXPECT_EQ(Child<QComboBox>(dlg, Dlg::IDC_COMBO_TEMPLATE)->currentIndex(), 1);
            // The remembered template is already set in the result without the user touching the
            // box.
            EXPECT_EQ(dlg.m_objTemplate.id, 12);
        });
    }
    // The remembered index is still 1 while the list now has one entry, at 0. An index beyond the
    // list has to fall back to the first template.
    g_AppConfig.ExportTemplates = {Template(11, "甲模板")};
    Dlg dlg;
    Run(dlg, [&] {
        EXPECT_EQ(NameBox(dlg), U("甲模板_20240305"));
        EXPECT_EQ(Child<QComboBox>(dlg, Dlg::IDC_COMBO_TEMPLATE)->currentIndex(), 0);
    });
}

TEST_F(ExportDocDialog, TheTemplateWithIdOneExportsXls) {
    g_AppConfig.ExportTemplates = {Template(1, "一号模板"), Template(5, "五号模板")};
    Dlg dlg;
    Run(dlg, [&] {
        // Id 1 brings the xls type, other ids xlsx. It is the id that decides and not the row, and
        // the type follows each change of template in both directions.
        EXPECT_EQ(dlg.GetFilterIndex(), kExportXls);
        EXPECT_EQ(ShownFileType(dlg), "EXCEL File(*.xls)");
        ChooseTemplate(dlg, 1);
        EXPECT_EQ(dlg.GetFilterIndex(), kExportXlsx);
        EXPECT_EQ(ShownFileType(dlg), "EXCEL File(*.xlsx)");
        ChooseTemplate(dlg, 0);
        EXPECT_EQ(dlg.GetFilterIndex(), kExportXls);
    });
}

// The chosen type's extension is added unless the name already ends with it,
// in any case; the target keeps the case typed.
TEST_F(ExportDocDialog, TheConfirmationChecksTheNameWithTheExtensionAddedOnce) {
    // typed goes into the name box and checked is the file the dialog must look for. The type
    // decides what counts as an extension: "report.xls" typed under xlsx has none yet and becomes
    // "report.xls.xlsx".
    const struct {
        int type;
        const char* typed;
        const char* checked;
    } cases[] = {{kExportXlsx, "report", "report.xlsx"},     {kExportXlsx, "report.xlsx", "report.xlsx"},
                 {kExportXlsx, "report.XLSX", "report.XLSX"}, {kExportXlsx, "report.xls", "report.xls.xlsx"},
                 {kExportXls, "report.Xls", "report.Xls"}};
    for (const auto& c : cases) {
        boxes.clear();
        answer = IDNO;
        // Exactly the expected file is created, so the question appears only if the dialog checks
        // that very name.
        Touch(InFolder(c.checked));
        Dlg dlg;
        bool stayed = false;
        Run(dlg, [&] {
            ChooseFileType(dlg, c.type);
            Confirm(dlg, c.typed);
            // Answering No must leave the dialog open with nothing confirmed; the file must still
            // be there too.
            stayed = dlg.isVisible();
        });
        EXPECT_TRUE(stayed) << c.typed << ": No keeps the dialog open";
        EXPECT_EQ(boxes, QStringList({U("该文件已存在,是否替换?")})) << c.typed;
        EXPECT_TRUE(QFile::exists(InFolder(c.checked)));
        // With the target gone, the second dialog can confirm the same name without a question.
        QFile::remove(InFolder(c.checked));

        Dlg again;
        EXPECT_EQ(Run(again, [&] {
                      ChooseFileType(again, c.type);
                      Confirm(again, c.typed);
                  }),
                  IDOK)
            << c.typed;
        // Path and extension are kept apart in the result, so their sum is compared. It keeps the
        // typed case: "report.XLSX" is not turned into "report.xlsx".
        EXPECT_EQ(again.GetPathName() + again.m_strExt, InFolder(c.checked)) << c.typed;
    }
}

// Whatever fills the emptied name box makes it confirmable again.
TEST_F(ExportDocDialog, SaveIsEnabledWheneverTheNameBoxHoldsAName) {
    Dlg dlg;
    // One invoice is enough for the image name preview, which then ends in "0001".
    dlg.m_vecInvoices = {Invoice(20, {})};
    Run(dlg, [&] {
        auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QPushButton* save = dlg.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save);
        // Clears the box by keys, as a user would, and makes sure that saving is off; otherwise
        // the checks after it would prove nothing.
        const auto empty = [&] {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            EXPECT_EQ(edit->text(), "");
            EXPECT_FALSE(save->isEnabled());
        };
        empty();
        ChooseFileType(dlg, kExportJpg);
        EXPECT_EQ(NameBox(dlg), U("发票影像_202403050001"));
        EXPECT_TRUE(save->isEnabled()) << "a type change";
        empty();
        ChooseFileType(dlg, kExportPdf);
        EXPECT_TRUE(save->isEnabled()) << "a type change";
        empty();
        // Switching the split mode writes a new proposal too, so it has to enable the button just
        // as a change of type does.
        Click(dlg, Dlg::IDC_RADIO_SINGLE_INVOICE);
        EXPECT_EQ(NameBox(dlg), U("发票影像_202403050001"));
        EXPECT_TRUE(save->isEnabled()) << "a split mode";
        empty();
        ChooseFileType(dlg, kExportXlsx);
        EXPECT_TRUE(save->isEnabled()) << "back to a spreadsheet";
    });
}

TEST_F(ExportDocDialog, FilterTextsShowEachPatternOnce) {
    Dlg dlg;
    Run(dlg, [&] {
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown.append(combo->itemText(i));
        // The texts are listed in row order, the order ChooseFileType relies on when it turns a
        // type into a row.
        EXPECT_EQ(shown, QStringList({"EXCEL File(*.xlsx)", "EXCEL File(*.xls)", "JPG File(*.jpg)", "PDF File(*.pdf)"}));
    });
}

// The first dialog opens in the user's documents folder, every later one in
// the folder of the export confirmed last.
TEST_F(ExportDocDialog, OpensInTheFolderOfTheLastExportElseInTheDocumentsFolder) {
    const QString documents = QDir::home().filePath(U("我的文档"));
    ASSERT_TRUE(QDir().mkpath(documents));
    // The per-user folder settings are read from XDG_CONFIG_HOME or, when that isn't set, from
    // .config in the home folder. The file must go to the same place for Qt to find it.
    const QString xdgConfig = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::home().filePath(".config"));
    ASSERT_TRUE(QDir().mkpath(xdgConfig));
    QFile dirs(xdgConfig + "/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QString("XDG_DOCUMENTS_DIR=\"$HOME/我的文档\"\n").toUtf8());
    // Closed before the first dialog is built, so the entry is on disk when the documents folder
    // is looked up.
    dirs.close();
    // A folder left by an earlier test would win over the documents folder.
    g_LastExportFolder.clear();
    {
        Dlg first;
        EXPECT_EQ(first.directory().absolutePath(), documents);
        EXPECT_EQ(Run(first, [&] { Confirm(first, "report"); }), IDOK);
    }
    // Run() moved the dialog to the scratch folder, so that folder is remembered and not the one
    // the dialog opened in.
    EXPECT_EQ(g_LastExportFolder, folder.path());
    Dlg second;
    EXPECT_EQ(second.directory().absolutePath(), folder.path());
    Dlg cancelled;
    cancelled.setDirectory(documents);
    Run(cancelled, [] {});
    EXPECT_EQ(Dlg().directory().absolutePath(), folder.path()) << "a cancelled dialog is no export";
    // Both the settings file and the remembered folder outlive the dialogs and would change where
    // those of later tests open.
    QFile::remove(xdgConfig + "/user-dirs.dirs");
    g_LastExportFolder.clear();
}

TEST_F(ExportDocDialog, ReplacingAnExistingTargetRemovesItUnlessTheRemovalFails) {
    Touch(InFolder("report.xls"));
    answer = IDYES;
    // Plays a target that can't be deleted, for example because another program holds it open.
    SetExportTargetRemover([](const QString&) { return false; });
    {
        Dlg dlg;
        bool stayed = false;
        Run(dlg, [&] {
            // The template comes first because choosing one also sets the file type; in the other
            // order the xls choice would be lost.
            ChooseTemplate(dlg, 1);
            ChooseFileType(dlg, kExportXls);
            Confirm(dlg, "report");
            stayed = dlg.isVisible();
        });
        EXPECT_TRUE(stayed);
        // The user's Yes is followed by the failed removal and its own message, after which the
        // dialog stays open.
        EXPECT_EQ(boxes, QStringList({U("该文件已存在,是否替换?"), U("文件已打开,请先关闭当前文件!")}));
        // The template was switched to row 1 in the dialog, but the remembered index changes only
        // when a confirmation goes through.
        EXPECT_EQ(g_ExportTemplateIndex, 0) << "nothing confirmed";
    }
    SetExportTargetRemover({});
    // The texts of the failed attempt would otherwise stand in front of those of this one.
    boxes.clear();
    Dlg dlg;
    const int result = Run(dlg, [&] {
        ChooseTemplate(dlg, 1);
        ChooseFileType(dlg, kExportXls);
        Click(dlg, Dlg::IDC_CHECK_OPEN_AFTER);
        Confirm(dlg, "report");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(boxes, QStringList({U("该文件已存在,是否替换?")}));
    // The dialog deletes the old file but writes no new one, so after the confirmation the name is
    // free.
    EXPECT_FALSE(QFile::exists(InFolder("report.xls")));
    // The path comes without its extension, which is held in m_strExt.
    EXPECT_EQ(dlg.GetPathName(), InFolder("report"));
    EXPECT_EQ(dlg.m_strExt, ".xls");
    EXPECT_EQ(dlg.m_nDetailKind, 1);
    EXPECT_EQ(dlg.m_bOpenAfterExport, 1);
    EXPECT_EQ(dlg.m_objTemplate.name, U("明细导出"));
    EXPECT_EQ(g_ExportTemplateIndex, 1);
}

TEST_F(ExportDocDialog, PdfSplitsIntoOneFileUntilSingleInvoicesAreChosen) {
    Dlg dlg;
    dlg.m_vecInvoices = {Invoice(20, {}), Invoice(20, {})};
    bool stayed = false;
    Run(dlg, [&] {
        EXPECT_TRUE(Child(dlg, Dlg::IDC_COMBO_TEMPLATE)->isVisible());
        EXPECT_FALSE(Child(dlg, Dlg::IDC_GROUP_IMAGE)->isVisible());
        ChooseFileType(dlg, kExportPdf);
        // A PDF starts out as one file for all invoices, so the proposal has a date but no running
        // number.
        EXPECT_EQ(dlg.m_nSplitMode, kSplitMultiInvoice);
        EXPECT_EQ(NameBox(dlg), U("发票影像_20240305"));
        EXPECT_TRUE(Child<QRadioButton>(dlg, Dlg::IDC_RADIO_MULTI_INVOICE)->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(dlg, Dlg::IDC_CHECK_PART_INVOICE)->isChecked());
        for (int id : {Dlg::IDC_GROUP_IMAGE, Dlg::IDC_CHECK_PART_ANNEX, Dlg::IDC_RADIO_SINGLE_INVOICE})
            EXPECT_TRUE(Child(dlg, id)->isVisible()) << id;
        // Choosing an image type swaps the two groups of controls: what belongs to spreadsheets
        // must disappear when the image options appear.
        for (int id : {Dlg::IDC_COMBO_TEMPLATE, Dlg::IDC_STATIC_TEMPLATE, Dlg::IDC_GROUP_EXCEL, Dlg::IDC_CHECK_NAME_BY_FIELDS})
            EXPECT_FALSE(Child(dlg, id)->isVisible()) << id;

        Click(dlg, Dlg::IDC_RADIO_SINGLE_INVOICE);
        EXPECT_EQ(dlg.m_nSplitMode, kSplitSingleInvoice);
        // One file per invoice means one name per invoice. The running number has four digits
        // after the date, and the names are joined by "、" for show.
        EXPECT_EQ(NameBox(dlg), U("发票影像_202403050001、发票影像_202403050002"));

        // The invoice part is the one part ticked at the start, so this click leaves nothing to
        // export and the confirmation has to refuse.
        Click(dlg, Dlg::IDC_CHECK_PART_INVOICE);
        Confirm(dlg, "out");
        stayed = dlg.isVisible();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes, QStringList({U("请选择要操作的数据!")}));
}

TEST_F(ExportDocDialog, ImagesAndSplitPdfMakeNoExistenceCheckAndRememberNoTemplate) {
    g_ExportTemplateIndex = 7;  // beyond the list: the dialog selects the first template
    // Both targets exist already; a dialog that checked for them would ask its question and fill
    // boxes.
    Touch(InFolder("out.jpg"));
    Touch(InFolder("out.pdf"));
    // A splitRadio of 0 means that no radio button is clicked. That is the JPG case, which must
    // come out as single pages by itself.
    const struct {
        int type;
        int splitRadio;
        const char* ext;
        int splitMode;
    } cases[] = {
        {kExportJpg, 0, ".jpg", kSplitSinglePage},
        {kExportPdf, Dlg::IDC_RADIO_SINGLE_PAGE, ".pdf", kSplitSinglePage},
        {kExportPdf, Dlg::IDC_RADIO_SINGLE_INVOICE, ".pdf", kSplitSingleInvoice},
    };
    for (const auto& c : cases) {
        Dlg dlg;
        dlg.m_vecInvoices = {Invoice(20, {})};
        const int result = Run(dlg, [&] {
            ChooseFileType(dlg, c.type);
            if (c.splitRadio != 0) Click(dlg, c.splitRadio);
            // Adds the attachments to the invoice part that is ticked from the start, giving 1, 1,
            // 0 for invoice, attachment and certificate.
            Click(dlg, Dlg::IDC_CHECK_PART_ANNEX);
            Confirm(dlg, "out");
        });
        EXPECT_EQ(result, IDOK) << c.ext;
        EXPECT_EQ(dlg.m_strExt, c.ext);
        EXPECT_EQ(dlg.m_nSplitMode, c.splitMode) << c.ext;
        EXPECT_EQ(std::tuple(dlg.m_bPartInvoice, dlg.m_bPartAnnex, dlg.m_bPartCertificate), std::tuple(1, 1, 0));
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    // The index is left as it was, even though 7 matches no template and the dialog showed the
    // first one.
    EXPECT_EQ(g_ExportTemplateIndex, 7);
}

TEST_F(ExportDocDialog, TheImageNamePreviewFollowsTheNamingGroupsAndStopsAtFiftyCharacters) {
    Dlg named;
    // The first two invoices are named by seller, number and amount. The second lacks the amount
    // and ends in "_". The third gets the general name, numbered by its place in the whole list:
    // 0003, though it is the first one to need it.
    named.m_vecInvoices = {Invoice(1, {{"salesName", "甲公司"}, {"invoiceNumber", "0001"}, {"amountTax", "10.00"}}),
                           Invoice(1, {{"salesName", "乙公司"}, {"invoiceNumber", "0002"}}),
                           Invoice(20, {{"salesName", "丙公司"}})};
    Run(named, [&] {
        ChooseFileType(named, kExportJpg);
        EXPECT_EQ(NameBox(named), U("甲公司_0001_10.00、乙公司_0002_、发票影像_202403050003"));
    });

    Dlg many;
    // A name has 17 characters, 18 with its "、". Two of them take 36, which leaves 14 of the 50
    // for the third: "发票影像_202403050".
    many.m_vecInvoices = QList<InvoiceInfo>(30, Invoice(20, {}));
    Run(many, [&] {
        ChooseFileType(many, kExportJpg);
        EXPECT_EQ(NameBox(many), U("发票影像_202403050001、发票影像_202403050002、发票影像_202403050"));
    });
}

TEST_F(ExportDocDialog, AnInvoiceNameJoinsTheNamingFieldValuesWithUnderscores) {
    // Set unlike the invoice's own inputer, so the expected name shows which of the two is used:
    // the current user's.
    g_CurrentUser.name = U("张三");
    // Builds the list of naming fields from their keys alone; the order of the keys is the order
    // of the values in the name.
    auto naming = [](std::initializer_list<const char*> keys) {
        QList<FieldItem> fields;
        for (const char* key : keys) {
            FieldItem field;
            field.field = key;
            fields.append(field);
        }
        return fields;
    };
    // The seller's "/" and ":" must drop out of the file name. The goods are one text with "&&"
    // between the lines, and the first line supplies the values: "纸" and 5, not "笔" and 7.
    InvoiceInfo invoice = Invoice(1, {{"salesName", "甲/公:司"},
                                      {"invoiceNumber", "0001"},
                                      {"invoiceLists", "commodityName:纸&0_0&amount:5&&commodityName:笔&0_0&amount:7"}});
    invoice.inputer = U("李四");
    invoice.cause = U("差旅");
    // Longer than the limit of 50 characters, so the expected name is the same text cut off.
    const QString longName(60, QChar(u'长'));
    InvoiceInfo longSeller = Invoice(1, {{"salesName", "x"}});
    longSeller.fields[0].value = longName;
    // The invoices are held by reference, so they have to outlive the table; they are locals of
    // the same test. An empty value counts by its place: first, it leaves no "_" in front of
    // "0001"; last, it leaves one behind it.
    const struct {
        const InvoiceInfo& invoice;
        QList<FieldItem> fields;
        QString name;
    } cases[] = {
        {invoice, naming({"salesName", "invoiceNumber"}), U("甲公司_0001")},
        {invoice, naming({"invoiceNumber", "amountTax"}), U("0001_")},  // an empty last value leaves its "_"
        {invoice, naming({"amountTax", "invoiceNumber"}), U("0001")},
        {invoice, naming({"inputer", "cause", "commodityName", "amount"}), U("张三_差旅_纸_5")},
        {longSeller, naming({"salesName"}), QString(50, QChar(u'长'))},
    };
    for (const auto& c : cases) EXPECT_EQ(Dlg::BuildInvoiceName(c.invoice, c.fields), c.name) << c.name.toStdString();
}

TEST_F(ExportDocDialog, ConfirmingASpreadsheetRebuildsTheExportColumnsFromTheChosenTemplate) {
    QString version;
    // The field dictionary is loaded here because the dialog's column rebuild draws on it;
    // TearDown empties it again.
    ASSERT_EQ(g_ServiceClient.GetInvoiceField("", g_AppConfig.InvoiceFields, version), 0);
    ASSERT_GE(g_AppConfig.InvoiceFields.first().fields.size(), 22);
    const QStringList goodsLineKeys = {"commodityName", "specificationModel", "unit", "quantity",
                                       "unitPrice", "amount", "taxRate", "tax"};
    auto childKeys = [](const FieldItem& field) {
        QStringList keys;
        for (const FieldDefine& child : field.children) keys.append(child.field);
        return keys;
    };
    // Plants a child under the first column, which the rebuild has to drop.
    g_AppConfig.ExportTemplates.first().columns.first().children = {FieldDefine()};  // only invoiceLists keeps any
    // The order matters: the table shortens the same dictionary in place, first to 22 fields and
    // then to 10. With 10 fields the goods column is still exported but has no children.
    const struct {
        const char* name;
        int firstTypeFields;
        QStringList goodsLineChildren;
    } cases[] = {{"full dictionary", 22, goodsLineKeys}, {"first type of 10 fields", 10, {}}};
    for (const auto& c : cases) {
        g_AppConfig.InvoiceFields.first().fields.resize(c.firstTypeFields);
        // Emptied so that the columns checked below can come only from this confirmation.
        g_AppConfig.ExportFields.clear();
        Dlg dlg;
        ASSERT_EQ(Run(dlg, [&] { Confirm(dlg, QString("sheet%1").arg(c.firstTypeFields)); }), IDOK) << c.name;
        const QList<FieldItem>& columns = g_AppConfig.ExportFields;
        QStringList keys;
        QStringList captions;
        for (const FieldItem& column : columns) {
            keys.append(column.field);
            captions.append(column.exportCn);
        }
        EXPECT_EQ(keys, QStringList({"invoiceCode", "invoiceNumber", "billingDate", "salesName", "amountTax", "invoiceLists"}));
        EXPECT_EQ(captions,
                  QStringList({U("发票代码"), U("发票号码"), U("开票日期"), U("销售方"), U("价税合计"), U("货物明细")}));
        // The checks after it use the first and last column, which need a list that isn't empty.
        ASSERT_EQ(columns.size(), 6);
        EXPECT_TRUE(columns.first().children.isEmpty()) << c.name;
        // The goods lines are the last column, and their children are compared with their order.
        EXPECT_EQ(childKeys(columns.last()), c.goodsLineChildren) << c.name;
    }
}

TEST_F(ExportDocDialog, ShowsTheSpreadsheetGroupBelowTheStandardControls) {
    Dlg dlg;
    Run(dlg, [&] {
        QWidget* panel = Child(dlg, Dlg::IDD);
        QWidget* nameBox = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The two widgets have different parents, so both positions are mapped to the dialog
        // before they are compared. A larger y is further down.
        EXPECT_GT(panel->mapTo(&dlg, QPoint(0, 0)).y(), nameBox->mapTo(&dlg, QPoint(0, 0)).y());
        for (int id : {Dlg::IDC_GROUP_EXCEL, Dlg::IDC_STATIC_TEMPLATE, Dlg::IDC_COMBO_TEMPLATE, Dlg::IDC_CHECK_OPEN_AFTER})
            EXPECT_TRUE(Child(dlg, id)->isVisible()) << id;
        // The image options exist from the start and are merely hidden while a spreadsheet type is
        // chosen.
        for (int id : {Dlg::IDC_GROUP_IMAGE, Dlg::IDC_RADIO_GOODS_DETAIL, Dlg::IDC_RADIO_INVOICE_DETAIL,
                       Dlg::IDC_GROUP_IMAGE_NAMING, Dlg::IDC_BTN_NAMING_SETUP, Dlg::IDC_CHECK_PART_INVOICE})
            EXPECT_FALSE(Child(dlg, id)->isVisible()) << id;
        EXPECT_EQ(Child<QComboBox>(dlg, Dlg::IDC_COMBO_TEMPLATE)->currentText(), U("财务标准导出"));
        // With this variable set, the shown dialog is also saved as a picture at that path; unset
        // or empty, nothing is written, and the checks are the same either way.
        const QString picture = qEnvironmentVariable("BW_EXPORT_DIALOG_PICTURE");
        if (!picture.isEmpty()) dlg.grab().save(picture);
    });
}
