#pragma once

#include "ScanOption.h"

#include <vector>

// The settings chosen in a device's options dialog, kept per device (by its
// description) in the user's settings, as a scanner driver keeps what is set
// in its own dialog. Stored in the order they were set.
namespace ScanOptionStore {

std::vector<ScanOptionValue> Load(const QString& device);
// Adds the values to the device's kept ones; a value replaces an older one of
// the same option.
void Merge(const QString& device, const std::vector<ScanOptionValue>& values);

}  // namespace ScanOptionStore
