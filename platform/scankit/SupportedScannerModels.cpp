/*
 * Builds the list of scanner model names by copying a fixed list and appending what an environment
 * variable adds. The variable is read on each call, whereas the fixed list is built once and
 * handed out as const.
 */
#include "SupportedScannerModels.h"

namespace {

constexpr char kExtraModelsSetting[] = "BW_EXTRA_SCANNER_MODELS";

const QStringList& ShippedModels() {
    static const QStringList models = {
        "Avision AV186+",        "Avision AV188",        "Avision AV220C2",     "Avision AV220D2",
        "Avision AD345F",        "Fujitsu fi-7160",      "Fujitsu fi-7180",     "Fujitsu fi-7260",
        "Fujitsu fi-7140",       "Fujitsu fi-6130",      "Fujitsu ScanSnap iX500", "Canon DR-C225",
        "Canon DR-M160",         "Canon DR-C130",        "Canon DR-6030C",      "Epson DS-530",
        "Epson DS-570W",         "Epson DS-1630",        "Panasonic KV-S1045C", "Panasonic KV-S2026C",
        "Kodak i1120",           "Kodak i60",
    };
    return models;
}

}  // namespace

QStringList SupportedScannerModels() {
    QStringList models = ShippedModels();
    const QString extra = qEnvironmentVariable(kExtraModelsSetting);
    // Names must match exactly, spaces included: "A; A" appends "A" and " A" as two models.
    for (const QString& name : extra.split(';', Qt::SkipEmptyParts))
        if (!models.contains(name)) models.append(name);
    return models;
}
