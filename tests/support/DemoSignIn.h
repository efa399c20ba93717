#pragma once

#include "DevService.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <NetworkState.h>
#include <ServiceRoot.h>

#include <QFile>

#include <gtest/gtest.h>

// How a view's test starts: the stand-in reset to its demo data, the user's
// column files gone, and the demo administrator (uid 1001) signed in.
inline void SignInDemoAdministrator() {
    DevService::Instance().Reset();
    SetServiceRoot(DevService::Instance().RootUrl());
    NetworkState::ForceOffline(false);
    QFile::remove(CAppUtility::GetLocalAppDataFolder() + "/TitleField.xml");
    QFile::remove(CAppUtility::GetLocalAppDataFolder() + "/CustomTitleField.xml");
    g_AppConfig.AccessToken.Set({});
    g_CurrentUser = UserInfo();
    QString message;
    ASSERT_EQ(g_ServiceClient.Login("13800000001", "demo123", g_CurrentUser, 1, message), 0) << message.toStdString();
}
