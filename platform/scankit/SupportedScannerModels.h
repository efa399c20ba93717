#pragma once

#include <QStringList>

// The scanner models the program drives, in the order they are looked for,
// each named as the device list describes it ("vendor model"): the shipped
// list, then the names of the environment setting BW_EXTRA_SCANNER_MODELS
// (separated by ";"), through which further devices can be admitted without
// changing the shipped list.
QStringList SupportedScannerModels();
