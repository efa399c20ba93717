// A process of its own for the settings tests: loads the remembered sign-in
// data and prints user name, password and "mobile=key" lines (UTF-8).
#include <CAppConfig.h>

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_AppConfig.LoadLoginInfo();
    QString text = g_AppConfig.LoginInfo.UserName + '\n' + g_AppConfig.LoginInfo.PassWord + '\n';
    for (const LoginKey& key : g_AppConfig.LoginInfo.LoginKeys) text += key.Mobile + '=' + key.Key + '\n';
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}
