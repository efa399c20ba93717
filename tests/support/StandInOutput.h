#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

// Shows, after a failed test, what the stand-ins wrote to their standard
// error while it ran (a stand-in's traceback explains many a failed call).
class StandInOutput : public ::testing::EmptyTestEventListener {
public:
    explicit StandInOutput(const QStringList& scripts);

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    QStringList m_files;
    std::map<QString, qint64> m_sizesAtStart;
};
