// The field and column files: both layouts read alike, what is written reads
// back the same, and refused columns mark the file as out of date.
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <QtPrinters.h>

#include "XmlFileReading.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes field and column files, loads them through CAppConfig and compares the result as lines of
// text. The Describe functions turn loaded structures into such lines, so a difference prints
// readably. The fixture clears the four files from the data folder before each test, since the
// tests share that folder and one file's presence changes what the next load sees. kOutdated is
// the version a reader returns for a column file it finds out of date.
const QString kOutdated = QStringLiteral("V1.0.0.5");

QString DataFile(const QString& name) { return g_AppUtility.GetLocalAppDataFolder() + '/' + name; }

// A member not listed here is not compared by any test that goes through Describe, so a new member
// of TitleFieldInfo must be added to be covered.
QString Describe(const TitleFieldInfo& c) {
    return QStringList{c.caption, c.key, QString::number(c.CategoryID), c.CategoryCN, QString::number(c.bShow),
                       QString::number(c.bVisible), c.strVisible, c.OrderIndex}
        .join('|');
}

QStringList Describe(const QList<TitleFieldInfo>& columns) {
    QStringList lines;
    for (const TitleFieldInfo& column : columns) lines << Describe(column);
    return lines;
}

// The indentation shows the depth: none for a type, one blank for a field, two for a sub-field. A
// sub-field read under the wrong parent therefore changes the lines.
QStringList Describe(const QList<InvoiceTypeFields>& types) {
    QStringList lines;
    for (const InvoiceTypeFields& type : types) {
        lines << type.typeName + '#' + QString::number(type.typeIndex);
        for (const FieldItem& field : type.fields) {
            lines << " " + QStringList{field.fieldCn, field.field, QString::number(field.isShow),
                                       QString::number(field.imperSort), field.value, field.exportCn,
                                       field.fieldType}.join('|');
            for (const FieldDefine& child : field.children) {
                lines << "  " + QStringList{child.fieldCn, child.field, QString::number(child.isShow),
                                            QString::number(child.imperSort), child.value, child.parentField,
                                            child.fieldType}.join('|');
            }
        }
    }
    return lines;
}

class FieldFilesTest : public ::testing::Test {
protected:
    // The delivered copy is made only where no file exists, and the missing-file test needs an
    // empty folder, so leftovers must go first.
    void SetUp() override {
        for (const char* name : {"InvoiceField.xml", "InvoiceAnnexField.xml", "TitleField.xml", "CustomTitleField.xml"})
            QFile::remove(DataFile(name));
    }

    CAppConfig m_config;
};

