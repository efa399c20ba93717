#pragma once

#include <QString>

#include <functional>

// Removes a target file the user agreed to replace; false when it stays.
bool RemoveExportTarget(const QString& path);

// For tests: while a function is set, removals go through it. An empty
// function restores the real removal.
void SetExportTargetRemover(std::function<bool(const QString&)> remover);
