/*
 * Encoding turns three bytes into four characters, and decoding reverses this through a lookup
 * table built once from the same alphabet. Both handle whole groups in a loop and a short last
 * group after it.
 */
#include "Base64.h"

#include <array>

namespace {

constexpr int kNotInAlphabet = -1;

const std::array<int, 256>& DecodeTable() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t;
        t.fill(kNotInAlphabet);
        // The cast keeps the index from going negative where char is signed.
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(g_Base64Alphabet[i])] = i;
        return t;
    }();
    return table;
}

}  // namespace

QByteArray Base64Encode(const QByteArray& bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QByteArray out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((n + 2) / 3 * 4);
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        // Bytes 77, 97, 110 give the indexes 19, 22, 5, 46, which are "TWFu".
        const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        out.append(g_Base64Alphabet[b0 >> 2]);
        out.append(g_Base64Alphabet[((b0 & 0x03) << 4) + (b1 >> 4)]);
        out.append(g_Base64Alphabet[((b1 & 0x0f) << 2) + (b2 >> 6)]);
        out.append(g_Base64Alphabet[b2 & 0x3f]);
    }
    const qsizetype left = n - i;
    if (left > 0) {
        // With one byte left, b1 is 0, so the second character carries just the low two bits of
        // b0.
        const unsigned b0 = in[i], b1 = left > 1 ? in[i + 1] : 0;
        out.append(g_Base64Alphabet[b0 >> 2]);
        out.append(g_Base64Alphabet[((b0 & 0x03) << 4) + (b1 >> 4)]);
        out.append(left > 1 ? g_Base64Alphabet[(b1 & 0x0f) << 2] : '=');
        out.append('=');
    }
    return out;
}

QByteArray Base64Decode(const QByteArray& text) {
    const auto& table = DecodeTable();
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 2);
    int group[4];
    int count = 0;
    for (char c : text) {
        const int index = table[static_cast<unsigned char>(c)];
        if (index == kNotInAlphabet) break;  // also stops at "="
        group[count++] = index;
        if (count == 4) {
            // Indexes 19 and 22 give 76 + 1 = 77.
            out.append(static_cast<char>((group[0] << 2) + ((group[1] & 0x30) >> 4)));
            out.append(static_cast<char>(((group[1] & 0x0f) << 4) + ((group[2] & 0x3c) >> 2)));
            out.append(static_cast<char>(((group[2] & 0x03) << 6) + group[3]));
            count = 0;
        }
    }
    // A single leftover character holds six bits, too few for a byte, and adds nothing.
    if (count >= 2) {
        for (int k = count; k < 4; ++k) group[k] = 0;
        out.append(static_cast<char>((group[0] << 2) + ((group[1] & 0x30) >> 4)));
        if (count == 3) out.append(static_cast<char>(((group[1] & 0x0f) << 4) + ((group[2] & 0x3c) >> 2)));
    }
    return out;
}
