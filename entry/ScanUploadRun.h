#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <stop_token>

// What a window that scans invoices gives its scan worker: its marks, its
// list's polling and the upload of one page to its own service route.
struct ScanUploadTarget {
    std::atomic<int>& connectionOpened;  // the window's scanner connection is open
    std::atomic<int>& runningInputs;     // the window's count of running input workers
    std::atomic<int>& scanning;          // a scan worker of the window runs
    // Starts (or restarts) the window's list polling; any thread.
    std::function<void()> startPolling;
    // Uploads the page file under its input time; true once the service took it.
    std::function<bool(const QString& path, const QString& inputTime)> uploadPage;
};

// One scan worker's run, on the worker's thread: opens the scanner
// connection, then scans page after page while the feeder has paper and the
// window does not ask the worker to stop, uploading each page right after it
// was scanned. The first page's accepted upload starts the polling, so the
// list follows the run from its start. A page file leaves the temporary
// folder after its upload unless IsSaveImage is on; a page whose upload
// failed moves into "FailedScans" and is named in the closing message. The
// messages are queued to the user-interface thread, never waited for, so
// that a closing window can wait for the worker. At the end the polling
// starts once more, the worker leaves the running count and the scanning
// mark is cleared.
void RunScanUploads(const std::stop_token& stop, const QString& model, const ScanUploadTarget& target);

// Takes one from a count of running workers without ever going below 0;
// the count before.
int LeaveRunningCount(std::atomic<int>& count);
