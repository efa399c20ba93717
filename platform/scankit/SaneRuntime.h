#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>
#include <vector>

// One attached SANE device as the device list reports it.
struct SaneDeviceEntry {
    QByteArray name;      // SANE's name of the device, to open it by
    QString description;  // vendor and model, e.g. "Noname frontend-tester"
    QString type;         // e.g. "flatbed scanner", "sheetfed scanner"
};

// SANE for the whole process: initialised while anyone uses it and ended
// after the last user, every SANE call made under its one lock (backends are
// not written for calls from several threads at once).
namespace SaneRuntime {

std::mutex& Lock();
// With the lock held: starts SANE for the first user; false when it cannot start.
bool Acquire();
// With the lock held: ends SANE after the last user.
void Release();
// With the lock held and SANE acquired: the attached devices in SANE's order;
// false when SANE gives no list.
bool ListDevices(std::vector<SaneDeviceEntry>& devices);

}  // namespace SaneRuntime