TEST_F(FieldFilesTest, DeliveredFlatTitleFileSeedsTheDataFolderAndSurvivesSaveAndLoad) {
    // Read from the module folder, this is the reference for the seeded copy.
    const QByteArray delivered = ContentOf(g_AppUtility.GetModuleFolder("BrantwellSys.exe") + "TitleField.xml");
    ASSERT_FALSE(delivered.isEmpty());
    ASSERT_FALSE(delivered.contains("<BasicInfo"));  // the flat layout

    // The call does more than build a path: with no file in the data folder, it puts the delivered
    // one there. The check after it depends on that.
    ASSERT_EQ(g_AppUtility.GetDataFilePath("TitleField.xml"), DataFile("TitleField.xml"));
    EXPECT_EQ(ContentOf(DataFile("TitleField.xml")), delivered);

    QString version;
    QList<TitleFieldInfo> columns;
    ASSERT_EQ(m_config.LoadTitleFields(version, columns), 0);
    EXPECT_FALSE(version.isEmpty());
    // A delivered file must load without a refused or repaired column, as either would turn the
    // version into kOutdated.
    EXPECT_NE(version, kOutdated);
    ASSERT_GE(columns.size(), 10);
    const QRegularExpression orderIndex("^[0-9]{18}$");
    // Six flags, one for each list number a column can be offered in.
    const QRegularExpression offered("^[01]{6}$");
    for (const TitleFieldInfo& column : columns) {
        EXPECT_TRUE(orderIndex.match(column.OrderIndex).hasMatch()) << Describe(column).toStdString();
        EXPECT_TRUE(offered.match(column.strVisible).hasMatch()) << Describe(column).toStdString();
        EXPECT_FALSE(column.key.isEmpty() || column.caption.isEmpty());
    }

    // Loading read the flat layout, but saving writes the nested one with BasicInfo as its root.
    // The second load therefore reads the other layout and must give the same columns.
    ASSERT_EQ(m_config.SaveTitleFields(columns, version), 0);
    EXPECT_TRUE(ContentOf(DataFile("TitleField.xml")).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Outline gives one line per element with its attribute names, indented by depth. The first
    // four lines reach down to the first column.
    const QStringList outline = Outline(DataFile("TitleField.xml"));
    ASSERT_GE(outline.size(), 4);
    EXPECT_EQ(outline.mid(0, 4), (QStringList{"BasicInfo()", " ConfigVersion(Version)", " AllFieldInfo()",
                                              "  Field(FieldNameCN,FieldNameEN,CategoryID,CategoryCN,bShow,bVisible,"
                                              "strVisible,OrderIndex)"}));

    QString versionAgain;
    QList<TitleFieldInfo> columnsAgain;
    ASSERT_EQ(m_config.LoadTitleFields(versionAgain, columnsAgain), 0);
    EXPECT_EQ(versionAgain, version);
    EXPECT_EQ(Describe(columnsAgain), Describe(columns));
}

// bShow is passed twice, once for the key and once for the attribute, so the key tells the columns
// of a file apart. Each arg call fills the lowest remaining place marker, which makes the order of
// the calls matter.
QString ColumnElement(const QString& strVisible, int bShow) {
    return QString("<Field FieldNameCN=\"列\" FieldNameEN=\"key%1\" CategoryID=\"2\" CategoryCN=\"类\" bShow=\"%2\" "
                   "bVisible=\"63\" strVisible=\"%3\" OrderIndex=\"001002003004005006\"/>")
        .arg(bShow)
        .arg(bShow)
        .arg(strVisible);
}

TEST_F(FieldFilesTest, ColumnReadersRefuseBadColumnsAndMarkTheFileOutdated) {
    struct Case {
        bool custom;
        const char* strVisible;
        int bShow;
        int result;
        bool outdated;
    };
    // The limits differ by reader: title columns accept bShow up to 128 and refuse -1, custom
    // columns accept -1 but stop at 100. The row with empty strVisible shows that the result and
    // the mark are separate: it loads with 0 and keeps its columns, yet the file counts as
    // outdated.
    const Case cases[] = {
        {false, "110101", 3, 0, false},
        {false, "102", 3, -666, true},
        {false, "", 3, 0, true},  // read as "00000"
        {false, "11", 128, 0, false},
        {false, "11", 129, -666, true},
        {false, "11", -1, -666, true},
        {true, "11", 101, -666, true},
        {true, "11", 100, 0, false},
        {true, "11", -1, 0, false},
        {true, "1a", 1, -666, true},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        // The custom reader takes no path and reads from the data folder, so its file must be
        // written there; the title reader is given a path in the temporary folder.
        const QString name = c.custom ? DataFile("CustomTitleField.xml") : folder.filePath("TitleField.xml");
        // The column under test stands between two good ones, which shows whether reading goes on
        // after it: three columns when it is accepted, one when it is refused.
        WriteContent(name, QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BasicInfo><ConfigVersion Version=\"V7\"/>"
                        "<AllFieldInfo>" + ColumnElement("111111", 1) + ColumnElement(c.strVisible, c.bShow) +
                            ColumnElement("111111", 2) + "</AllFieldInfo></BasicInfo>").toUtf8());
        // A value no file contains, so a reader that leaves the version untouched is noticed.
        QString version = "stale";
        QList<TitleFieldInfo> columns;
        const int result = c.custom ? m_config.LoadCustomTitleFields(version, columns)
                                    : m_config.LoadTitleFields(version, columns, name);
        const std::string label = std::string(c.custom ? "custom " : "title ") + c.strVisible + " " +
                                  std::to_string(c.bShow);
        EXPECT_EQ(result, c.result) << label;
        // The mark is the returned version itself: kOutdated takes the place of the file's own
        // "V7".
        EXPECT_EQ(version, c.outdated ? kOutdated : QString("V7")) << label;
        // a refused column ends the reading: only the good one before it stays
        ASSERT_EQ(columns.size(), c.result == 0 ? 3 : 1) << label;
        if (c.result == 0 && QString(c.strVisible).isEmpty()) {
            EXPECT_EQ(columns[1].strVisible, "00000");
        }
    }
}

// Saves once with 100, which is accepted, then with 128. The second call must return -1 before it
// touches the file, so the bytes of the "V1" save remain and "V2" appears nowhere.
TEST_F(FieldFilesTest, TitleSaveWritesNothingForAColumnShownBeyondTheLimit) {
    TitleFieldInfo column;
    column.key = "invoiceCode";
    column.strVisible = "11";
    column.bShow = 100;
    ASSERT_EQ(m_config.SaveTitleFields({column}, "V1"), 0);
    const QByteArray before = ContentOf(DataFile("TitleField.xml"));
    column.bShow = 128;  // accepted by the reader, not by the writer
    EXPECT_EQ(m_config.SaveTitleFields({column}, "V2"), -1);
    EXPECT_EQ(ContentOf(DataFile("TitleField.xml")), before);
}

