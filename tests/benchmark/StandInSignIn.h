#pragma once

// How a benchmark that talks to the stand-in service starts: the stand-in
// reset to its demo data and the demo administrator signed in.
#include <CServiceClient.h>
#include <DevService.h>
#include <Globals.h>
#include <NetworkState.h>
#include <ServiceRoot.h>

inline bool SignInToStandIn() {
    DevService::Instance().Reset();
    SetServiceRoot(DevService::Instance().RootUrl());
    NetworkState::ForceOffline(false);
    QString message;
    return g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message) == 0;
}
