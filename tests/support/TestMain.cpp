// The main of every test executable: a scratch environment, a QApplication
// (widgets run offscreen) with Qt's Chinese texts, as the program has them,
// and GoogleTest.
#include "DevService.h"
#include "ScratchEnvironment.h"
#include "StandInOutput.h"
#include "UpdateService.h"

#include <ProgramFontConfig.h>
#include <QtChineseTranslations.h>

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ScratchEnvironment::Prepare();
    UseProgramFontConfig();
    QApplication app(argc, argv);
    InstallQtChineseTranslations(app);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new DevServiceEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new StandInOutput({DevService::Script(), UpdateService::Script()}));
    const int result = RUN_ALL_TESTS();
    QDir(ScratchEnvironment::Root()).removeRecursively();
    return result;
}
