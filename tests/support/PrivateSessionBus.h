#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own in a scratch folder, with a secret
// service on it: a real gnome-keyring, or one that takes the name and never
// answers, as a keyring waiting behind a prompt nobody sees. Everything
// started ends with the object. Each Start returns empty when the service is
// on the bus, else why not, so that a test can skip where D-Bus is missing.
class PrivateSessionBus {
public:
    ~PrivateSessionBus();

    QString StartKeyring();
    QString StartSilentSecretService();

    // The system environment pointed at this bus and the scratch folder.
    QProcessEnvironment Environment() const;

private:
    QString StartBus();

    QTemporaryDir m_folder;
    QProcess m_bus;
    QProcess m_secretService;
    QString m_address;
};
