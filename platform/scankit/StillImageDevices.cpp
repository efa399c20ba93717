/*
 * Lists the attached devices' descriptions; no value means SANE failed, an empty list that it
 * reported none.
 */
#include "StillImageDevices.h"

#include "SaneRuntime.h"

std::optional<QStringList> StillImageDeviceDescriptions() {
    std::lock_guard lock(SaneRuntime::Lock());
    if (!SaneRuntime::Acquire()) return std::nullopt;
    std::vector<SaneDeviceEntry> devices;
    const bool listed = SaneRuntime::ListDevices(devices);
    // Released before the check, so a failed listing gives up SANE too.
    SaneRuntime::Release();
    if (!listed) return std::nullopt;
    QStringList descriptions;
    for (const SaneDeviceEntry& device : devices) descriptions.append(device.description);
    return descriptions;
}
