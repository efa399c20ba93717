// The service clock over real HTTP against the stand-in, whose clock the
// tests set, with the process clock injected; the time texts, date texts and
// the log file.
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <DevService.h>
#include <Globals.h>
#include <NetworkState.h>
#include <QtPrinters.h>
#include <ServiceRoot.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace {

constexpr qint64 kServiceMs = 1621490587123;  // 2021-05-20 06:03:07.123 UTC

// What the injected process clock returns. It moves when a test sets it, so elapsed time is exact.
std::atomic<int64_t> g_clockMs{0};

// The request log tells whether a time came from the service or was worked out from the process
// clock.
int TimeRequests() {
    int count = 0;
    for (const QJsonValue& entry : DevService::Instance().Log())
        if (entry["route"].toString() == "/common/getTime") ++count;
    return count;
}

// The C library may keep the zone it has already read; tzset makes it read TZ again. This holds
// for the whole process, so each caller has to undo it.
void SetTimeZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

// Low byte first, the order that the mark FF FE announces.
QByteArray Utf16Le(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

}  // namespace

// The clock under test keeps the service time of its last fetch and the process clock at that
// moment, and adds whatever the process clock has moved since. Both live in the global
// g_AppUtility, so they are zeroed before and after each test.
class ServiceClock : public ::testing::Test {
protected:
    void SetUp() override {
        DevService::Instance().Reset();
        SetServiceRoot(DevService::Instance().RootUrl());
        NetworkState::ForceOffline(false);
        CAppUtility::SetProcessClock([] { return g_clockMs.load(); });
        Unset();
    }
    void TearDown() override {
        // An empty function brings back the real process clock.
        CAppUtility::SetProcessClock({});
        Unset();
        unsetenv("TZ");
        tzset();
    }
    // The clock fetches the service time again at its next read.
    static void Unset() {
        // A service time of 0 means that none has been fetched.
        g_AppUtility.m_llServiceTimeMs = 0;
        g_AppUtility.m_nClockAtFetch = 0;
    }
    // The service answers with the time; the process clock stands at clockMs.
    static void Fetch(qint64 serviceMs, int64_t clockMs) {
        // The service's answer and the process clock must both be in place before GetServerTime,
        // which sends the request. The clock stands still meanwhile, so serviceMs is paired with
        // exactly clockMs.
        DevService::Instance().SetClock(serviceMs);
        Unset();
        g_clockMs = clockMs;
        g_AppUtility.GetServerTime();
    }
};

TEST_F(ServiceClock, ShowsServiceTimeAdvancedByTheProcessClockAsUtcPlus8InAnyTimeZone) {
    // Styles 15 and -1 give the same form as style 7.
    const std::pair<int, const char*> styles[] = {
        {0, "2021"},
        {1, "05"},
        {2, "20"},
        {3, "2021-05"},
        {4, "20210520"},
        {5, "2021-05-20"},
        {6, "2021.05.20"},
        {7, "20210520140308"},
        {8, "2021-05-20 14:03:08"},
        {9, "2021-05-20-14-03-08"},
        {10, "2021-05-20 14:03:08:123"},
        {11, "2021.05.20.14.03.08.123"},
        {12, "20210520140308123"},
        {13, "123"},
        {14, "2021-5"},
        {15, "20210520140308"},
        {-1, "20210520140308"},
    };
    // The local zone must not leak in: New York, four hours behind UTC on that day, would show
    // 02:03:08 instead of 14:03:08.
    for (const char* zone : {"UTC", "America/New_York"}) {
        SCOPED_TRACE(zone);
        SetTimeZone(zone);
        Fetch(kServiceMs, 5000);
        // One second after the fetch: 06:03:07.123 becomes 06:03:08.123 UTC, and eight hours more
        // make 14:03:08.123.
        g_clockMs = 6000;
        for (const auto& [style, text] : styles) EXPECT_EQ(g_AppUtility.FormatCurrentTime(style), text) << style;
        const SYSTEMTIME now = g_AppUtility.GetServiceSystemTime();
        EXPECT_EQ(now.wDayOfWeek, 4) << "a Thursday";
        // Unlike the texts, this value is whole seconds in UTC, without the eight hours:
        // 1621490588123 ms is cut to 1621490588.
        EXPECT_EQ(g_AppUtility.GetServerTime(), 1621490588) << "2021-05-20 06:03:08 UTC";
        EXPECT_EQ(g_AppUtility.FormatLogTimeStamp(), "2021-05-20 14:03:08   ");
    }
}

