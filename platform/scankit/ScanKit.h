#pragma once

class QWidget;

// The scanning library: one scanning session for the whole process on an
// attached SANE device. The calls may come from any thread (scan workers);
// they are made one at a time inside the library, and ending the session
// while a worker scans is safe: the worker's page is stopped and its later
// calls fail. Product names are in code page 936 (the program's ANSI code
// page); file paths are the system's own file names (UTF-8).

// Results of the calls that report one.
enum : int {
    SK_SUCCESS = 0,
    SK_FAILURE = 1,    // no session or device, refused by the device, page not written
    SK_CANCELLED = 2,  // the user closed the device's dialog without going on
};

// Parameters of SK_SetScanParam. They take effect when the next page starts;
// selecting a source clears what was queued before.
enum : int {
    SK_PARAM_RESOLUTION = 1,       // dots per inch, across and down
    SK_PARAM_PIXEL_FLAVOR = 5,     // 0: a zero sample is black; 1: a zero sample is white
    SK_PARAM_DUPLEX = 6,           // 0 one side, otherwise both, where the feeder can
    SK_PARAM_DISCARD_BLANK = 10,   // -2 keeps blank pages (the device's behaviour here)
    SK_PARAM_FILTER_COLOR = 15,    // colour dropped in grey scans: 0 red, 1 green, 2 blue, 3 none
};

// Opens the session (again: nothing happens); the owner parents its dialogs.
int SK_TwainScanStart(QWidget* pOwner);
// Selects the device described (vendor and model) by the product name, on its
// document feeder where it has one.
int SK_SelectSourceEx(QWidget* pOwner, const char* szProductName);
int SK_SetScanParam(int nParam, int nValue);
// Non-zero: the device's settings dialog is shown before each scan that does
// not follow on from a page of the same feeder run.
int SK_SetShowTwainUI(int bShow);
// Scans one page into the file; its extension picks the format (jpg, tif, bmp,
// gif). SK_SUCCESS only when the file was written.
int SK_TwainScanImage(const char* szFilePath);
// 1 while the feeder holds a further page (it is started ahead), else 0; 0
// after each page of a flatbed.
int SK_IsHavePaper();
void SK_TwainScanEnd();
// The selected device's serial number: empty where the device reports none,
// null without a selected device. Valid until the next call.
const char* SK_GetSerialNumber();
// Opens the selected device's settings dialog (modal, on the user-interface
// thread); what is set there is kept for the device.
int SK_SetTwainUIINFO();
