// The global objects of the program, defined in the order in which they must
// be constructed (and, reversed, destroyed). C++ orders construction only
// within one file, so every global belongs here. The application object
// (CBrantwellSysApp) needs the QApplication and so lives in main(), after
// these.
#include <Base64.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>

#include "ShellGlobals.h"

#include <atomic>

const char g_Base64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
QString g_CrashDumpPath;
CAppConfig g_AppConfig;
int g_CurrentWorkArea = 5;
int g_PushDataAsynchronousCount = 10;
CAppUtility g_AppUtility;
CServiceClient g_ServiceClient;
std::atomic<bool> g_LogoutNoticeShown{false};
UserInfo g_CurrentUser;
QString g_DeleteSmsSession;
QString g_DeleteSmsCode;
int g_DeletePermissionSeconds = 0;
QMap<QString, int> g_DetectedScanners;
std::atomic<double> g_RenderDpi{300.0};
std::unique_ptr<QLockFile> g_InstanceMutex;
bool g_RestartRequested = false;
std::atomic<int> g_ScanBusy{0};
