/*
 * Creates one scratch folder and points the process's environment into it, so child processes
 * inherit the same places. Prepare must run before Qt or other code reads these variables; Root is
 * empty until then.
 */
#include "ScratchEnvironment.h"

#include <QDir>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_root;

std::string MakeFolder(const std::string& path) {
    QDir().mkpath(QString::fromStdString(path));
    return path;
}

}  // namespace

namespace ScratchEnvironment {

void Prepare() {
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                          "/bw-test-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so pattern then holds the real name. If it
    // fails, the process id makes the name.
    g_root = mkdtemp(pattern.data()) ? pattern : std::string("/tmp/bw-test-") + std::to_string(getpid());
    const std::string runtime = MakeFolder(g_root + "/runtime");
    chmod(runtime.c_str(), 0700);
    setenv("HOME", MakeFolder(g_root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", MakeFolder(g_root + "/home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", MakeFolder(g_root + "/home/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", MakeFolder(g_root + "/home/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TMPDIR", MakeFolder(g_root + "/tmp").c_str(), 1);
    setenv("BW_COMMON_DATA_DIR", MakeFolder(g_root + "/common").c_str(), 1);
    // The final 0 keeps a platform that is already set, so a caller can choose another one; the
    // other variables are overwritten.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No test reaches the desktop's session bus and its secret store; a test
    // that needs one starts a bus of its own.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + g_root + "/no-session-bus").c_str(), 1);
}

QString Root() { return QString::fromStdString(g_root); }

}  // namespace ScratchEnvironment
