#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// SANE's test backend as a scanner for tests: a configuration folder of the
// process's own, named by SANE_CONFIG_DIR, holding a dll.conf that loads only
// the test backend and a test.conf with the test's settings. Its document
// feeder holds ten pages.
namespace SaneTestDevice {

// How the backend describes its devices (vendor and model).
inline constexpr char kName[] = "Noname frontend-tester";

using Settings = std::map<QByteArray, QByteArray>;

// Small grey-scale pages of solid black, so that ten of them scan in
// moments: 20 mm square at 75 dpi.
const Settings& SmallPages();

// SANE reads SANE_CONFIG_DIR once per process, so every test of the process
// shares this folder; it is removed when the process ends.
QString ConfigFolder();
// Writes dll.conf and test.conf; they take effect when the next scanning
// session starts. False when a file could not be written.
bool Configure(const Settings& settings);
// Lets the program's scanner detection accept the test device as a
// supported model (the setting BW_EXTRA_SCANNER_MODELS).
void Admit();
void Withdraw();

}  // namespace SaneTestDevice
