#pragma once

#include <QString>

// What stands in for the system's Internet-connection state: Linux has no such
// query, so the machine counts as connected while a network interface other
// than loopback is up.
namespace NetworkState {

bool HasExternalInterfaceUp();

// True for an address whose host is this machine: "localhost", 127.0.0.0/8
// or ::1.
bool IsLoopbackUrl(const QString& url);

// For tests: while forced, the machine counts as offline.
void ForceOffline(bool offline);
bool IsForcedOffline();

}  // namespace NetworkState
