#include "RunBrantwellSys.h"

#include "CBrantwellSysApp.h"

#include <FatalSignalDump.h>
#include <ProgramFontConfig.h>
#include <QtChineseTranslations.h>

#include <QApplication>

int RunBrantwellSys(int argc, char** argv) {
    FatalSignalDump::SwitchOffCoreFiles();
    // The layout scales by the screen's dpi itself (the scale factor of the
    // utility object); Qt's own scaling would come on top of it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    UseProgramFontConfig();
    QApplication app(argc, argv);
    InstallQtChineseTranslations(app);
    CBrantwellSysApp theApp;
    return theApp.Run();
}
