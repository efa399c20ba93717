// A process of its own for the protection tests: "protect FOLDER TEXT" prints
// the protected form, "unprotect FOLDER TEXT" the clear text (UTF-8).
#include <DataProtection.h>

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) return 2;
    const QString& folder = arguments[2];
    const QString& text = arguments[3];
    const QString result = arguments[1] == "protect" ? DataProtection::Protect(text, folder)
                                                      : DataProtection::Unprotect(text, folder);
    std::fputs(result.toUtf8().constData(), stdout);
    return 0;
}
