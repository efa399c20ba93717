/*
 * Keeps each device's options as a list of name and value pairs under one key of the user's INI
 * settings. Merging loads the whole list, edits it in memory and writes it back under the same
 * key.
 */
#include "ScanOptionStore.h"

#include <QSettings>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<QSettings> OpenSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "BrantwellSys", "ScanKit");
}

// Device descriptions may hold characters that QSettings reads as separators.
QString KeyOf(const QString& device) { return "devices/" + QString::fromLatin1(device.toUtf8().toHex()); }

}  // namespace

namespace ScanOptionStore {

std::vector<ScanOptionValue> Load(const QString& device) {
    std::vector<ScanOptionValue> values;
    for (const QVariant& entry : OpenSettings()->value(KeyOf(device)).toList()) {
        const QVariantList pair = entry.toList();
        // Entries that are not pairs are skipped; a device without a key gives an empty list.
        if (pair.size() == 2) values.push_back({pair[0].toByteArray(), pair[1]});
    }
    return values;
}

void Merge(const QString& device, const std::vector<ScanOptionValue>& values) {
    std::vector<ScanOptionValue> kept = Load(device);
    for (const ScanOptionValue& value : values) {
        // Erasing before appending moves an option set again to the end: A, B merged with a new A
        // gives B, A.
        std::erase_if(kept, [&](const ScanOptionValue& old) { return old.name == value.name; });
        kept.push_back(value);
    }
    QVariantList stored;
    for (const ScanOptionValue& value : kept) stored.append(QVariant(QVariantList{value.name, value.value}));
    OpenSettings()->setValue(KeyOf(device), stored);
}

}  // namespace ScanOptionStore
