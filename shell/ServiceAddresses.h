#pragma once

#include <QString>

// Where the program finds the hosted service and the update service. The file
// ServiceAddress.ini beside the program ships both addresses; the environment
// variables BW_SERVICE_ROOT and BW_UPDATE_SERVICE, when set, take precedence
// (the tests and the demo point them at the local stand-ins).
struct ServiceAddresses {
    QString serviceRoot;    // ends in "/"; every service path is appended to it
    QString updateService;  // scheme, host and port, without a trailing "/"
};

ServiceAddresses LoadServiceAddresses(const QString& programFolder);