// Saving takes no version, so loading sets the caller's "stale" to an empty text. The loaded
// columns are added behind those already in the list: one before and two from the file make three.
TEST_F(FieldFilesTest, CustomColumnFileHasNoVersion) {
    TitleFieldInfo column;
    column.key = "mome1";
    column.caption = "项目编号";
    column.strVisible = "111101";
    column.OrderIndex = "999999999999999999";
    ASSERT_EQ(m_config.SaveCustomTitleFields({column, column}), 0);
    EXPECT_EQ(Outline(DataFile("CustomTitleField.xml")).mid(0, 2), (QStringList{"BasicInfo()", " AllFieldInfo()"}));
    QString version = "stale";
    QList<TitleFieldInfo> columns = {column};  // appended to
    ASSERT_EQ(m_config.LoadCustomTitleFields(version, columns), 0);
    EXPECT_EQ(version, QString());
    EXPECT_EQ(Describe(columns), Describe(QList<TitleFieldInfo>{column, column, column}));
}

// Covers what a round trip may lose: two equal sub-fields, characters that XML must escape, a
// negative number and a type without fields.
QList<InvoiceTypeFields> SampleTypes() {
    FieldDefine child;
    child.fieldCn = "金额";
    child.field = "je";
    child.isShow = 1;
    child.imperSort = 42;  // not stored: a sub-field reads back with its field's number
    FieldItem field;
    field.fieldCn = "货物明细";
    field.field = "goods";
    field.isShow = 1;
    field.imperSort = 7;
    field.children = {child, child};
    FieldItem plain;
    plain.fieldCn = "发票号码 & <代码>";
    plain.field = "invoiceNumber";
    plain.imperSort = -3;
    InvoiceTypeFields type;
    type.typeName = "增值税专用发票";
    type.typeIndex = 1;
    type.fields = {field, plain};
    InvoiceTypeFields empty;
    empty.typeName = "火车票";
    empty.typeIndex = 12;
    return {type, empty};
}

TEST_F(FieldFilesTest, FieldFilesReadBackInBothLayouts) {
    QList<InvoiceTypeFields> expected = SampleTypes();
    // The one difference between sample and result: the sub-fields were saved with 42 and come
    // back with their field's 7.
    for (FieldDefine& child : expected[0].fields[0].children) child.imperSort = 7;

    ASSERT_EQ(m_config.SaveInvoiceFields(SampleTypes(), "V9"), 0);
    QString version;
    QList<InvoiceTypeFields> types;
    m_config.LoadInvoiceFields(version, types);
    EXPECT_EQ(version, "V9");
    EXPECT_EQ(Describe(types), Describe(expected));
    // A caller that wants to replace its list has to clear it before loading.
    m_config.LoadInvoiceFields(version, types);  // appends
    EXPECT_EQ(Describe(types), Describe(expected + expected));

    // The flat layout has several elements side by side at the top level, behind a byte order
    // mark, so the reader must not insist on a single root. The numbers are read leniently: " -3"
    // gives -3 and "12abc" gives 12.
    WriteContent(DataFile("InvoiceAnnexField.xml"),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ConfigVersion Version=\"V9\"/>"
              "<InvoiceInfo InvoiceTypeName=\"增值税专用发票\" InvoiceTypeIndex=\"1\">"
              "<Field FieldName=\"货物明细\" CloudName=\"goods\" bEditShow=\"1\" nImperSort=\"7\">"
              "<FieldDetail FieldName=\"金额\" CloudName=\"je\" bEditShow=\"1\" nImperSort=\"7\"/>"
              "<FieldDetail FieldName=\"金额\" CloudName=\"je\" bEditShow=\"1\" nImperSort=\"7\"/></Field>"
              "<Field FieldName=\"发票号码 &amp; &lt;代码&gt;\" CloudName=\"invoiceNumber\" bEditShow=\"0\" "
              "nImperSort=\" -3\"/></InvoiceInfo>"
              "<ConfigVersion Version=\"later\"/>"
              "<InvoiceInfo InvoiceTypeName=\"火车票\" InvoiceTypeIndex=\"12abc\"/>");
    QString annexVersion;
    QList<InvoiceTypeFields> annexTypes;
    m_config.LoadInvoiceAnnexFields(annexVersion, annexTypes);
    EXPECT_EQ(annexVersion, "V9");  // the first ConfigVersion
    // The same expectation as for the saved file, which shows that the two layouts lead to equal
    // structures.
    EXPECT_EQ(Describe(annexTypes), Describe(expected));
}

TEST_F(FieldFilesTest, MissingFieldFileGivesNothing) {
    // A missing file also resets the version, so the caller does not go on with the one it held.
    QString version = "stale";
    QList<InvoiceTypeFields> types;
    m_config.LoadInvoiceFields(version, types);
    EXPECT_EQ(version, QString());
    EXPECT_TRUE(types.isEmpty());
    QList<TitleFieldInfo> columns;
    // A missing file returns 0 like a good one; the caller can tell them apart only by the empty
    // version and list.
    EXPECT_EQ(m_config.LoadTitleFields(version, columns), 0);
    EXPECT_EQ(version, QString());
    EXPECT_TRUE(columns.isEmpty());
    EXPECT_FALSE(QFile::exists(DataFile("TitleField.xml")));  // only the start-up load seeds it
}

}  // namespace
