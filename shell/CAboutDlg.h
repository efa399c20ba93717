#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the product name and the client version, and a button
// that offers the newer version when the update service has one.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_STATIC_PRODUCT = 1893,
        IDC_STATIC_VERSION = 1528,
        IDC_BTN_UPDATE = 1,
        IDC_BTN_EXIT = 1387,
    };

    explicit CAboutDlg(QWidget* parent = nullptr);

    static bool IsUpdateAvailable();

private slots:
    void OnCheckUpdate();

private:
    void OnInitDialog();

    QLabel* m_staticVersion = nullptr;
    QPushButton* m_btnUpdate = nullptr;
};
