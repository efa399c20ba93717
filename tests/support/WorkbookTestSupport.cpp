/*
 * Runs the Python scripts of tests/workbook so that workbooks can be made and read by code other
 * than the classes under test. Arguments go over the command line, rows as compact JSON, and
 * results come back as JSON on the script's output. A failing script is recorded as a test failure
 * without throwing.
 */
#include "WorkbookTestSupport.h"

#include "ChildProcess.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QString Script(const QString& name) {
    return QString::fromLocal8Bit(qgetenv("BW_SOURCE_DIR")) + "/tests/workbook/" + name;
}

// Runs a script with Debian's interpreter, which sees Debian's openpyxl and xlrd.
QByteArray RunPython(const QString& script, const QStringList& arguments) {
    const QByteArray python = qgetenv("BW_PYTHON");
    ChildProcess process(python.isEmpty() ? QStringLiteral("/usr/bin/python3") : QString::fromLocal8Bit(python),
                         QStringList{Script(script)} + arguments);
    QByteArray output;
    // Two minutes at most. On failure the caller gets empty bytes, which parse to an empty JSON
    // object, so its own comparisons go on with missing values.
    if (!process.Finish(120000, output)) {
        ADD_FAILURE() << script.toStdString() << " failed (its error output is above)";
        return {};
    }
    return output;
}

}  // namespace

namespace WorkbookTestSupport {

QString ScratchFile(const QString& name) {
    return QDir::temp().filePath(name);
}

QJsonObject ReadIndependently(const QString& path) {
    return QJsonDocument::fromJson(RunPython(QStringLiteral("read_workbook.py"), {path})).object();
}

QJsonObject ReadShapeIndependently(const QString& path) {
    return QJsonDocument::fromJson(RunPython(QStringLiteral("read_workbook.py"), {path, QStringLiteral("--shape")}))
        .object();
}

QString MakeFixture(const QString& kind, const QString& name) {
    const QString path = ScratchFile(name);
    RunPython(QStringLiteral("make_workbook.py"), {kind, path});
    // The path comes back even when the script failed; loading it is then left to the caller's
    // checks.
    return path;
}

void WriteIndependently(const QString& path, const QString& sheet, const QJsonArray& rows) {
    RunPython(QStringLiteral("write_workbook.py"),
              {path, sheet, QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
}

}  // namespace WorkbookTestSupport
