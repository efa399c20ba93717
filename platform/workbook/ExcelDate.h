#pragma once

#include <optional>
#include <string_view>

// Serial day numbers of the 1900 date system: 1 is 1 January 1900, the
// fraction is the time of day. The system counts 29 February 1900 (serial 60)
// as a day, so serials from 61 on are days since 30 December 1899.
namespace ExcelDate {

// False, with the outputs untouched, for serials before 0 or after 9999-12-31.
bool Unpack(double serial, int& year, int& month, int& day);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (also with "T" and fractional
// seconds) or "HH:MM:SS"; nothing for any other text or a day before 1900.
std::optional<double> SerialFromText(std::string_view text);

}  // namespace ExcelDate
