// The utility object's folders, files and file dialogs.
#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CRawImage.h>
#include <QtPrinters.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A failed ASSERT leaves this helper but not the test that called it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so compare the result with content that is not.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat looks at a link itself and not at its target. The mask drops the file type and keeps the
// permission bits, and a missing path gives 0.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // A null value unsets the variable. The old state is read by the initialisers, before the body
    // changes anything, and m_had is needed because qgetenv returns an empty array for an unset
    // variable and for an empty one.
    ScopedEnvironment(const char* name, const QString* value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

}  // namespace

TEST(UtilityFolders, TempFolderLiesInThePrivateRuntimeFolderElseInAPrivateFolderUnderTmp) {
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    const QString folder = CAppUtility::GetTempFolder();
    EXPECT_EQ(folder, runtime + "/VessimInvoice_SAAS/");
    EXPECT_EQ(ModeOf(folder), 0700u);

    // Without the variable the call takes its second choice, where the user's number in the name
    // keeps users apart under the common temp folder. The object lasts to the end of the test and
    // then restores the variable.
    const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
    const QString parent = QDir::tempPath() + QStringLiteral("/BrantwellSys-%1").arg(geteuid());
    EXPECT_EQ(CAppUtility::GetTempFolder(), parent + "/VessimInvoice_SAAS/");
    EXPECT_EQ(ModeOf(parent), 0700u);
    EXPECT_EQ(ModeOf(parent + "/VessimInvoice_SAAS"), 0700u);
}

TEST(UtilityFoldersDeathTest, RefusesATempFolderThatOthersCanReachAndEnds) {
    // This style runs the test program anew for the child process instead of going on from a bare
    // fork, which matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir scratch;
    const QString open = scratch.filePath("open"), owned = scratch.filePath("owned"), link = scratch.filePath("link");
    QDir().mkpath(open);
    // Set explicitly, because the mode that mkpath gives depends on the umask.
    chmod(QFile::encodeName(open).constData(), 0755);
    QDir().mkpath(owned);
    // The link's target would be accepted by itself, so that case can fail for nothing but being a
    // link.
    chmod(QFile::encodeName(owned).constData(), 0700);
    QFile::link(owned, link);
    const std::pair<QString, const char*> cases[] = {
        {open, "其他用户可以访问它"},
        {link, "它不是文件夹"},
    };
    for (const auto& [parent, reason] : cases) {
        SCOPED_TRACE(parent.toStdString());
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", &parent);
        // The block runs in a child process, of which the macro sees the exit code and the
        // standard error output. The hook therefore prints the text of the message box there, and
        // its answer keeps the box from waiting for a click.
        EXPECT_EXIT(
            {
                SetAppMessageBoxHook([](const QMessageBox& box) {
                    std::fprintf(stderr, "box: %s\n", box.text().toUtf8().constData());
                    return int(IDOK);
                });
                CAppUtility::GetTempFolder();
            },
            ::testing::ExitedWithCode(EXIT_FAILURE), std::string("box: .*") + reason);
    }
    EXPECT_FALSE(QFileInfo::exists(open + "/VessimInvoice_SAAS"));
}

// Links are removed as links. Had the delete gone through folderLink or fileLink, keep.txt in the
// outside folder would be gone or empty.
TEST(UtilityFolders, ClearingTheTempFolderRemovesItsTreeButNothingALinkPointsTo) {
    QTemporaryDir outside;
    WriteFile(outside.filePath("keep.txt"), "kept");
    // The path ends with a separator, so names can be appended directly.
    const QString temp = CAppUtility::GetTempFolder();
    QDir().mkpath(temp + "a/b/c");
    WriteFile(temp + "a/b/c/deep.txt", "x");
    WriteFile(temp + "top.txt", "x");
    QFile::link(outside.path(), temp + "a/folderLink");
    QFile::link(outside.filePath("keep.txt"), temp + "fileLink");

    CAppUtility::ClearTempFolder();
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(ReadFile(outside.filePath("keep.txt")), "kept");

    // A link named as the folder is not followed either.
    const QString link = outside.filePath("link");
    QFile::link(outside.path(), link);
    // Given a link as the top folder, the function refuses and says so with false.
    EXPECT_FALSE(CAppUtility::DeleteFolderTree(link));
    EXPECT_EQ(ReadFile(outside.filePath("keep.txt")), "kept");
}

// The name passed in makes no difference: both give the folder of the running program.
TEST(UtilityFolders, ProgramFolderIsTheExecutablesWithATrailingSeparator) {
    const QString folder = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(CAppUtility::GetModuleFolder("BrantwellSys.exe"), folder);
    EXPECT_EQ(CAppUtility::GetModuleFolder("Tandel_InvoiceManage.exe"), folder);
}

