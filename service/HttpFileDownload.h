#pragma once

#include "HttpTransfer.h"

#include <QString>

#include <functional>

struct FileDownloadResult {
    HttpTransferResult transfer;
    bool written = false;  // the file was created
    qint64 bytesWritten = 0;
    bool stopped = false;  // ended early because the stop test said so, or a write failed
};

// Streams the body of a 200 reply into the file at the path: an old file of
// that name is deleted and the new one created when the first byte arrives,
// or at the end for an empty body when createWhenEmpty is set. Any other
// status writes nothing. The stop test is asked after every piece written.
// A scrambled body (a stored picture) is written unscrambled when asked.
FileDownloadResult DownloadToFile(const HttpTransferRequest& request, const QString& path, bool createWhenEmpty,
                                  const std::function<bool()>& stopRequested = {}, bool unscramble = false);
