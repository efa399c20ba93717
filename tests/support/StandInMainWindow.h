#pragma once

#include <QCloseEvent>
#include <QWidget>

// A main window that counts how often it was asked to close, for the forced
// sign-out, which closes the program's main window.
class StandInMainWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->accept();
    }
};
