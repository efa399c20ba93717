#include "StandInOutput.h"

#include "StandInProcess.h"

#include <QFile>
#include <QFileInfo>

#include <iostream>

StandInOutput::StandInOutput(const QStringList& scripts) {
    for (const QString& script : scripts) m_files.append(StandInProcess::ErrorFile(script));
}

void StandInOutput::OnTestStart(const ::testing::TestInfo&) {
    for (const QString& file : m_files) m_sizesAtStart[file] = QFileInfo(file).size();
}

void StandInOutput::OnTestEnd(const ::testing::TestInfo& test) {
    if (!test.result()->Failed()) return;
    for (const QString& file : m_files) {
        QFile errors(file);
        if (!errors.open(QIODevice::ReadOnly) || !errors.seek(m_sizesAtStart[file])) continue;
        const QByteArray written = errors.readAll();
        if (written.isEmpty()) continue;
        std::cerr << "--- " << QFileInfo(file).fileName().toStdString() << " during the test ---\n"
                  << written.toStdString() << "--- end of " << QFileInfo(file).fileName().toStdString() << " ---\n";
    }
}
