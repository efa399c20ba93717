/*
 * Builds picture paths from the program folder, or from the test folder while one is set, and
 * loads pictures through them.
 */
#include "InvoicePictures.h"

#include <CAppUtility.h>

#include <mutex>

namespace {

std::mutex g_folderMutex;
QString g_testFolder;

QString ProgramFolder() {
    {
        // The lock covers only the look at the test folder; the module folder is found without
        // holding it.
        const std::lock_guard lock(g_folderMutex);
        if (!g_testFolder.isEmpty()) return g_testFolder;
    }
    return CAppUtility::GetModuleFolder(QStringLiteral("Tandel_InvoiceManage.exe"));
}

}  // namespace

QString InvoicePicturePath(const QString& relativePath) { return ProgramFolder() + relativePath; }

bool LoadInvoicePicture(CImage& picture, const QString& relativePath) {
    return picture.Load(InvoicePicturePath(relativePath));
}

void SetInvoicePictureFolderForTest(const QString& folder) {
    const std::lock_guard lock(g_folderMutex);
    g_testFolder = folder;
}
