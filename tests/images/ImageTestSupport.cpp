/*
 * Starts a program, waits at most 30 seconds and decodes its output as UTF-8; a timeout or
 * non-zero exit code fails the test without ending it.
 */
#include "ImageTestSupport.h"

#include <QProcess>

QString ImageTest::Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
