/*
 * Converts between day serials and calendar dates by way of a day count from 1970-01-01. Unpack
 * goes from serial to date; SerialFromText parses from the front of the text, each Take helper
 * removing what it has read, and goes from date to serial. CivilFromSerial and SerialFromCivil
 * hold the correction for the extra day in 1900, so the two directions must be changed together.
 */
#include "ExcelDate.h"

#include <cmath>

namespace {

constexpr long kLastSerial = 2958465;  // 9999-12-31
constexpr long kLeapDaySerial = 60;    // the 29 February 1900 that never was
constexpr double kSecondsPerDay = 86400.0;

struct CivilDate {
    long year;
    int month;
    int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long DaysFromCivil(CivilDate date) {
    // The year is taken to start in March, which puts the leap day at its end; January and
    // February therefore belong to the year before.
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    // Month lengths from March on follow the pattern (153 * m + 2) / 5. For 1 March 1970 this
    // gives day 0 of the year, and the result is day 59: 31 days of January and 28 of February.
    const long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    // The divisions take out the leap days passed so far, so that dividing by 365 gives the year.
    // The last term keeps the final day of the 400 years from counting as year 400.
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

const long kDaysAtSerialZero = DaysFromCivil({1899, 12, 31});
// This is the day number of 1 March itself, -25508; dates below it need no correction.
const long kDaysBeforeMarch1900 = DaysFromCivil({1900, 3, 1});

CivilDate CivilFromSerial(long serial) {
    // Serial 0 is shown as day 0 of January 1900, so callers can receive a day of 0.
    if (serial == 0) return {1900, 1, 0};
    if (serial == kLeapDaySerial) return {1900, 2, 29};
    // Serial 59 is 28 February and 61 is 1 March; taking one off from 61 on makes those two
    // neighbours.
    const long shift = serial < kLeapDaySerial ? 0 : 1;
    return CivilFromDays(kDaysAtSerialZero + serial - shift);
}

std::optional<long> SerialFromCivil(CivilDate date) {
    if (date.year < 1900 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1) return {};
    const long days = DaysFromCivil(date);
    // A day that does not exist comes back as another date. This also refuses 1900-02-29, although
    // serial 60 unpacks to it.
    const CivilDate check = CivilFromDays(days);
    if (check.month != date.month || check.day != date.day) return {};  // 31 April and the like
    const long shift = days < kDaysBeforeMarch1900 ? 0 : 1;
    return days - kDaysAtSerialZero + shift;
}

// Reads exactly `width` digits from the front of the text.
std::optional<int> TakeDigits(std::string_view& text, size_t width) {
    // On failure the text is left as it was; it is shortened only once all digits are read.
    if (text.size() < width) return {};
    int value = 0;
    for (size_t i = 0; i < width; ++i) {
        if (text[i] < '0' || text[i] > '9') return {};
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(width);
    return value;
}

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

std::optional<long> TakeDateSerial(std::string_view& text) {
    const auto year = TakeDigits(text, 4);
    if (!year || !TakeChar(text, '-')) return {};
    const auto month = TakeDigits(text, 2);
    if (!month || !TakeChar(text, '-')) return {};
    const auto day = TakeDigits(text, 2);
    if (!day) return {};
    return SerialFromCivil({*year, *month, *day});
}

// "HH:MM:SS" with optional fractional seconds, as a fraction of a day.
std::optional<double> TakeTimeFraction(std::string_view& text) {
    const auto hours = TakeDigits(text, 2);
    if (!hours || !TakeChar(text, ':')) return {};
    const auto minutes = TakeDigits(text, 2);
    if (!minutes || !TakeChar(text, ':')) return {};
    const auto seconds = TakeDigits(text, 2);
    if (!seconds || *hours > 23 || *minutes > 59 || *seconds > 59) return {};
    double fraction = 0;
    if (TakeChar(text, '.')) {
        double scale = 0.1;
        bool anyDigit = false;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            fraction += (text.front() - '0') * scale;
            scale /= 10;
            anyDigit = true;
            text.remove_prefix(1);
        }
        // A point must be followed by at least one digit.
        if (!anyDigit) return {};
    }
    return (*hours * 3600 + *minutes * 60 + *seconds + fraction) / kSecondsPerDay;
}

}  // namespace

namespace ExcelDate {

bool Unpack(double serial, int& year, int& month, int& day) {
    // A time that rounds to midnight at millisecond precision belongs to the next day.
    const double rounded = std::floor(serial + 0.0005 / kSecondsPerDay);
    // Written as a negation so that NaN is refused as well. The range must be tested before the
    // cast to long.
    if (!(rounded >= 0) || rounded > kLastSerial) return false;
    const CivilDate date = CivilFromSerial(static_cast<long>(rounded));
    year = static_cast<int>(date.year);
    month = date.month;
    day = date.day;
    return true;
}

std::optional<double> SerialFromText(std::string_view text) {
    std::string_view rest = text;
    // A colon in third place marks a time alone, since a date has a digit there. The result is
    // then below 1: "06:00:00" gives 0.25.
    if (rest.size() >= 5 && rest[2] == ':') {
        const auto time = TakeTimeFraction(rest);
        if (!time || !rest.empty()) return {};
        return *time;
    }
    const auto date = TakeDateSerial(rest);
    if (!date) return {};
    double serial = static_cast<double>(*date);
    // After the separator a full time is required, so a date with a trailing space is refused.
    if (TakeChar(rest, ' ') || TakeChar(rest, 'T')) {
        const auto time = TakeTimeFraction(rest);
        if (!time) return {};
        serial += *time;
        // The letter is optional and is dropped without shifting the time.
        TakeChar(rest, 'Z');
    }
    if (!rest.empty()) return {};
    return serial;
}

}  // namespace ExcelDate
