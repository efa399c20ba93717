/*
 * Runs one picture download for a selection and has RemotePicture report it to the view, tagged
 * with the selection number.
 */
#include "PurPreviewWorkerProc.h"

#include "CViewBillInputPurchase.h"

#include <RemotePicture.h>

int PurPreviewWorkerProc(std::stop_token stop, QObject* view, quint64 selection, QString imgPath, QString localPath) {
    RemotePicture::DownloadAndReport(stop, view, CViewBillInputPurchase::WM_PURCHASE_PREVIEW_READY, selection,
                                     RemotePicture::DownloadOf(imgPath, localPath));
    return 0;
}
