/*
 * Finds the program's directory through /proc/self/exe, so the working directory does not matter,
 * and replaces any FONTCONFIG_FILE already set.
 */
#include "ProgramFontConfig.h"

#include <QByteArray>
#include <QFileInfo>

void UseProgramFontConfig() {
    const QFileInfo program(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    const QString file = program.absolutePath() + QStringLiteral("/fonts.conf");
    if (QFileInfo::exists(file)) qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
}
