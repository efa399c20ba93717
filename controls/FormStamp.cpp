#include "FormStamp.h"

#include "CStampOverlay.h"

#include <CAppUtility.h>

#include <QWidget>

QString FormStampPicture(int reimbursementState) {
    static const char* const kPictures[] = {"ReimCheckNoSubmit.png", "ReimCheckWait.png", "ReimCheckError.png",
                                            "ReimCheckSuccess.png"};
    if (reimbursementState < 1 || reimbursementState > 4) return {};
    return CAppUtility::GetModuleFolder(QStringLiteral("Tandel_InvoiceManage.exe")) +
           QStringLiteral("Images/MyReimburse/") + QLatin1String(kPictures[reimbursementState - 1]);
}

void ShowFormStamp(CStampOverlay& overlay, const QWidget* strip, int reimbursementState) {
    const QRect client(strip->mapToGlobal(QPoint(0, 0)), strip->size());
    const int H = GetScreenHeight();
    const int x = static_cast<int>(client.left() + 0.65 * client.width());
    const int y = static_cast<int>(client.top() - 0.03 * H);
    const int side = static_cast<int>(0.12 * H);
    overlay.ShowAt(QRect(x, y, side, side), FormStampPicture(reimbursementState));
}
