#pragma once

#include "OrgRecords.h"

#include <QMap>
#include <QString>

#include <atomic>

// The program's shared state. All of them are defined, in their order of
// construction, in shell/Globals.cpp; objects of later layers (configuration,
// utility, service client) are declared with their classes.

extern QString g_CrashDumpPath;  // set when the crash handler is installed
extern UserInfo g_CurrentUser;   // the signed-in user
extern QString g_DeleteSmsSession;  // what the delete-permission SMS request returned
extern QString g_DeleteSmsCode;     // the code the delete-permission dialog accepted
extern int g_DeletePermissionSeconds;  // seconds the delete permission still holds
// Scanner models met in this run: 0 when added, 1 once its settings file was written.
extern QMap<QString, int> g_DetectedScanners;
// The resolution at which PDF pages are rendered and pictures fitted to paper;
// a caller may change it around a call and put it back afterwards.
extern std::atomic<double> g_RenderDpi;