TEST_F(ServiceClock, AsksTheServiceOnceThenOnlyReadsTheProcessClock) {
    Fetch(kServiceMs, 5000);
    // An hour ahead, so a second request would be plain to see in the text as well as in the
    // count.
    DevService::Instance().SetClock(kServiceMs + 3600 * 1000);  // the service's later answers no longer count
    for (int read = 0; read < 100; ++read) {
        g_clockMs = 6000 + read;
        g_AppUtility.GetServiceSystemTime();
    }
    EXPECT_EQ(TimeRequests(), 1);
    // The last read was at 6099, which is 1099 ms after the fetch, and 07.123 plus 1.099 is
    // 08.222.
    EXPECT_EQ(g_AppUtility.FormatCurrentTime(10), "2021-05-20 14:03:08:222");
}

TEST_F(ServiceClock, MonthWithoutLeadingZeroAndMillisecondsWithThem) {
    const qint64 january = 1610582400007;  // 2021-01-14 00:00:00.007 UTC
    Fetch(january, 0);
    EXPECT_EQ(g_AppUtility.FormatCurrentTime(14), "2021-1");
    EXPECT_EQ(g_AppUtility.FormatCurrentTime(1), "01");
    EXPECT_EQ(g_AppUtility.FormatCurrentTime(13), "007");
    EXPECT_EQ(g_AppUtility.FormatCurrentTime(8), "2021-01-14 08:00:00");
}

// Covers a request without an answer, an error code and a body that does not decode. None of them
// may leave a time behind, or the next read would not ask again.
TEST_F(ServiceClock, FailedFetchIsTriedAgainAtTheNextRead) {
    const std::pair<const char*, int> faults[] = {{"noreply", 0}, {"code", -5}, {"notbase64", 0}};
    for (const auto& [kind, code] : faults) {
        SCOPED_TRACE(kind);
        // Starts each kind with an empty request log, so that the count of 2 below is its own.
        DevService::Instance().Reset();
        DevService::Instance().SetClock(kServiceMs);
        DevService::Instance().InjectFault("/common/getTime", kind, code, "失败");
        Unset();
        g_clockMs = 2500;
        // Until the service answers, the time is 08:00 on 1970-01-01 plus the process clock.
        EXPECT_EQ(g_AppUtility.FormatCurrentTime(10), "1970-01-01 08:00:02:500");
        EXPECT_EQ(g_AppUtility.m_llServiceTimeMs, 0);
        // The fault was used up by the first read. The process clock still stands at 2500, so the
        // service time appears with nothing added.
        EXPECT_EQ(g_AppUtility.FormatCurrentTime(10), "2021-05-20 14:03:07:123");
        EXPECT_EQ(TimeRequests(), 2);
    }
}

TEST_F(ServiceClock, TimeQueryPairsTheTimeWithTheClockHalfwayThroughTheRequest) {
    DevService::Instance().SetClock(kServiceMs);
    DevService::Instance().InjectHold("/common/getTime", 800);
    CAppUtility::SetProcessClock({});  // the real clock, so that the request takes its time
    QString timeText;
    // -7 is a mark that shows whether the call wrote the value.
    int64_t midClock = -7;
    const int64_t before = CAppUtility::GetProcessClock();
    ASSERT_EQ(g_ServiceClient.GetTime(timeText, midClock), 0);
    const int64_t after = CAppUtility::GetProcessClock();
    EXPECT_EQ(timeText, "1621490587123");
    EXPECT_GE(after - before, 800);
    // The request's start or end would lie 400 ms or more from its middle.
    EXPECT_NEAR(double(midClock), double(before + after) / 2, 200);

    // Code 0 with another message still returns 0 but leaves both outputs as they were, so a
    // caller cannot tell from the return value alone that it has a time.
    DevService::Instance().InjectFault("/common/getTime", "code", 0, "别的消息");
    timeText = "kept";
    midClock = -7;
    EXPECT_EQ(g_ServiceClient.GetTime(timeText, midClock), 0);
    EXPECT_EQ(timeText, "kept") << "only the message \"成功\" counts";
    EXPECT_EQ(midClock, -7);
}

