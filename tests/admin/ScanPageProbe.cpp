// A process of its own for the scanner settings tests: scans one page of the
// named device into the file, as the program's scans start a session.
#include <ScanKit.h>

#include <QApplication>
#include <QFile>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    if (SK_TwainScanStart(nullptr) != SK_SUCCESS || SK_SelectSourceEx(nullptr, argv[1]) != SK_SUCCESS) return 3;
    const int result = SK_TwainScanImage(argv[2]);
    SK_TwainScanEnd();
    return result == SK_SUCCESS ? 0 : 4;
}
