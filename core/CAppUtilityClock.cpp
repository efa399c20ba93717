// The service clock, the time texts made from it, date texts of the service
// and the log file.
#include "CAppUtility.h"

#include "GuardedValue.h"

#include <QFile>
#include <QRegularExpression>

#include <array>
#include <chrono>

namespace {

// The time texts are UTC+8 wall-clock times.
constexpr int64_t kUtcPlus8Ms = 8LL * 3600 * 1000;

// The holder is a function-local static, built on the first call with thread-safe initialisation,
// so a query can be set even while other globals are still being constructed.
GuardedValue<CAppUtility::ServiceTimeQuery>& TimeQuery() {
    static GuardedValue<CAppUtility::ServiceTimeQuery> query;
    return query;
}

// Holds an empty function until SetProcessClock gives one; GetProcessClock takes the empty state
// as the sign to use the monotonic clock.
GuardedValue<std::function<int64_t()>>& InjectedClock() {
    static GuardedValue<std::function<int64_t()>> clock;
    return clock;
}

int64_t MonotonicMsSinceStart() {
    using namespace std::chrono;
    // The starting point is fixed by the first call, which therefore returns about 0. A steady
    // clock does not jump when the system time is changed, so differences between two readings
    // stay usable.
    static const steady_clock::time_point start = steady_clock::now();
    return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// Names which numbers Format passes and in what order. YM and YMonth pass the same two numbers and
// differ in the table's format alone: "2021-05" against "2021-5".
enum class Fields { Y, M, D, YM, YMD, YMDhms, YMDhmsMs, Ms, YMonth };

// The format's conversions must match the count and order that its fields value stands for,
// because asprintf reads its arguments unchecked.
struct TimeStyle {
    const char* format;
    Fields fields;
};

// Style n is entry n; any other style reads as style 7.
constexpr std::array<TimeStyle, 15> kTimeStyles{{
    {"%04d", Fields::Y},
    {"%02d", Fields::M},
    {"%02d", Fields::D},
    {"%04d-%02d", Fields::YM},
    {"%04d%02d%02d", Fields::YMD},
    {"%04d-%02d-%02d", Fields::YMD},
    {"%04d.%02d.%02d", Fields::YMD},
    {"%04d%02d%02d%02d%02d%02d", Fields::YMDhms},
    {"%04d-%02d-%02d %02d:%02d:%02d", Fields::YMDhms},
    {"%04d-%02d-%02d-%02d-%02d-%02d", Fields::YMDhms},
    {"%04d-%02d-%02d %02d:%02d:%02d:%03d", Fields::YMDhmsMs},
    {"%04d.%02d.%02d.%02d.%02d.%02d.%03d", Fields::YMDhmsMs},
    {"%04d%02d%02d%02d%02d%02d%03d", Fields::YMDhmsMs},
    {"%03d", Fields::Ms},
    {"%04d-%d", Fields::YMonth},
}};
// Style 99 or -1 therefore gives a text such as "20210520100000".
constexpr int kFallbackStyle = 7;
constexpr int kLogStampStyle = 8;

QString Format(const TimeStyle& style, const SYSTEMTIME& t) {
    // The 16-bit members are widened to int, the type that the %d conversions read.
    const int Y = t.wYear, M = t.wMonth, D = t.wDay, h = t.wHour, m = t.wMinute, s = t.wSecond, ms = t.wMilliseconds;
    switch (style.fields) {
    case Fields::Y: return QString::asprintf(style.format, Y);
    case Fields::M: return QString::asprintf(style.format, M);
    case Fields::D: return QString::asprintf(style.format, D);
    case Fields::YM:
    case Fields::YMonth: return QString::asprintf(style.format, Y, M);
    case Fields::YMD: return QString::asprintf(style.format, Y, M, D);
    case Fields::YMDhms: return QString::asprintf(style.format, Y, M, D, h, m, s);
    case Fields::YMDhmsMs: return QString::asprintf(style.format, Y, M, D, h, m, s, ms);
    case Fields::Ms: return QString::asprintf(style.format, ms);
    }
    return {};
}

// Reads a date with an optional time of day in the numeric forms the service
// uses ("2021-05-20 10:00:00", "2021/5/20 10:00"), whatever the locale.
QDateTime ParseServiceDateTime(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    // Month, day and hour may have one digit, and the time may lack its seconds or be absent
    // altogether.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // A group that did not take part in the match is an empty text, which toInt turns into 0, so
    // "2021/5/20" reads as midnight and "2021/5/20 10:00" gets 0 seconds.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks digits but not ranges; a text such as "2021-02-30" or an hour of 25 is
    // refused here.
    if (!date.isValid() || !time.isValid()) return {};
    // UTC has no daylight-saving gaps, so the fields come back from the result exactly as they
    // were read.
    return QDateTime(date, time, Qt::UTC);
}

// Raw UTF-16 code units, least significant byte first.
QByteArray Utf16Le(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        // U+4E2D becomes the bytes 2D 4E. A character outside the basic plane is stored as its two
        // surrogate units.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

}  // namespace

// ReadServiceClock asks the query while no service time is stored, so a query set after a
// successful fetch is not called as long as that time stays.
void CAppUtility::SetServiceTimeQuery(ServiceTimeQuery query) { TimeQuery().Set(std::move(query)); }

int64_t CAppUtility::GetProcessClock() {
    // The function is held in a local for the call, so a SetProcessClock made meanwhile does not
    // destroy the function that is running.
    const std::function<int64_t()> injected = InjectedClock().Get();
    return injected ? injected() : MonotonicMsSinceStart();
}

// The clock must count milliseconds on the same scale as the clock value the query reports, since
// ReadServiceClock subtracts one from the other. An empty function brings the monotonic clock
// back.
void CAppUtility::SetProcessClock(std::function<int64_t()> clock) { InjectedClock().Set(std::move(clock)); }

CAppUtility::ClockReading CAppUtility::ReadServiceClock() {
    bool fetched;
    {
        std::lock_guard lock(m_clockMutex);
        // Zero stands for "not fetched yet".
        fetched = m_llServiceTimeMs != 0;
    }
    // The request runs outside the lock; of two first reads that both ask,
    // the later answer wins.
    const ServiceTimeQuery query = fetched ? ServiceTimeQuery() : TimeQuery().Get();
    if (query) {
        QString timeText;
        int64_t midClock = 0;
        // The query delivers the service time as a decimal text in milliseconds, together with the
        // process clock reading that belongs to it.
        query(timeText, midClock);
        bool isNumber = false;
        const int64_t serviceTimeMs = timeText.toLongLong(&isNumber);
        // An answer that is no number, or is zero, is dropped; the stored pair stays as it was and
        // the next read asks again.
        if (isNumber && serviceTimeMs != 0) {
            // Time and clock reading change under one lock, so a reader does not combine a new
            // time with an old reading.
            std::lock_guard lock(m_clockMutex);
            m_llServiceTimeMs = serviceTimeMs;
            m_nClockAtFetch = midClock;
        }
    }
    std::lock_guard lock(m_clockMutex);
    // The process clock runs here while m_clockMutex is held, so an injected clock must not wait
    // for a thread that reads the service clock. Without a successful fetch the service time in
    // the result is 0.
    return {m_llServiceTimeMs, GetProcessClock() - m_nClockAtFetch};
}

SYSTEMTIME CAppUtility::GetServiceSystemTime() {
    const ClockReading clock = ReadServiceClock();
    return ServiceMsToSystemTime(clock.serviceTimeMs + clock.elapsedMs);
}

int64_t CAppUtility::GetServerTime() {
    const ClockReading clock = ReadServiceClock();
    // The two parts are cut to whole seconds separately: 10900 ms and 600 ms give 10 + 0 = 10,
    // although their sum is 11500 ms.
    return clock.serviceTimeMs / 1000 + clock.elapsedMs / 1000;
}

SYSTEMTIME CAppUtility::ServiceMsToSystemTime(int64_t ms) {
    // The offset is added first and the sum then read as UTC, which gives UTC+8 fields whatever
    // the machine's time zone; 0 ms becomes 1970-01-01 08:00.
    const QDateTime wallClock = QDateTime::fromMSecsSinceEpoch(ms + kUtcPlus8Ms, Qt::UTC);
    const QDate date = wallClock.date();
    const QTime time = wallClock.time();
    SYSTEMTIME result;
    result.wYear = uint16_t(date.year());
    result.wMonth = uint16_t(date.month());
    // Qt counts Monday as 1 to Sunday as 7, while SYSTEMTIME has Sunday as 0; the remainder turns
    // 7 into 0 and keeps the others.
    result.wDayOfWeek = uint16_t(date.dayOfWeek() % 7);
    result.wDay = uint16_t(date.day());
    result.wHour = uint16_t(time.hour());
    result.wMinute = uint16_t(time.minute());
    result.wSecond = uint16_t(time.second());
    result.wMilliseconds = uint16_t(time.msec());
    return result;
}

QString CAppUtility::FormatCurrentTime(int style) {
    const bool known = style >= 0 && style < int(kTimeStyles.size());
    return Format(kTimeStyles[size_t(known ? style : kFallbackStyle)], GetServiceSystemTime());
}

QString CAppUtility::FormatLogTimeStamp() { return FormatCurrentTime(kLogStampStyle) + QStringLiteral("   "); }

bool CAppUtility::FormatDateTime(const QString& text, QString& formatted) {
    // Cleared before the checks, so a refused text leaves an empty result and not an older one.
    formatted.clear();
    // Service times carry a fraction such as ".0"; a text without one is refused.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) return false;
    // The fraction is cut off, not rounded: "2021/5/20 10:00:59.9" becomes "2021-05-20 10:00:59".
    const QDateTime value = ParseServiceDateTime(text.left(point));
    if (!value.isValid()) return false;
    formatted = value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}

int CAppUtility::GetDaysBetween(const QDateTime& first, const QDateTime& second) {
    // Wall-clock fields only, so that no time-zone change counts.
    const auto asUtc = [](const QDateTime& value) { return QDateTime(value.date(), value.time(), Qt::UTC); };
    const int64_t spanMs = asUtc(first).msecsTo(asUtc(second));
    // Rounds to the nearest second, halves away from zero, in both directions of time. A span of
    // 86399.6 s counts as 86400 s and so as a full day.
    const int64_t seconds = (spanMs >= 0 ? spanMs + 500 : spanMs - 500) / 1000;
    // Counts full 24-hour spans, not changes of date: 23:00 to 01:00 the next day is 0 days, and
    // 47 hours back is -1.
    return int(seconds / 86400);
}

void CAppUtility::AppendLogText(const QString& path, const QString& text) {
    // No line end is added, so the caller's text must bring its own.
    const QByteArray entry = Utf16Le(FormatLogTimeStamp() + text);
    QFile file(path);
    // One write per entry in append mode, so that entries of two threads
    // never mix.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
        file.write(entry);
        return;
    }
    // Reached when the file could not be opened as an existing one. NewOnly fails if the file is
    // there, so the byte-order mark is written by its creator alone and stands once, at the start.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.write(QByteArray("\xFF\xFE", 2) + entry);
}