// The fraction is required: the same time without ".0" is refused. On refusal the result is
// emptied, not left at "old". Dates are checked against the calendar, so February 30 fails, and a
// date without a time gets midnight.
TEST(ServiceDateTexts, ReformatsServiceTimesThatCarryAFraction) {
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"2021-05-20 10:00:00.0", true, "2021-05-20 10:00:00"},
        {"2021-05-20 10:00:00", false, ""},
        {"", false, ""},
        {"2021/5/2 9:05:07.123", true, "2021-05-02 09:05:07"},
        {"2021-05-20.0", true, "2021-05-20 00:00:00"},
        {"2021-02-30 10:00:00.0", false, ""},
        {"2021-05-20 25:00:00.0", false, ""},
        {"五月.0", false, ""},
    };
    for (const auto& [text, valid, formatted] : cases) {
        QString result = "old";
        EXPECT_EQ(CAppUtility::FormatDateTime(QString::fromUtf8(text), result), valid) << text;
        EXPECT_EQ(result, formatted) << text;
    }
}

TEST(ServiceDateTexts, CountsWholeDaysTowardZero) {
    // Makes local times, so the zone has to be set before the loop calls it.
    const auto at = [](const char* text) { return QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss.zzz"); };
    // The first pair is 47 hours apart and counts 1, the second exactly 48 hours back and counts
    // -2. Between March 13 and 15 New York loses an hour, so just 47 real hours pass, yet the
    // clock faces are two days apart and the answer is 2.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"2021-05-01 10:00:00.000", "2021-05-03 09:00:00.000", 1},
        {"2021-05-03 00:00:00.000", "2021-05-01 00:00:00.000", -2},
        {"2021-05-01 00:00:00.000", "2021-05-01 23:59:59.400", 0},
        {"2021-05-01 00:00:00.000", "2021-05-01 23:59:59.500", 1},  // the half second rounds up
        {"2021-03-13 12:00:00.000", "2021-03-15 12:00:00.000", 2},  // across a daylight-saving change
    };
    SetTimeZone("America/New_York");
    for (const auto& [first, second, days] : cases)
        EXPECT_EQ(CAppUtility::GetDaysBetween(at(first), at(second)), days) << first << " → " << second;
    // This test has no fixture to restore the zone.
    unsetenv("TZ");
    tzset();
}

TEST_F(ServiceClock, LogIsUtf16WithOneByteOrderMarkAndTimeStampedEntries) {
    // The process clock stays at 0, so both entries get the same stamp.
    Fetch(kServiceMs, 0);
    QTemporaryDir folder;
    const QString path = folder.filePath("log.txt");
    const QString first = QString::fromUtf8("使用本地TitleField.xml里的数据\r\n");
    g_AppUtility.AppendLogText(path, first);
    g_AppUtility.AppendLogText(path, "second\r\n");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArray("\xFF\xFE", 2) + Utf16Le("2021-05-20 14:03:07   " + first) +
                                Utf16Le("2021-05-20 14:03:07   second\r\n");
    EXPECT_EQ(file.readAll(), expected);

    // A missing folder is not created: the text is dropped and the caller is not told.
    g_AppUtility.AppendLogText(folder.filePath("missing/log.txt"), first);
    EXPECT_FALSE(QFile::exists(folder.filePath("missing/log.txt")));
}
