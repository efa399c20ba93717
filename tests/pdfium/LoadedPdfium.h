#pragma once

#include <PdfiumEntryPoints.h>

#include <QString>

// libpdfium.so opened by its full path, as the program opens it on each
// render, with its entry points looked up.
class LoadedPdfium {
public:
    explicit LoadedPdfium(const QString& libraryPath);
    ~LoadedPdfium();
    LoadedPdfium(const LoadedPdfium&) = delete;
    LoadedPdfium& operator=(const LoadedPdfium&) = delete;

    bool IsComplete() const { return m_complete; }
    const PdfiumEntryPoints& Api() const { return m_api; }

private:
    void* m_library = nullptr;
    PdfiumEntryPoints m_api;
    bool m_complete = false;
};
