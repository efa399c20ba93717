/*
 * Maps a form state to the path of its stamp picture, without checking that the file exists.
 */
#include "FormStamp.h"

#include <CAppUtility.h>

QString FormStampPicture(int reimbursementState) {
    static const char* const kPictures[] = {"ReimCheckNoSubmit.png", "ReimCheckWait.png", "ReimCheckError.png",
                                            "ReimCheckSuccess.png"};
    // Guards the index below: states count from 1, the array from 0.
    if (reimbursementState < 1 || reimbursementState > 4) return {};
    return CAppUtility::GetModuleFolder(QStringLiteral("Tandel_InvoiceManage.exe")) +
           QStringLiteral("Images/MyReimburse/") + QLatin1String(kPictures[reimbursementState - 1]);
}

