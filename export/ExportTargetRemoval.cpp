/*
 * Deletes export targets through one replaceable function kept in a static; while it is empty,
 * QFile::remove does the work.
 */
#include "ExportTargetRemoval.h"

#include <QFile>

namespace {

std::function<bool(const QString&)>& Remover() {
    static std::function<bool(const QString&)> remover;
    return remover;
}

}  // namespace

bool RemoveExportTarget(const QString& path) {
    if (Remover()) return Remover()(path);
    return QFile::remove(path);
}

void SetExportTargetRemover(std::function<bool(const QString&)> remover) { Remover() = std::move(remover); }
