#pragma once

#include <QString>

#include <atomic>

class QWidget;

// A scan button's first step, on the user-interface thread: finds an
// attached scanner of a supported model and gives its model. Without one the
// window's connection mark is cleared, the scanning session ended and the
// user told (a run still going on loses its connection: its later scanner
// calls fail and it ends); false then.
bool FindScannerOrEndSession(QWidget* owner, std::atomic<int>& opened, QString& model);

// The scanner connection of a window that scans (a worker's step, off the
// user-interface thread): the window's first run opens the connection and
// reports the scanner's model and serial number to the service; later runs
// only select the scanner again. Either way the scan settings are applied.
// `opened` is the window's mark, set once the connection is open.
void OpenScannerConnection(std::atomic<int>& opened, const QString& model);

// Scans the next page into the temporary folder under the current time to
// the millisecond and the extension, and pauses briefly before the caller
// uploads it; the page's path, or empty when the scanner wrote no page.
// With inputTime, the time the page was named, "yyyy-MM-dd hh:mm:ss.zzz".
QString ScanNextPage(const QString& extension, QString* inputTime = nullptr);
