#pragma once

#include <QString>

#include <QtGlobal>
#include <stop_token>

class QObject;

// The preview worker of one selection in the purchase entry view: downloads
// the invoice's picture (unscrambled, on its own connection) to the local
// path the view chose for the selection, then, unless it was asked to stop
// meanwhile, posts WM_PURCHASE_PREVIEW_READY to the view with the selection
// number and the download's result. It never waits for the view: the view
// joins its workers when it closes. Returns 0.
int PurPreviewWorkerProc(std::stop_token stop, QObject* view, quint64 selection, QString imgPath, QString localPath);
