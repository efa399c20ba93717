#pragma once

#include <QString>

// The service's base address, an http address ending in "/"; every service
// path is appended to it unchanged. Empty until start-up sets it. Safe to read
// from any thread.
QString GetServiceRoot();
void SetServiceRoot(const QString& root);

// The update service's address: scheme, host and port ("http://host:port"),
// to which the update paths are appended. Empty until start-up sets it. Safe
// to read from any thread.
QString GetUpdateServiceAddress();
void SetUpdateServiceAddress(const QString& address);
