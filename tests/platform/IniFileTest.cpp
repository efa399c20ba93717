// The INI reader and writer behave as the Windows profile-string calls that
// the settings code relies on.
#include <IniFile.h>
#include <TestPdf.h>
#include <WriteIniValue.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Passed as the default when reading, so getting it back means that nothing was found.
const QString kNone = QString::fromLatin1(kIniNoneValue);

// Each test gets its own fixture and so its own temporary folder, which is deleted with it; no
// file carries over to another test.
class IniFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return m_folder.filePath(name); }

    // A failed write marks the test as failed but does not stop it; the path is returned either
    // way.
    QString WriteFile(const QString& name, const QByteArray& content) const {
        EXPECT_TRUE(WriteTestFile(PathOf(name), content));
        return PathOf(name);
    }

    static QByteArray ContentOf(const QString& path) {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_folder;
};

// IsSaveImage is commented out in one section and set in another, so a search that ignores
// comments' meaning or section borders finds a wrong value. The write test starts from the same
// text to show what stays untouched.
const QByteArray kSystemLog =
    "; switches of the client\r\n"
    "[SelectedIsWriteLog]\r\n"
    ";IsSaveImage=1\r\n"
    "  IsWriteLog =  1  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "\r\n"
    "[Other]\r\n"
    "IsSaveImage=7\r\n";

TEST_F(IniFileTest, ReadsValuesOrTheDefault) {
    const IniFile present(WriteFile("SystemLog.ini", kSystemLog));
    const IniFile missing(PathOf("absent.ini"));
    struct Case {
        const IniFile& file;
        const char* section;
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        {missing, "SelectedIsWriteLog", "IsWriteLog", kNone},
        {present, "SelectedIsSaveImage", "IsSaveImage", kNone},   // no such section
        {present, "SelectedIsWriteLog", "IsSaveImage", kNone},    // only in a comment there
        {present, "SelectedIsWriteLog", "Absent", kNone},
        {present, "SelectedIsWriteLog", "IsWriteLog", "1"},       // blanks around key and value go
        {present, "selectedISWRITELOG", "iswritelog", "1"},       // names match without regard to case
        {present, "SelectedIsWriteLog", "Quoted", "  spaced  "},  // one pair of quotes goes
        {present, "OTHER", "ISSAVEIMAGE", "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.file.ReadString(c.section, c.key, kNone), c.expected) << c.section << "/" << c.key;
    }
}

TEST_F(IniFileTest, ReadsAtMostOneCharacterLessThanTheBuffer) {
    const QString longValue(300, QLatin1Char('x'));
    const IniFile file(WriteFile("long.ini", "[s]\nk=" + longValue.toLatin1() + "\n"));
    // The default buffer holds 260 characters, one of them the terminator, which leaves 259. The
    // default value is cut in the same way, and a buffer of 4 leaves 3.
    EXPECT_EQ(file.ReadString("s", "k", kNone), QString(259, QLatin1Char('x')));
    EXPECT_EQ(file.ReadString("s", "absent", longValue), QString(259, QLatin1Char('x')));
    EXPECT_EQ(file.ReadString("s", "k", kNone, 4), "xxx");
}

TEST_F(IniFileTest, WritesCreateFileSectionAndKeyAndKeepTheRest) {
    const IniFile created(PathOf("avload.ini"));
    // WriteString returns 0 on success and otherwise the system's error number.
    ASSERT_EQ(created.WriteString("Scanner", "Model", "扫描仪 A"), 0);
    EXPECT_EQ(ContentOf(created.Path()), QString("[Scanner]\r\nModel=扫描仪 A\r\n").toUtf8());

    const IniFile existing(WriteFile("SystemLog.ini", kSystemLog));
    ASSERT_EQ(existing.WriteString("selectediswritelog", "ISWRITELOG", "0"), 0);  // replaced in place
    ASSERT_EQ(existing.WriteString("SelectedIsWriteLog", "New", "n"), 0);          // after the section's last line
    ASSERT_EQ(existing.WriteString("SelectedIsSaveImage", "IsSaveImage", "1"), 0);  // a new section at the end
    // The replaced line takes the key's spelling from the call and loses its old blanks, while the
    // section header keeps its own spelling. New goes before the blank line that separates the
    // sections, not after it. Comments, quotes and line ends stay byte for byte.
    EXPECT_EQ(ContentOf(existing.Path()),
              "; switches of the client\r\n"
              "[SelectedIsWriteLog]\r\n"
              ";IsSaveImage=1\r\n"
              "ISWRITELOG=0\r\n"
              "Quoted=\"  spaced  \"\r\n"
              "New=n\r\n"
              "\r\n"
              "[Other]\r\n"
              "IsSaveImage=7\r\n"
              "[SelectedIsSaveImage]\r\n"
              "IsSaveImage=1\r\n");
}

TEST_F(IniFileTest, WriteIntoAMissingFolderFailsWithTheSystemError) {
    const QString folder = PathOf("no-such-folder");
    const IniFile file(folder + "/avload.ini");
    // A missing file is created, as the test above shows, but a missing folder is not.
    EXPECT_EQ(file.WriteString("Scanner", "Model", "A"), ENOENT);
    EXPECT_EQ(WriteIniValue(file, "Scanner", "Model", "A", true), ENOENT);
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(IniFileTest, WriteIniValueCreatesAbsentKeysOnlyWhenAsked) {
    const IniFile file(WriteFile("avload.ini", "[Scanner]\r\nModel=old\r\n"));
    // Without leave to create, an absent key gives 1 and the file stays as it was; an existing key
    // is replaced even then.
    EXPECT_EQ(WriteIniValue(file, "Scanner", "Duplex", "1", false), 1);
    EXPECT_EQ(ContentOf(file.Path()), "[Scanner]\r\nModel=old\r\n");
    EXPECT_EQ(WriteIniValue(file, "Scanner", "Model", "new", false), 0);
    EXPECT_EQ(WriteIniValue(file, "Scanner", "Duplex", "1", true), 0);
    EXPECT_EQ(ContentOf(file.Path()), "[Scanner]\r\nModel=new\r\nDuplex=1\r\n");

    const IniFile missing(PathOf("absent.ini"));
    // A missing file counts as an absent key, and the refused write must not leave an empty file
    // behind.
    EXPECT_EQ(WriteIniValue(missing, "Scanner", "Model", "A", false), 1);
    EXPECT_FALSE(QFile::exists(missing.Path()));
}

}  // namespace
