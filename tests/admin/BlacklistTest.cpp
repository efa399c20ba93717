// The company and goods blacklists against the stand-in: one name at a time
// through the entry dialogs, the template download, the workbook upload
// (workbooks written by openpyxl), and the stand-alone pages.
#include "InvoiceCheckPageTest.h"

#include <AppFileDialog.h>
#include <CDlgEntBListEntAdd.h>
#include <CDlgGoodsBListGoodAdd.h>
#include <CPageSysManageEntBlackListSet.h>
#include <CPageSysManageGoodsBlackListSet.h>
#include <WorkbookTestSupport.h>

#include <QCryptographicHash>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

using Page = CPageSysManageBillCheckSet;

// One side of the page, as the tests drive it.
struct Side {
    const char* name;
    // Pointers to members, so that one test body can reach either list of g_AppConfig and, through
    // the next field, either list control of the page.
    QStringList CAppConfig::*stored;
    CListCtrlCl Page::*list;
    int add, modify, remove, download, load;
    const char* route;
    const char* key;
    int dialogId, editId, statusId, okId;
    const char* duplicate;
    const char* noRow;
    // 1 for companies, 2 for goods: the number the template download sends as modelType, and the
    // switch for texts that differ.
    int kind;
};

// The loops over this table run the same steps for both blacklists. One test takes the company
// side by its position, so companies must stay first.
const Side kSides[] = {
    {"companies", &CAppConfig::OrgBlacklist, &Page::m_listOrg, Page::IDC_BTN_ADD_ORG, Page::IDC_BTN_MODIFY_ORG,
     Page::IDC_BTN_DELETE_ORG, Page::IDC_BTN_DOWNLOAD_ORG_TEMPLATE, Page::IDC_BTN_LOAD_ORG_EXCEL,
     "/setups/updorgBlacklist", "orgBlacklist", CDlgEntBListEntAdd::IDD, CDlgEntBListEntAdd::IDC_EDIT_NAME,
     CDlgEntBListEntAdd::IDC_STATIC_STATUS, CDlgEntBListEntAdd::IDC_BTN_OK, "该企业已存在!", "请选择一条企业信息!", 1},
    {"goods", &CAppConfig::GoodsBlacklist, &Page::m_listGoods, Page::IDC_BTN_ADD_GOODS, Page::IDC_BTN_MODIFY_GOODS,
     Page::IDC_BTN_DELETE_GOODS, Page::IDC_BTN_DOWNLOAD_GOODS_TEMPLATE, Page::IDC_BTN_LOAD_GOODS_EXCEL,
     "/setups/updgoodsBlacklist", "goodsBlacklist", CDlgGoodsBListGoodAdd::IDD, CDlgGoodsBListGoodAdd::IDC_EDIT_NAME,
     CDlgGoodsBListGoodAdd::IDC_STATIC_STATUS, CDlgGoodsBListGoodAdd::IDC_BTN_OK, "该货物已添加!",
     "请选择一条货物信息!", 2},
};

QJsonArray Rows(std::initializer_list<QJsonArray> rows) {
    QJsonArray all;
    for (const QJsonArray& row : rows) all.append(row);
    return all;
}

// Column A empty, headings in B1 and B2, names in column B from row 3.
QString UploadBook(const char* file, const QJsonArray& names) {
    QJsonArray rows = Rows({{QJsonValue(), Utf8("黑名单")}, {QJsonValue(), Utf8("名称")}});
    for (const QJsonValue& name : names) rows.append(QJsonArray{QJsonValue(), name});
    const QString path = WorkbookTestSupport::ScratchFile(file);
    WorkbookTestSupport::WriteIndependently(path, "Sheet1", rows);
    return path;
}

}  // namespace

// Sets both blacklist flags to 1 and adds helpers that drive one side of the page.
// TypeIntoNextDialog has to be called before the Click that opens the dialog, because that click
// does not return until the dialog is closed. What the dialog showed is kept in the fields at the
// end for the checks that follow.
class BlacklistTest : public InvoiceCheckPageTest {
protected:
    void SetUp() override {
        InvoiceCheckPageTest::SetUp();
        g_AppConfig.InvoiceSetup.openOrgBlacklist = 1;
        g_AppConfig.InvoiceSetup.openGoodsBlacklist = 1;
    }
    void TearDown() override {
        // The tests' file dialog hooks capture local variables by reference, so the hook must not
        // outlive the test body.
        SetAppFileDialogHook({});
        InvoiceCheckPageTest::TearDown();
    }

