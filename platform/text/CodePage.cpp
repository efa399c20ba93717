/*
 * Converts between QString and GBK or UTF-8 bytes through iconv, with two loops that put a
 * substitute wherever iconv stops. The four public functions only choose a direction and an
 * encoding. Pure ASCII returns early without touching iconv; other text goes through a per-thread
 * descriptor, and Converter::convert reports how much input is left so that its caller can step
 * over the offending part and resume.
 */
#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <algorithm>
#include <string>

namespace {

// Naming the byte order keeps iconv from writing a byte-order mark. The casts to and from QChar
// rely on the machine being little-endian too.
constexpr char kUtf16[] = "UTF-16LE";
constexpr char16_t kReplacementChar = 0xFFFD;

// iconv descriptors carry shift state and are not thread-safe, so each thread
// keeps its own, opened once.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open signals failure with -1, not with null, so the destructor has to compare against
    // that value before closing.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns the number of input bytes left
    // unconverted at the first invalid or incomplete sequence.
    size_t convert(const char*& in, size_t inLeft, std::string& out) {
        // Resets the shift state, so that nothing a previous, interrupted conversion left in the
        // thread's shared descriptor affects this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t rc = iconv(m_cd, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
            // Appended before the result is checked: what was converted ahead of a bad sequence or
            // a full buffer must be kept.
            out.append(buffer, static_cast<size_t>(outPtr - buffer));
            if (rc != static_cast<size_t>(-1)) break;
            // E2BIG only means that the 4096-byte buffer is full, so the loop goes on from where
            // iconv moved the input pointer. Other errors end it with that pointer at the
            // offending sequence.
            if (errno != E2BIG) break;
        }
        return inLeft;
    }

private:
    iconv_t m_cd;
};

bool IsAscii(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
    return true;
}

bool IsAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

enum class Encoding { Gbk, Utf8 };

const char* IconvName(Encoding encoding) { return encoding == Encoding::Gbk ? "CP936" : "UTF-8"; }

Converter& Decoder(Encoding encoding) {
    thread_local Converter gbk(kUtf16, IconvName(Encoding::Gbk));
    thread_local Converter utf8(kUtf16, IconvName(Encoding::Utf8));
    return encoding == Encoding::Gbk ? gbk : utf8;
}

Converter& Encoder(Encoding encoding) {
    thread_local Converter gbk(IconvName(Encoding::Gbk), kUtf16);
    thread_local Converter utf8(IconvName(Encoding::Utf8), kUtf16);
    return encoding == Encoding::Gbk ? gbk : utf8;
}

// Bytes → UTF-16, one U+FFFD for every byte that starts an invalid sequence.
QString DecodeBytes(const QByteArray& bytes, Encoding encoding) {
    // ASCII bytes are the same in both encodings, so no conversion is needed. Empty input also
    // leaves here.
    if (IsAscii(bytes.constData(), bytes.size())) return QString::fromLatin1(bytes);
    Converter& decoder = Decoder(encoding);

    std::string utf16;
    const char* in = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        left = decoder.convert(in, left, utf16);
        if (left == 0) break;
        utf16.append(reinterpret_cast<const char*>(&kReplacementChar), sizeof kReplacementChar);
        // Only one byte is dropped, so the bytes after it get a fresh chance. UTF-8 41 FF 42 gives
        // "A", U+FFFD, "B"; a cut-off E4 BD gives two U+FFFD.
        ++in;
        --left;
    }
    return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size() / 2));
}

// UTF-16 → bytes, "?" for every character the target cannot hold.
QByteArray EncodeText(const QString& text, Encoding encoding) {
    if (IsAscii(text)) return text.toLatin1();
    Converter& encoder = Encoder(encoding);

    std::string out;
    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t left = static_cast<size_t>(text.size()) * 2;
    while (left > 0) {
        left = encoder.convert(in, left, out);
        if (left == 0) break;
        out.push_back('?');
        const char16_t unit = *reinterpret_cast<const char16_t*>(in);
        // A surrogate pair is one character in 4 bytes, so it is stepped over whole and U+1F600
        // becomes a single "?" in GBK. When only 2 bytes are left, just those are skipped.
        const size_t skip = (QChar::isHighSurrogate(unit) && left >= 4) ? 4 : 2;
        in += skip;
        left -= std::min(skip, left);
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace

namespace CodePage {

QByteArray ToGbk(const QString& text) { return EncodeText(text, Encoding::Gbk); }
QString FromGbk(const QByteArray& bytes) { return DecodeBytes(bytes, Encoding::Gbk); }
QByteArray ToUtf8(const QString& text) { return EncodeText(text, Encoding::Utf8); }
QString FromUtf8(const QByteArray& bytes) { return DecodeBytes(bytes, Encoding::Utf8); }

}  // namespace CodePage
