#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

// One setting of a scanning device as its options dialog shows it.
struct ScanOption {
    enum class Kind { Toggle, Integer, Decimal, Text };

    QByteArray name;  // the device's own name of the option
    QString title;
    QString description;
    QString group;
    QString unit;  // "dpi", "mm", … or empty
    Kind kind = Kind::Text;
    QVariant value;  // bool, int, double or QString by kind
    bool hasRange = false;
    double minimum = 0;
    double maximum = 0;
    double step = 0;       // 0: any value in the range
    QVariantList choices;  // the only values allowed, when the device lists them
};

struct ScanOptionValue {
    QByteArray name;
    QVariant value;
};