    // The next entry dialog gets the text and its OK; what it then shows is
    // noted, and a dialog still open is cancelled.
    void TypeIntoNextDialog(const Side& side, const QString& text) {
        // This runs later from a timer, inside the dialog's event loop. The text is therefore
        // copied, while side is held by reference and must outlive the click, as the entries of
        // kSides do.
        OnNextModal<QDialog>([this, &side, text](QDialog& dialog) {
            ASSERT_EQ(dialog.objectName(), QString::number(side.dialogId));
            auto* edit = dialog.findChild<QLineEdit*>(QString::number(side.editId));
            shownText = edit->text();
            cue = edit->placeholderText();
            edit->setText(text);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(side.okId)), Qt::LeftButton);
            // The OK may already have hidden the dialog, but its event loop cannot return before
            // this handler does, so the label can still be read.
            status = dialog.findChild<QLabel*>(QString::number(side.statusId))->text();
            stayedOpen = dialog.isVisible();
            // A refused name leaves the dialog open; without the reject the Click that opened it
            // would never return.
            if (stayedOpen) dialog.reject();
        });
    }
    void Select(const Side& side, int row) {
        (page.get()->*side.list).SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    QStringList Shown(const Side& side) const { return Rows((page.get()->*side.list)); }
    static QStringList& Stored(const Side& side) { return g_AppConfig.*side.stored; }
    static QStringList Posted(const Side& side) {
        QStringList lists;
        for (const QJsonObject& request : RequestsTo(side.route)) lists.append(RequestField(request, side.key));
        return lists;
    }

    QString shownText;
    QString cue;
    QString status;
    bool stayedOpen = false;
};

