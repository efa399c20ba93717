#pragma once

#include <QStringList>

#include <optional>

// The descriptions ("vendor model") of the attached scanning devices in the
// system's order, or nothing when the device list cannot be had. Safe while a
// scanning session is open: it waits for the session's current call.
std::optional<QStringList> StillImageDeviceDescriptions();
