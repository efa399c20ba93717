/*
 * Holds the numeric constants of the file format and a table that pairs error codes with their
 * literals. The values are what files contain, so they cannot be renumbered.
 */
#pragma once

#include <cstdint>
#include <string_view>

// Record numbers and error values of the BIFF8 workbook stream, shared by the
// .xls reader and writer.
namespace BiffRecords {

// Unscoped on a 16-bit base, so that a raw type read from a record header compares with these
// names without a cast.
enum Type : uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kBof = 0x0809,
};

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
// Counts the bytes after the 4-byte record header; longer content has to go on in CONTINUE
// records.
constexpr size_t kMaxPayload = 8224;

struct ErrorValue {
    uint8_t code;
    std::string_view literal;
};

// The codes have gaps, so look them up by searching, not by index.
inline constexpr ErrorValue kErrorValues[] = {
    {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
    {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"},
};

}  // namespace BiffRecords
