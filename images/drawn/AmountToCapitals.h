#pragma once

#include <QString>

// The amount in Chinese capital numerals ("壹仟零壹圆整"), from whole fen up
// to 15 digits of fen; an empty text for 0, a negative amount, one too large
// or not a number.
QString AmountToCapitals(double amount);
