// The document's start-up data load against the stand-in, with the column
// and field files in this run's data folder.
#include "ShellTest.h"

#include <AppMessageBox.h>
#include <CBrantwellSysDoc.h>
#include <QtPrinters.h>
#include <ShellGlobals.h>

#include <QDir>
#include <QJsonDocument>
#include <QMessageBox>
#include <QXmlStreamReader>

namespace {

// The first elements below the root, each as its name and its attributes in file order.
QStringList FirstElements(const QString& path, int count) {
    // Walks the elements in document order at any depth, so a first child follows directly after
    // its parent. A file that cannot be opened gives an empty list, which fails the caller's
    // comparison.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader reader(&file);
    reader.readNextStartElement();  // the root
    QStringList elements;
    while (elements.size() < count && !reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        QStringList parts{reader.name().toString()};
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            parts.append(attribute.name().toString() + '=' + attribute.value().toString());
        elements.append(parts.join(' '));
    }
    return elements;
}

const QString kRestart = QString::fromUtf8("初始化数据异常,请重试!");

// A column as a user's file would hold it. The bVisible of 15 sets the lowest four bits, which
// lets tests tell a kept value from one the load has set itself (63 or 31).
TitleFieldInfo Column(const QString& key, int bShow, const QString& order) {
    TitleFieldInfo column;
    column.key = key;
    column.caption = key;
    column.bShow = bShow;
    column.bVisible = 15;
    column.strVisible = "111111";
    column.OrderIndex = order;
    return column;
}

QString DataFile(const char* name) { return CAppUtility::GetLocalAppDataFolder() + '/' + name; }

// Creating a CBrantwellSysDoc runs the whole load before the constructor returns. Tests therefore
// prepare files and service first, create a document in a block of its own, and look at the
// results after it has ended.
class StartupLoad : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A file left by an earlier test would supply a version and user choices to this one's
        // load.
        for (const char* name : {"TitleField.xml", "CustomTitleField.xml", "InvoiceField.xml", "InvoiceAnnexField.xml"})
            QFile::remove(DataFile(name));
        g_RestartRequested = false;
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
        QString message;
        ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message), 0);
        // Taken after the sign-in, whose requests are in the same log, so that LoadRoutes can
        // leave them out.
        signInRequests = Log().size();
    }
    // The hook captures this fixture and must not outlast it.
    void TearDown() override { SetAppMessageBoxHook({}); }

    // The routes of the load, without the sign-in before it.
    QStringList LoadRoutes() const { return Routes().mid(signInRequests); }

    // The stand-in's column dictionary becomes these columns under the version.
    static void ServiceColumns(const QString& version, const QStringList& keys) {
        // Starts from the full demo dictionaries and exchanges only the title entry, so that the
        // other dictionaries the load asks for are still there when the whole set is handed over.
        QFile seed(qEnvironmentVariable("BW_SOURCE_DIR") + "/devservice/demo_data.json");
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        QJsonObject dictionaries = QJsonDocument::fromJson(seed.readAll())["dictionaries"].toObject();
        QJsonArray columns;
        for (const QString& key : keys)
            columns.append(QJsonObject{{"field", key}, {"fieldCn", key}, {"category", 1}, {"templateIsShow", "111111"}});
        dictionaries["title"] = QJsonObject{{"version", version}, {"fieldInfos", columns}};
        DevService::Instance().SetData({{"dictionaries", dictionaries}});
    }

    // Reads the saved file again instead of the columns in memory, because what counts is what the
    // next start will find.
    static QList<TitleFieldInfo> ColumnFile(QString& version) {
        QList<TitleFieldInfo> columns;
        g_AppConfig.LoadTitleFields(version, columns);
        return columns;
    }

    QStringList boxes;
    qsizetype signInRequests = 0;
};

}  // namespace