// The first request for a file copies the shipped one into the data folder. Later requests find it
// there and leave it alone, so the user's changes last.
TEST(UtilityFolders, DataFilesAreSeededFromTheProgramFolderOnce) {
    const QString dataFolder = CAppUtility::GetLocalAppDataFolder();
    EXPECT_EQ(dataFolder, QFile::decodeName(qgetenv("XDG_DATA_HOME")) + "/VessimInvoice_SAAS");
    EXPECT_TRUE(QFileInfo(dataFolder).isDir());

    // The process number makes it unlikely that an earlier run left a copy in the data folder,
    // which would keep the seeding from happening.
    const QString name = QStringLiteral("SeedTest-%1.xml").arg(getpid());
    const QString shipped = CAppUtility::GetModuleFolder("BrantwellSys.exe") + name;
    WriteFile(shipped, "<shipped/>");
    const QString path = CAppUtility::GetDataFilePath(name);
    EXPECT_EQ(path, dataFolder + "/" + name);
    EXPECT_EQ(ReadFile(path), "<shipped/>");

    WriteFile(path, "<users own/>");
    EXPECT_EQ(CAppUtility::GetDataFilePath(name), path);
    EXPECT_EQ(ReadFile(path), "<users own/>");
    QFile::remove(shipped);

    // With nothing to copy, the path is returned all the same and no file is made, so callers must
    // expect that it may not exist.
    const QString missing = CAppUtility::GetDataFilePath("NoSuchFile.xml");
    EXPECT_EQ(missing, dataFolder + "/NoSuchFile.xml");
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(UtilityFolders, SaveDialogOffersTheSpreadsheetUnderItsNameAndFolderDialogEndsWithASeparator) {
    QString chosen;
    // The hook holds chosen by reference, so each assignment below changes its next answer.
    SetAppFileDialogHook([&](const QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.nameFilters(), QStringList{"Excel Files (*.xlsx)"});
        EXPECT_TRUE(dialog.selectedFiles().value(0).endsWith(U("/发票导入模板.xlsx")));
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        return QStringList{chosen};
    });
    chosen = "/data/out/模板.xlsx";
    EXPECT_EQ(CAppUtility::ChooseExcelSavePath(U("发票导入模板"), "xlsx"), chosen);
    // An empty name plays the part of a cancelled dialog and must come back as an empty path.
    chosen.clear();
    EXPECT_EQ(CAppUtility::ChooseExcelSavePath(U("发票导入模板"), "xlsx"), "");

    SetAppFileDialogHook([&](const QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), U("选择路径"));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        return QStringList{chosen};
    });
    // The separator is added where it is missing. "/" must not become "//", and a cancelled choice
    // must stay empty, since adding a separator would turn it into the root folder.
    const std::pair<const char*, const char*> folders[] = {{"/data/out", "/data/out/"}, {"/data/out/", "/data/out/"},
                                                           {"/", "/"}, {"", ""}};
    for (const auto& [picked, result] : folders) {
        chosen = picked;
        EXPECT_EQ(CAppUtility::BrowseForFolder(), result) << picked;
    }
    // The hook refers to a local variable and must be gone before this test returns.
    SetAppFileDialogHook({});
}

TEST(UtilityFiles, TiffFilesAreResavedInPlaceAndOthersLeftAlone) {
    QTemporaryDir folder;
    CRawImage page;
    ASSERT_EQ(page.Create(40, 30, 24, 50), 1);
    // The third byte of each pixel is red. The largest value is 39 * 6 = 234, which fits into a
    // byte.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) page.m_ppRows[size_t(y)][3 * x + 2] = uint8_t(x * 6);  // red rises to the right
    const QString tiff = folder.filePath("page.tif");
    ASSERT_EQ(page.Save(tiff, 0), 1);
    // Proves that the file really starts at 50 dpi, about 1969 dots per metre, so the 300 dpi
    // found later come from the call.
    ASSERT_EQ(QImage(tiff).dotsPerMeterX(), qRound(50 / 0.0254));

    EXPECT_EQ(CAppUtility::NormalizeTiffImage(tiff), 1);
    const QImage resaved(tiff);  // Qt's own TIFF reader
    ASSERT_FALSE(resaved.isNull());
    EXPECT_EQ(resaved.dotsPerMeterX(), qRound(300 / 0.0254)) << "an implausible resolution becomes 300 dpi";
    EXPECT_EQ(resaved.size(), QSize(40, 30));
    EXPECT_EQ(qRed(resaved.pixel(39, 10)), 39 * 6);

    const QString jpeg = folder.filePath("page.jpg");
    ASSERT_EQ(page.Save(jpeg, (2 << 24) | 90), 1);
    // Saving a JPEG again would change its bytes, so equal bytes show that it was not rewritten.
    // The result is 1 here too: it does not mean that a file was saved anew.
    const QByteArray jpegBytes = ReadFile(jpeg);
    EXPECT_EQ(CAppUtility::NormalizeTiffImage(jpeg), 1);
    EXPECT_EQ(ReadFile(jpeg), jpegBytes);

    EXPECT_EQ(CAppUtility::NormalizeTiffImage(folder.filePath("missing.tif")), 0);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("missing.tif")));
}
