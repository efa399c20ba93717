/*
 * Cuts the version reply into its fields at the first "#" and the first "_" and compares the
 * version with the client's.
 */
#include "UpdateReply.h"

#include <CServiceClient.h>

UpdateReply UpdateReply::Parse(const QString& reply) {
    UpdateReply parsed;
    const qsizetype hash = reply.indexOf(QLatin1Char('#'));
    parsed.sizeText = reply.mid(hash + 1);
    parsed.updateVersionText = hash >= 0 ? reply.left(hash) : reply;
    // For "V1.2.3_1#45" this is "1.2.3_1", which then gives version "1.2.3" and flag "1".
    const QString versionAndFlag = hash >= 1 ? reply.mid(1, hash - 1) : QString();
    const qsizetype underscore = versionAndFlag.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        parsed.serverVersion = versionAndFlag.left(underscore);
        parsed.flag = versionAndFlag.mid(underscore + 1, 1);
    }
    return parsed;
}

bool UpdateReply::IsNewer() const {
    return CServiceClient::IsNewerVersion(serverVersion, CServiceClient::GetClientVersion());
}
