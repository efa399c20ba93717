#pragma once

#include <QString>

// The update service's answer to the version query, as every reader of the
// shell takes it: a leading character that is skipped, the dotted version,
// "_", a one-character flag ("1": the update is required), "#", the
// installer's size in megabytes.
struct UpdateReply {
    QString serverVersion;      // between the leading character and the first "_" before "#"
    QString flag;               // the character after that "_"
    QString sizeText;           // after the first "#"; the whole reply when there is none
    QString updateVersionText;  // before the first "#"; names the installer

    static UpdateReply Parse(const QString& reply);

    // The offered version is newer than the running client's.
    bool IsNewer() const;
    bool IsRequired() const { return IsNewer() && flag == QLatin1String("1"); }
};
