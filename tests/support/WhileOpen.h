#pragma once

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs the action once the modal dialog shows, from within its own event
// loop; a dialog still open afterwards is cancelled. Returns what the
// dialog's DoModal returned.
template <typename Dialog>
int WhileOpen(Dialog& dialog, const std::function<void()>& action) {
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
