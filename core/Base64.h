#pragma once

#include <QByteArray>

// The standard base64 alphabet (RFC 4648); index i is the character of the
// 6-bit value i.
extern const char g_Base64Alphabet[65];

// Encodes any bytes; the output length is always 4 × ceil(n / 3), with "="
// filling a short last group.
QByteArray Base64Encode(const QByteArray& bytes);

// Decodes from the start up to the end, the first "=" or the first character
// outside the alphabet; whatever follows is ignored. A last group of k
// characters gives k - 1 bytes. Never fails.
QByteArray Base64Decode(const QByteArray& text);