// Covers both sides twice, once on top of the seeded names and once on an emptied list. With no
// earlier names the posted text must be just "ABC公司", without a leading comma.
TEST_F(BlacklistTest, AnAddedNameLosesItsSpacesAndSavesTheWholeList) {
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        for (bool empty : {false, true}) {
            DevService::Instance().Reset();
            SignIn(kAdmin);
            // Loads the reseeded lists into g_AppConfig, which could otherwise still hold what the
            // previous round added.
            ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
            if (empty) Stored(side).clear();
            const QStringList before = Stored(side);
            OpenPage();
            TypeIntoNextDialog(side, Utf8("ABC 公司"));
            Click(side.add);
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(shownText, "");
            EXPECT_EQ(cue, Utf8(side.kind == 1 ? "请输入企业名称...(不可为空格)" : "请输入货物名称...(不可为空格)"));
            EXPECT_EQ(Posted(side), QStringList{(before + QStringList{Utf8("ABC公司")}).join(',')});
            EXPECT_EQ(Stored(side), before + QStringList{Utf8("ABC公司")});
            EXPECT_EQ(Shown(side), before + QStringList{Utf8("ABC公司")});
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Three inputs fail in the dialog itself and send nothing; a fourth passes it and is refused by
// the service. In all four cases the dialog must stay open with the reason in its status label,
// and no message box may appear.
TEST_F(BlacklistTest, TheDialogRefusesEmptyAndListedNamesAndShowsTheServicesRefusal) {
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        OpenPage();
        const QStringList before = Stored(side);
        const QString listed = before.value(0);
        // An empty list would make the duplicate cases below type an empty name and so test the
        // wrong refusal.
        ASSERT_FALSE(listed.isEmpty());
        // The third case puts a space after the first character of the listed name. The dialog has
        // to remove it before comparing, and even renaming a row to its own name counts as a
        // duplicate.
        const struct {
            QString typed;
            bool modify;
            QString status;
        } refusals[] = {{"   ", false, side.kind == 1 ? Utf8("请输入企业名称!") : Utf8("请输入货物名称!")},
                        {listed, false, Utf8(side.duplicate)},
                        {listed.left(1) + " " + listed.mid(1), true, Utf8(side.duplicate)}};
        for (const auto& c : refusals) {
            SCOPED_TRACE(c.typed.toStdString());
            if (c.modify) Select(side, 0);
            TypeIntoNextDialog(side, c.typed);
            Click(c.modify ? side.modify : side.add);
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(status, c.status);
            if (c.modify) {
                EXPECT_EQ(shownText, listed);
            }
        }
        EXPECT_TRUE(RequestsTo(side.route).isEmpty());

        DevService::Instance().InjectFault(side.route, "code", 10099, Utf8("黑名单保存失败"));
        TypeIntoNextDialog(side, Utf8("新名称"));
        Click(side.add);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(status, Utf8("黑名单保存失败"));
        EXPECT_EQ(Stored(side), before);
        EXPECT_EQ(Shown(side), before);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Equal names change together in the saved list, while a renaming changes just the selected row on
// the page. With 甲,乙,甲 and row 0 renamed to 丙, the service gets 丙,乙,丙 but the rows read 丙,乙,甲.
// Deleting 丙 then leaves 乙 stored and 乙,甲 shown.
TEST_F(BlacklistTest, AModificationRenamesEveryEqualNameAndADeleteDropsThemAll) {
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        // The first side ends with a critical box, which would fail the second side's check that
        // there is none.
        boxes.clear();
        icons.clear();
        // Set directly, because the entry dialog refuses a name that is already listed.
        Stored(side) = {Utf8("甲"), Utf8("乙"), Utf8("甲")};
        OpenPage();
        Select(side, 0);
        TypeIntoNextDialog(side, Utf8("丙"));
        Click(side.modify);
        EXPECT_EQ(Posted(side).last(), Utf8("丙,乙,丙"));
        EXPECT_EQ(Stored(side), (QStringList{Utf8("丙"), Utf8("乙"), Utf8("丙")}));
        EXPECT_EQ(Shown(side), (QStringList{Utf8("丙"), Utf8("乙"), Utf8("甲")})) << "only the row's text";

        Select(side, 1);
        answer = IDCANCEL;
        Click(side.remove);
        EXPECT_EQ(Posted(side).size(), 1);
        answer = IDOK;
        Stored(side) = {Utf8("丙"), Utf8("乙"), Utf8("丙")};
        Select(side, 0);
        Click(side.remove);
        EXPECT_EQ(Posted(side).last(), Utf8("乙"));
        EXPECT_EQ(Stored(side), QStringList{Utf8("乙")});
        EXPECT_EQ(Shown(side), (QStringList{Utf8("乙"), Utf8("甲")}));
        EXPECT_EQ(icons.count(QMessageBox::Critical), 0);

        DevService::Instance().InjectFault(side.route, "code", 10099, Utf8("黑名单保存失败"));
        Select(side, 0);
        Click(side.remove);
        EXPECT_EQ(boxes.last(), Utf8("黑名单保存失败"));
        EXPECT_EQ(icons.last(), QMessageBox::Critical);
        EXPECT_EQ(Stored(side), QStringList{Utf8("乙")});
        EXPECT_EQ(Shown(side), (QStringList{Utf8("乙"), Utf8("甲")}));
    }
}

// The delete asks first and only then looks for a selected row, so two boxes come up. The
// modification asks nothing and shows just the text about the missing row.
TEST_F(BlacklistTest, ADeleteWithoutARowAsksThenSaysSoAndSendsNothing) {
    OpenPage();
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        boxes.clear();
        icons.clear();
        Click(side.remove);
        EXPECT_EQ(boxes, (QStringList{Utf8("确认是否进行删除操作!"), Utf8(side.noRow)}));
        EXPECT_EQ(icons.last(), QMessageBox::NoIcon);
        boxes.clear();
        Click(side.modify);
        EXPECT_EQ(boxes, QStringList{Utf8(side.noRow)});
        EXPECT_TRUE(RequestsTo(side.route).isEmpty());
    }
}

// A comma is accepted in a typed name but also separates the names in the posted list. "甲公司,乙公司"
// is therefore one entry locally, and two once the lists are read back from the service.
TEST_F(BlacklistTest, ANameWithACommaIsOneNameUntilTheListsAreReadAgain) {
    OpenPage();
    const Side& side = kSides[0];
    const qsizetype before = Stored(side).size();
    TypeIntoNextDialog(side, Utf8("甲公司,乙公司"));
    Click(side.add);
    EXPECT_EQ(Stored(side).size(), before + 1);
    EXPECT_EQ(Shown(side).last(), Utf8("甲公司,乙公司"));
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
    EXPECT_EQ(Stored(side).mid(before), (QStringList{Utf8("甲公司"), Utf8("乙公司")}));
}

// Follows the download through success, an HTTP error and a missing reply. The saved file must
// hash to what the service says it sent. Both failures must leave no file, and only the missing
// reply brings up a box.
TEST_F(BlacklistTest, TheTemplateIsWrittenAsServed) {
    OpenPage();
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        const QString target = WorkbookTestSupport::ScratchFile(QString("blacklist-template-%1.xlsx").arg(side.kind));
        // Removed first so that a file of an earlier run cannot pass for the new one.
        QFile::remove(target);
        QString offered;
        SetAppFileDialogHook([&](const QFileDialog& dialog) {
            offered = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            return QStringList{target};
        });
        Click(side.download);
        EXPECT_EQ(offered, Utf8(side.kind == 1 ? "企业黑名单模板.xlsx" : "货物黑名单模板.xlsx"));
        const QJsonObject download = RequestsTo("/setups/downloadBlacklistModel").last();
        EXPECT_EQ(RequestField(download, "modelType"), QString::number(side.kind));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()),
                  download["servedSha256"].toString());
        file.close();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

        QFile::remove(target);
        DevService::Instance().InjectFault("/setups/downloadBlacklistModel", "http500");
        Click(side.download);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(boxes.isEmpty());
        DevService::Instance().InjectFault("/setups/downloadBlacklistModel", "noreply");
        Click(side.download);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(boxes, QStringList{Utf8("网络请求异常,请重试！")});
        EXPECT_EQ(icons.last(), QMessageBox::Critical);
        boxes.clear();
    }
}

