#include "PurPreviewWorkerProc.h"

#include "CViewBillInputPurchase.h"

#include <CServiceClient.h>
#include <PostedMessage.h>
#include <RemotePicture.h>

int PurPreviewWorkerProc(std::stop_token stop, QObject* view, quint64 selection, QString imgPath, QString localPath) {
    const RemotePicture::Download download = RemotePicture::DownloadOf(imgPath, localPath);
    const int result = g_ServiceClient.DownloadImg(download.localPath, download.remoteName, true);
    if (!stop.stop_requested())
        PostAppMessage(view, CViewBillInputPurchase::WM_PURCHASE_PREVIEW_READY, selection, result);
    return 0;
}
