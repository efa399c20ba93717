#pragma once

#include <QString>

class QWidget;

// The balloon a Windows number edit shows at a refused key: a bubble pointing
// at the edit, over the edit's window, that goes away by itself after two
// seconds. One balloon per window; a new refusal moves and restarts it.
class CEditBalloonTip {
public:
    static constexpr int kShownMilliseconds = 2000;
    static const QString kDigitsOnlyText;
    static const QString kObjectName;

    static void Show(QWidget* edit, const QString& text);
    // The balloon of the edit's window while it shows, else null.
    static QWidget* Shown(const QWidget* edit);
};
