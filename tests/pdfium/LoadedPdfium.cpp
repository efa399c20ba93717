/*
 * Opens the library and resolves its entry points on construction, and closes it on destruction.
 */
#include "LoadedPdfium.h"

#include <QFile>

#include <dlfcn.h>

LoadedPdfium::LoadedPdfium(const QString& libraryPath)
    : m_library(dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL)) {
    m_complete = m_api.Resolve(m_library);
}

LoadedPdfium::~LoadedPdfium() {
    if (m_library) dlclose(m_library);
}
