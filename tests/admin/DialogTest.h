#pragma once

#include "AdminTest.h"

#include <CBrantwellSysDoc.h>

#include <QDialog>
#include <QTimer>

#include <functional>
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

    // Runs the action once the dialog shows; a dialog still open afterwards
    // is cancelled. Returns what DoModal returned.
    template <typename Dialog>
    static int WhileOpen(Dialog& dialog, const std::function<void()>& action) {
        bool done = false;
        QTimer::singleShot(0, &dialog, [&dialog, &action, &done] {
            action();
            done = true;
            if (dialog.isVisible()) dialog.reject();
        });
        const int result = dialog.DoModal();
        EXPECT_TRUE(done);
        return result;
    }

    std::unique_ptr<CBrantwellSysDoc> document;
};