TEST_F(StartupLoad, CallsTheServiceInOrderAndFillsTheReferenceData) {
    const QString leftOver = CAppUtility::GetTempFolder() + "scan.jpg";
    {
        CBrantwellSysDoc document;
        // Created after the document's load has finished, so only the document's end can have
        // removed it.
        QFile scan(leftOver);
        ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFile::exists(leftOver)) << "the document's end removes the temporary folder";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_FALSE(g_RestartRequested);
    EXPECT_EQ(LoadRoutes(), kReferenceCalls);
    const QString token = g_AppConfig.AccessToken.Get();
    const QJsonArray log = Log();
    // Each request after the sign-in must carry the access token, not just the first.
    for (qsizetype i = signInRequests; i < log.size(); ++i) EXPECT_EQ(log[i]["token"].toString(), token);
    EXPECT_EQ(g_AppConfig.Departments.size(), g_AppConfig.Companies.size());
    EXPECT_EQ(g_CurrentUser.orgName, QString::fromUtf8("示例科技有限公司"));
    EXPECT_EQ(g_CurrentUser.department, QString::fromUtf8("财务部"));
    ASSERT_EQ(g_AppConfig.CustomTitleFields.size(), 2);
    EXPECT_EQ(g_AppConfig.CustomTitleFields[1].caption, QString::fromUtf8("成本中心"));
    EXPECT_EQ(g_AppConfig.CustomTitleFields[1].OrderIndex, "999999999999999999");
    EXPECT_FALSE(g_AppConfig.CustomQueryFields.isEmpty());
}

TEST_F(StartupLoad, ANewerColumnSetOfTheServiceKeepsTheUsersChoices) {
    // Version 1 on disk has one column the service still knows and one it has dropped. The
    // service's version 2 has the first and a new one, so keeping, dropping and adding are all
    // tried in one load.
    g_AppConfig.SaveTitleFields({Column("invoiceCode", 5, "002002002002002002"),
                                 Column("dropped", 1, "001001001001001001")},
                                "1");
    ServiceColumns("2", {"invoiceCode", "brandNew"});
    { CBrantwellSysDoc document; }
    QString version;
    const QList<TitleFieldInfo> columns = ColumnFile(version);
    EXPECT_EQ(version, "2");
    ASSERT_EQ(columns.size(), 2);
    // The known column keeps its shown bits 5, its visible bits 15 and its order; the new one
    // below starts hidden and sorted last.
    EXPECT_EQ(columns[0].key, "invoiceCode");
    EXPECT_EQ(columns[0].bShow, 5);
    EXPECT_EQ(columns[0].bVisible, 15);
    EXPECT_EQ(columns[0].OrderIndex, "002002002002002002");
    EXPECT_EQ(columns[1].key, "brandNew");
    EXPECT_EQ(columns[1].bShow, 0);
    // An index made only of nines, whatever its length. Checking the start as well rules out an
    // empty string, where both counts would be 0.
    EXPECT_TRUE(columns[1].OrderIndex.startsWith("999") && columns[1].OrderIndex.count('9') == columns[1].OrderIndex.size())
        << columns[1].OrderIndex.toStdString();
}

TEST_F(StartupLoad, TheLocalColumnsStayWhenTheVersionIsEqualOrTheServiceFails) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "service fails" : "equal version");
        // Saved again in each round, so that the second does not depend on what the first load
        // left behind.
        g_AppConfig.SaveTitleFields({Column("invoiceCode", 3, "004004004004004004")}, "V7");
        ServiceColumns("V7", {"invoiceCode", "brandNew"});
        // Here the fault, not the equal version, has to keep the service's columns out.
        if (fails) DevService::Instance().InjectFault("/common/gettitle", "code", 9, "busy");
        { CBrantwellSysDoc document; }
        QString version;
        const QList<TitleFieldInfo> columns = ColumnFile(version);
        EXPECT_EQ(version, "V7") << "the next start must read the user's columns again";
        ASSERT_EQ(columns.size(), 1);
        EXPECT_EQ(columns[0].bShow, 3);
    }
}