// Uploads each workbook to a freshly seeded company list. The request must hold just the new
// names, once each and without their spaces; blank cells, numbers and stored names drop out.
TEST_F(BlacklistTest, AnUploadTakesOnlyNewNamesInTheFirstUsedColumn) {
    const struct {
        const char* file;
        QJsonArray names;
        // In the first book seven cells come down to two names: "新 贸易 公司" loses its spaces and is
        // taken, and the last cell then equals it and is skipped.
        const char* joined;
    } books[] = {
        // A stored name, a blank cell, a number cell, and a last row that is a duplicate.
        {"upload-duplicate-last.xlsx",
         {Utf8("上海市某某实业发展有限公司"), Utf8("某某实业"), Utf8("上海某某皮包公司"), "   ", 12345,
          Utf8("新 贸易 公司"), Utf8("新贸易公司")},
         "上海市某某实业发展有限公司,新贸易公司"},
        // A last used row that holds only spaces.
        {"upload-empty-last.xlsx", {Utf8("丁公司"), "  "}, "丁公司"},
    };
    for (const auto& book : books) {
        SCOPED_TRACE(book.file);
        DevService::Instance().Reset();
        SignIn(kAdmin);
        ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
        const QStringList before = g_AppConfig.OrgBlacklist;
        OpenPage();
        const QString path = UploadBook(book.file, book.names);
        QStringList filters;
        SetAppFileDialogHook([&](const QFileDialog& dialog) {
            filters = dialog.nameFilters();
            return QStringList{path};
        });
        Click(Page::IDC_BTN_LOAD_ORG_EXCEL);
        EXPECT_EQ(filters, QStringList{"Excel Files (*.xlsx)"});
        const QList<QJsonObject> uploads = RequestsTo("/setups/addBlacklistModel");
        ASSERT_EQ(uploads.size(), 1);
        EXPECT_EQ(RequestField(uploads[0], "uploadType"), "1");
        EXPECT_EQ(RequestField(uploads[0], "blackOrgName"), Utf8(book.joined));
        const QStringList added = Utf8(book.joined).split(',');
        EXPECT_EQ(g_AppConfig.OrgBlacklist, before + added);
        EXPECT_EQ(Rows(page->m_listOrg), before + added);
        ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
        EXPECT_EQ(g_AppConfig.OrgBlacklist, before + added) << "the stand-in holds them";
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Makes three uploads in turn. A file that is no workbook and a book whose only name is already
// stored are dropped silently and send nothing. The third is sent and refused, and the service's
// text is shown. The goods list must stay the same throughout.
TEST_F(BlacklistTest, ARefusedOrUnreadableUploadChangesNothing) {
    OpenPage();
    const QStringList before = g_AppConfig.GoodsBlacklist;
    // This name must not be among the seeded goods, otherwise the last upload would have nothing
    // to send.
    const QString path = UploadBook("upload-goods.xlsx", {Utf8("香烟")});
    const QString notABook = WorkbookTestSupport::ScratchFile("not-a-book.xlsx");
    QFile file(notABook);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no workbook");
    file.close();
    const QString onlyKnown = UploadBook("upload-known.xlsx", {before.value(0)});

    QString chosen = notABook;
    // The hook reads chosen by reference, so assigning to it is enough to pick the next file.
    SetAppFileDialogHook([&](const QFileDialog&) { return QStringList{chosen}; });
    Click(Page::IDC_BTN_LOAD_GOODS_EXCEL);
    chosen = onlyKnown;
    Click(Page::IDC_BTN_LOAD_GOODS_EXCEL);
    EXPECT_TRUE(RequestsTo("/setups/addBlacklistModel").isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    chosen = path;
    DevService::Instance().InjectFault("/setups/addBlacklistModel", "code", 10037, Utf8("上传类型错误"));
    Click(Page::IDC_BTN_LOAD_GOODS_EXCEL);
    EXPECT_EQ(RequestsTo("/setups/addBlacklistModel").size(), 1);
    EXPECT_EQ(boxes, QStringList{Utf8("上传类型错误")});
    EXPECT_EQ(icons.last(), QMessageBox::Critical);
    EXPECT_EQ(g_AppConfig.GoodsBlacklist, before);
    EXPECT_EQ(Rows(page->m_listGoods), before);
}

// Works on the two stand-alone pages, where one click on delete saves at once when a row is
// selected. The goods page is checked for its texts, its column and a delete; the company page for
// an addition through the dialog.
TEST_F(BlacklistTest, TheStandAlonePagesDeleteWithoutAsking) {
    // The page fills its list from these names, so they have to be set before it opens.
    g_AppConfig.GoodsBlacklist = {Utf8("烟酒"), Utf8("购物卡")};
    CPageSysManageGoodsBlackListSet goods;
    goods.Create(nullptr);
    goods.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&goods));
    EXPECT_EQ(goods.GetDlgItem<QPushButton>(CPageSysManageGoodsBlackListSet::IDC_BTN_DELETE)->text(),
              Utf8("删除企业黑名单"));
    EXPECT_EQ(goods.m_list.GetHeaderText(0), Utf8("货物名称"));
    EXPECT_EQ(goods.m_list.GetColumnWidth(0), goods.m_list.width() / 2);
    EXPECT_EQ(Rows(goods.m_list), (QStringList{Utf8("烟酒"), Utf8("购物卡")}));
    QPushButton* remove = goods.GetDlgItem<QPushButton>(CPageSysManageGoodsBlackListSet::IDC_BTN_DELETE);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{Utf8("请选择一条货物信息!")});
    boxes.clear();
    goods.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(RequestField(RequestsTo("/setups/updgoodsBlacklist").last(), "goodsBlacklist"), Utf8("购物卡"));
    EXPECT_EQ(Rows(goods.m_list), QStringList{Utf8("购物卡")});
    EXPECT_EQ(g_AppConfig.GoodsBlacklist, QStringList{Utf8("购物卡")});

    CPageSysManageEntBlackListSet companies;
    companies.Create(nullptr);
    companies.show();
    // Set up before the click, which returns only after the dialog is closed; OnOK is called
    // directly here instead of through the button.
    OnNextModal<CDlgEntBListEntAdd>([](CDlgEntBListEntAdd& dialog) {
        dialog.GetDlgItem<QLineEdit>(CDlgEntBListEntAdd::IDC_EDIT_NAME)->setText(Utf8("某 某公司"));
        dialog.OnOK();
    });
    QTest::mouseClick(companies.GetDlgItem<QPushButton>(CPageSysManageEntBlackListSet::IDC_BTN_ADD), Qt::LeftButton);
    EXPECT_EQ(Rows(companies.m_list).last(), Utf8("某某公司"));
    EXPECT_EQ(g_AppConfig.OrgBlacklist.last(), Utf8("某某公司"));
}
