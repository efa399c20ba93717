#pragma once

#include "ScanOption.h"

#include <QDialog>

#include <vector>

class QWidget;

// The settings dialog of a scanning device: every option the device lets a
// user set, by group, each editor named after its option. It shows copies
// and touches no device; the caller applies what was changed.
class CScanOptionsDialog : public QDialog {
    Q_OBJECT

public:
    CScanOptionsDialog(const QString& deviceName, const std::vector<ScanOption>& options, QWidget* parent = nullptr);

    // The options whose editors differ from what they first showed, with the
    // values they show now, in the device's order.
    std::vector<ScanOptionValue> ChangedValues() const;

private:
    struct Editor {
        QByteArray name;
        QWidget* widget = nullptr;
        QVariant shown;  // what the editor showed at the start
    };

    static QWidget* CreateEditor(const ScanOption& option);
    static QVariant ValueOf(const QWidget* widget);

    std::vector<Editor> m_editors;
};
