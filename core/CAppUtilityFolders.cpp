// Folders, files and the file dialogs of the utility object.
#include "CAppUtility.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CRawImage.h>
#include <PostedMessage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by the temporary folder and the local data folder, which differ in their parents.
const QString kFolderName = QStringLiteral("VessimInvoice_SAAS");

// Gives the path in the file system's encoding for the POSIX calls. The bytes live until the end
// of the calling expression, so constData() may be passed on but not kept.
QByteArray NativePath(const QString& path) { return QFile::encodeName(path); }

// Empty when the folder is a real folder (not a link) of this user that no
// one else can enter; otherwise why not.
QString WhyNotPrivate(const QString& folder) {
    struct stat info {};
    // lstat looks at the link itself and not at its target, so a link to a proper folder fails the
    // folder test below.
    if (lstat(NativePath(folder).constData(), &info) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("它不是文件夹");
    if (info.st_uid != geteuid()) return QStringLiteral("它不属于当前用户");
    // Any permission bit for group or others is enough to refuse: 0700 passes, 0750 does not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return QStringLiteral("其他用户可以访问它");
    return {};
}

// Temporary files must not be readable by others nor reachable through a
// link someone else planted, so an unsafe folder ends the program.
[[noreturn]] void RefuseTempFolder(const QString& folder, const QString& reason) {
    const QString text = QStringLiteral("临时文件夹 %1 不安全(%2),程序将退出。").arg(folder, reason);
    // Written before the message box, so the reason is on record even if no box can be shown.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    RunOnUiThread([&] { return AppMessageBox(nullptr, text, MB_OK | MB_ICONERROR); });
    // Other threads may still run, so no exit handlers.
    std::_Exit(EXIT_FAILURE);
}

// The user's runtime folder, else a folder of the user's own under the
// system temporary path.
QString PrivateParentFolder() {
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) return runtime;
    const QString parent = QDir::tempPath() + QStringLiteral("/BrantwellSys-%1").arg(geteuid());
    // The result is not checked because the folder normally exists already; GetTempFolder judges
    // whatever is there afterwards.
    mkdir(NativePath(parent).constData(), 0700);
    return parent;
}

// A folder's entries go first, then the folder; links are removed as links.
bool RemoveTreeAt(int parentFd, const char* name) {
    // With O_NOFOLLOW a link in place of the folder makes the open fail. Working from descriptors
    // keeps the deletion inside the opened folder even if a path above it is renamed meanwhile.
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        // fdopendir takes over the descriptor when it succeeds, and closedir then closes it; after
        // a failure it must be closed here.
        close(fd);
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        // Following these two entries would lead back into the same folder or up into its parent.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat info {};
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode))
            RemoveTreeAt(fd, entry->d_name);
        else
            unlinkat(fd, entry->d_name, 0);
    }
    closedir(dir);
    // This call removes an empty folder only, so an entry that could not be deleted shows up here
    // as false; that is why the results inside the loop are not collected.
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

QString WithTrailingSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool IsTiffSignature(const QByteArray& head) {
    // The lengths are given because two signatures contain a zero byte, at which a plain C string
    // would end. Fewer than four bytes match none of them.
    return head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4) || head == QByteArray("IIN1", 4);
}

}  // namespace

QString CAppUtility::GetTempFolder() {
    const QString parent = PrivateParentFolder();
    // The parent is checked before anything is created in it: whoever can write to the parent
    // could exchange the folder below it.
    if (const QString reason = WhyNotPrivate(parent); !reason.isEmpty()) RefuseTempFolder(parent, reason);
    const QString folder = parent + QLatin1Char('/') + kFolderName;
    mkdir(NativePath(folder).constData(), 0700);
    if (const QString reason = WhyNotPrivate(folder); !reason.isEmpty()) RefuseTempFolder(folder, reason);
    return folder + QLatin1Char('/');
}

// The result has no trailing separator, unlike that of GetTempFolder.
QString CAppUtility::GetLocalAppDataFolder() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + kFolderName;
    QDir().mkpath(folder);
    return folder;
}

QString CAppUtility::GetModuleFolder(const QString&) {
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Keeps the last slash, so file names can be appended directly: "/opt/app/run" gives
    // "/opt/app/".
    return executable.left(executable.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CAppUtility::GetDataFilePath(const QString& fileName) {
    const QString dataPath = GetLocalAppDataFolder() + QLatin1Char('/') + fileName;
    // The file shipped beside the program serves as the first version; an existing file in the
    // data folder is not overwritten. The path is returned even when the copy fails.
    if (!QFileInfo::exists(dataPath)) QFile::copy(GetModuleFolder(QStringLiteral("BrantwellSys.exe")) + fileName, dataPath);
    return dataPath;
}

void CAppUtility::ClearTempFolder() {
    const QString folder = GetTempFolder();
    // The folder itself goes as well; the next GetTempFolder creates it again.
    if (QFileInfo::exists(folder)) DeleteFolderTree(folder);
}

bool CAppUtility::DeleteFolderTree(const QString& folder) {
    // Drops a trailing slash, which would otherwise leave an empty last name: "/a/b/" becomes
    // parent "/a" and name "b".
    QString path = QDir::cleanPath(folder);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A bare name is looked up in the current directory, and "/b" in the root.
    const QString parent = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    const int parentFd = open(NativePath(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return false;
    const bool removed = RemoveTreeAt(parentFd, NativePath(path.mid(slash + 1)).constData());
    close(parentFd);
    return removed;
}

QString CAppUtility::ChooseExcelSavePath(const QString& fileName, const QString& extension) {
    return AppSaveFileDialog(fileName + QLatin1Char('.') + extension, QStringList{QStringLiteral("Excel Files (*.xlsx)")});
}

QString CAppUtility::BrowseForFolder() {
    const QString folder = AppFolderDialog(QStringLiteral("选择路径"));
    // An empty answer is passed on as it is; with a separator added it would become "/", the root
    // folder.
    return folder.isEmpty() ? folder : WithTrailingSeparator(folder);
}

int CAppUtility::NormalizeTiffImage(const QString& path) {
    QFile file(path);
    // Opened for writing too, though only four bytes are read, because a TIFF is saved back to the
    // same path below. This open is the one case that returns 0; a file that is no TIFF returns 1
    // unchanged.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return 0;
    const QByteArray head = file.read(4);
    // Closed before CRawImage loads and rewrites the file under the same path.
    file.close();
    if (IsTiffSignature(head)) {
        CRawImage image;
        image.Load(path);
        image.Save(path, 3);
        image.Free();
    }
    return 1;
}
