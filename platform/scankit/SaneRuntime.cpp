/*
 * Counts SANE's users, so that sane_init runs for the first and sane_exit after the last. The
 * count is guarded only by the mutex handed out here, which callers must hold.
 */
#include "SaneRuntime.h"

#include <sane/sane.h>

namespace {

int g_users = 0;

}  // namespace

namespace SaneRuntime {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

bool Acquire() {
    if (g_users == 0) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
    }
    // A failed start is not counted, so it needs no Release.
    ++g_users;
    return true;
}

void Release() {
    if (g_users > 0 && --g_users == 0) sane_exit();
}

bool ListDevices(std::vector<SaneDeviceEntry>& devices) {
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr) return false;
    devices.clear();
    for (const SANE_Device** device = list; *device != nullptr; ++device) {
        const SANE_Device& entry = **device;
        // The strings are copied because sane_exit invalidates SANE's own list.
        devices.push_back({QByteArray(entry.name),
                           QString::fromUtf8(entry.vendor) + ' ' + QString::fromUtf8(entry.model),
                           QString::fromUtf8(entry.type)});
    }
    return true;
}

}  // namespace SaneRuntime
