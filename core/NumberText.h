#pragma once

#include <QStringView>

// Numbers read from the start of a text, the same under every locale: the
// decimal point is always ".", and no grouping is accepted.

// Leading white space, an optional sign and the decimal digits that follow;
// no digits give 0, a value beyond 32 bits stops at the nearest limit.
int LeadingInteger(QStringView text);

// Leading white space, then a decimal number with optional sign, fraction and
// exponent; a text that does not start with a number gives 0, and so does
// one whose value a double cannot hold.
double LeadingDecimal(QStringView text);