TEST_F(StartupLoad, AnOldFiveListColumnFileIsBroughtToSixListsFromTheShippedFile) {
    QString shippedVersion;
    QList<TitleFieldInfo> shipped;
    g_AppConfig.LoadTitleFields(shippedVersion, shipped, CAppUtility::GetModuleFolder({}) + "TitleField.xml");
    ASSERT_GE(shipped.size(), 2);
    const TitleFieldInfo& known = shipped[0];
    // An order index has three digits for each list: 15 digits are the old five lists, 18 the
    // present six. The second column is unknown to the shipped file, so there is nothing to
    // complete it from.
    g_AppConfig.SaveTitleFields({Column(known.key, 1, "004004004004004"), Column("unknownToTheShippedFile", 1, "005")},
                                shippedVersion);
    // The same version on both sides, so that the service's columns do not replace the local ones
    // and only the upgrade is seen.
    ServiceColumns(shippedVersion, {known.key});
    { CBrantwellSysDoc document; }
    const TitleFieldInfo& upgraded = g_AppConfig.TitleFields[0];
    // The user's 15 digits stay, and only the last three come from the shipped file.
    EXPECT_EQ(upgraded.OrderIndex, "004004004004004" + known.OrderIndex.mid(15));
    // 63 is all six lowest bits, one for each list, up from the 15 that was saved.
    EXPECT_EQ(upgraded.bVisible, 63);
    // 0x20 is the sixth list's bit: whether the column shows there is taken from the shipped file,
    // as the old file could not say.
    EXPECT_EQ(bool(upgraded.bShow & 0x20), bool(known.bShow & 0x20));
    EXPECT_EQ(g_AppConfig.TitleFields[1].OrderIndex, "005") << "a column the shipped file does not know stays";
}

TEST_F(StartupLoad, WithoutAFieldFileTheServiceDictionaryIsTakenAndKept) {
    { CBrantwellSysDoc document; }
    // Read back with a reader of its own: the version and the first type's first field.
    const QStringList firstElements = FirstElements(DataFile("InvoiceField.xml"), 3);
    EXPECT_EQ(firstElements, (QStringList{"ConfigVersion Version=2024.07.01",
                                          QString::fromUtf8("InvoiceInfo InvoiceTypeName=增值税专用发票 InvoiceTypeIndex=1"),
                                          QString::fromUtf8("Field FieldName=发票代码 CloudName=invoiceCode bEditShow=1 nImperSort=1")}));
    ASSERT_TRUE(QFile::exists(DataFile("InvoiceAnnexField.xml")));
    EXPECT_EQ(LastRequestTo("/common/getInvoiceField")["fields"].toObject()["version"].toString(), "Quorra");
    ASSERT_FALSE(g_AppConfig.InvoiceFields.isEmpty());
    const QList<FieldItem>& fields = g_AppConfig.InvoiceFields[0].fields;
    // Checks neighbours: a field without a position (0) may follow anything, but one with a
    // position must follow a position no higher than its own. So 1, 2, 2, 0 passes, and 1, 0, 2
    // fails at the 2.
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const bool ordered = fields[i].imperSort == 0 || (fields[i - 1].imperSort != 0 &&
                                                         fields[i - 1].imperSort <= fields[i].imperSort);
        EXPECT_TRUE(ordered) << "positions first, ascending, unpositioned after them, at " << i;
    }
    const QFileInfo before(DataFile("InvoiceAnnexField.xml"));
    QString savedVersion;
    QList<InvoiceTypeFields> saved;
    g_AppConfig.LoadInvoiceAnnexFields(savedVersion, saved);
    EXPECT_EQ(savedVersion, "2024.04.02") << "the attachment file carries the attachment version";

    // Only the invoice file goes. The attachment file stays, so the second load takes different
    // paths for the two.
    QFile::remove(DataFile("InvoiceField.xml"));
    QFile(DataFile("InvoiceAnnexField.xml")).setPermissions(QFileDevice::ReadOwner);  // a rewrite would fail
    { CBrantwellSysDoc document; }
    EXPECT_EQ(LastRequestTo("/common/getAnnexField")["fields"].toObject()["version"].toString(), "2024.04.02");
    // The version sent was the saved one, so the fields in memory must be those of the file.
    EXPECT_EQ(g_AppConfig.AnnexFields.size(), saved.size());
    // Made writable again for the tests that follow in the same data folder.
    QFile(DataFile("InvoiceAnnexField.xml")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(StartupLoad, OnlyTheFiveEssentialCallsStopTheLoadAndAskForARestart) {
    struct Case {
        const char* path;
        bool essential;
    };
    const Case cases[] = {
        {"/common/gettitle", false},      {"/common/getInvoiceField", false}, {"/common/getTaxRate", false},
        {"/setups/selOrgSetups", false},  {"/users/getDepartments", false},   {"/setups/selInvoiceSetups", true},
        {"/setups/getBillTemplate", true}, {"/setups/approvalStatus", true},  {"/common/getDeduct", true},
        {"/invoices/getCustomQuery", true},
    };
    // The rounds rely on an injected fault being used up by its own load: later essential calls
    // are reached only if the earlier ones work again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        boxes.clear();
        g_RestartRequested = false;
        // The log keeps growing across rounds, so each one looks only at the routes added after
        // this point.
        const qsizetype before = Log().size();
        DevService::Instance().InjectFault(c.path, "code", 500, "busy");
        { CBrantwellSysDoc document; }
        EXPECT_EQ(g_RestartRequested, c.essential);
        EXPECT_EQ(boxes, c.essential ? QStringList{kRestart} : QStringList{});
        const QStringList routes = Routes().mid(before);
        // After a tolerated failure the load goes on, so the last route is a different one. This
        // works because none of the tolerated calls is the last of a full load.
        EXPECT_EQ(routes.last() == c.path, c.essential) << "an essential failure is the load's last call";
    }
}

