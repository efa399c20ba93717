// The service's clock.
#include "CServiceClient.h"

#include <CAppUtility.h>
#include <CJsonParser.h>

int CServiceClient::GetTime(QString& timeText, int64_t& midClock) {
    CJsonParser reply;
    const int64_t sent = CAppUtility::GetProcessClock();
    const bool parsed = PostCall("/common/getTime", QStringLiteral("mome=''&format=json"), reply);
    const int64_t received = CAppUtility::GetProcessClock();
    // Tested only after the second clock reading, so that nothing but the call lies between the
    // two.
    if (!parsed) return -1;
    if (IsSuccess(reply)) {
        timeText = reply.GetString("data");
        // Sent at 1000 and received at 1200 gives 1100, an estimate of when the service read its
        // clock.
        midClock = sent + (received - sent) / 2;
    }
    return reply.GetInt("code");
}
