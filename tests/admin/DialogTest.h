#pragma once

#include "AdminTest.h"

#include <CBrantwellSysDoc.h>
#include <WhileOpen.h>

#include <QDialog>

#include <memory>

// Signed in with the organisation's reference data loaded as start-up loads
// it; a dialog is driven from within its own event loop.
class DialogTest : public AdminTest {
protected:
    void TearDown() override {
        document.reset();
        AdminTest::TearDown();
    }

    void SignInWithData(const DemoUser& user) {
        SignIn(user);
        g_AppConfig.Departments.clear();  // the load appends one list per company
        document = std::make_unique<CBrantwellSysDoc>();
    }

    std::unique_ptr<CBrantwellSysDoc> document;
};