TEST_F(StartupLoad, ALoadStoppedBeforeTheCustomColumnsLeavesTheirFileAlone) {
    g_AppConfig.SaveCustomTitleFields({Column("mome2", 1, "001001001001001001")});
    QFile file(DataFile("CustomTitleField.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept as raw bytes, so that even a rewrite with the same columns in another form would show.
    const QByteArray saved = file.readAll();
    file.close();
    DevService::Instance().InjectFault("/setups/selInvoiceSetups", "code", 500, "busy");
    { CBrantwellSysDoc document; }
    ASSERT_TRUE(g_RestartRequested);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    file.close();

    // The fault is spent, so this second load runs through and reaches the custom columns.
    g_RestartRequested = false;
    { CBrantwellSysDoc document; }
    ASSERT_EQ(g_AppConfig.CustomTitleFields.size(), 2);
    EXPECT_EQ(g_AppConfig.CustomTitleFields[1].bShow, 1) << "the saved choice survives the failed start";
    EXPECT_EQ(g_AppConfig.CustomTitleFields[1].OrderIndex, "001001001001001001");
}

// The saved list holds a key twice, a key without a definition and an index of only four lists,
// while mome2 is defined but was never saved.
TEST(CustomTitleFields, FollowTheDefinitionsAndKeepWhatTheSavedColumnShowed) {
    const QList<TitleFieldInfo> saved{Column("mome3", 2, "001002003004"), Column("mome1", 4, "007"),
                                      Column("mome1", 1, "003003003003003003"), Column("gone", 1, "001")};
    const QList<TitleFieldInfo> columns = CBrantwellSysDoc::BuildCustomTitleFields(
        saved, QString::fromUtf8(R"({"mome1":"项目","mome2":"成本中心","mome3":"合同"})"));
    ASSERT_EQ(columns.size(), 3);
    struct Expected {
        const char* key;
        const char* caption;
        int bShow;
        const char* order;
    };
    // Columns come in the order of the definitions and take their captions from them. The 12
    // digits of mome3 are filled up with nines to 18, and mome2, with nothing saved, is hidden and
    // sorted last. The undefined "gone" yields no column.
    const Expected expected[] = {
        {"mome1", "项目", 1, "003003003003003003"},  // the last saved column of the key
        {"mome2", "成本中心", 0, "999999999999999999"},
        {"mome3", "合同", 2, "001002003004999999"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(columns[i].key, expected[i].key);
        EXPECT_EQ(columns[i].caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(columns[i].bShow, expected[i].bShow);
        EXPECT_EQ(columns[i].OrderIndex, expected[i].order);
        EXPECT_EQ(columns[i].CategoryID, 11);
        EXPECT_EQ(columns[i].CategoryCN, QString::fromUtf8("自定义字段"));
        // The saved columns had 15, so 31 shows that this value is set by the function and not
        // carried over.
        EXPECT_EQ(columns[i].bVisible, 31);
        EXPECT_EQ(columns[i].strVisible, "111111");
    }
    // Without definitions there are no custom columns, whatever was saved.
    EXPECT_TRUE(CBrantwellSysDoc::BuildCustomTitleFields(saved, "").isEmpty());
}
