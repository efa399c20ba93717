/*
 * Turns a text into a marker followed by the base64 of nonce, MAC and cipher text, and turns it
 * back. Each direction obtains the key through its own ProtectionKey object, so the key bytes are
 * wiped when the call returns. Failure in either direction comes back as an empty text.
 */
#include "DataProtection.h"

#include "ProtectionKey.h"

#include <QByteArray>

#include <sodium.h>

namespace {

const QString kMarker = QStringLiteral("{secretbox}");
constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kMacSize = crypto_secretbox_MACBYTES;

unsigned char* Bytes(QByteArray& array) { return reinterpret_cast<unsigned char*>(array.data()); }

void Wipe(QByteArray& array) { sodium_memzero(array.data(), static_cast<size_t>(array.size())); }

}  // namespace

namespace DataProtection {

bool IsProtected(const QString& storedText) { return storedText.startsWith(kMarker); }

QString Protect(const QString& clearText, const QString& keyFileFolder) {
    ProtectionKey key;
    // The empty test runs first, so an empty text neither asks for a key nor creates one.
    if (clearText.isEmpty() || !key.Obtain(keyFileFolder)) return {};
    QByteArray message = clearText.toUtf8();
    // nonce, then the authenticated cipher text
    QByteArray box(kNonceSize + kMacSize + message.size(), '\0');
    randombytes_buf(Bytes(box), kNonceSize);
    // With a 24-byte nonce and a 16-byte MAC, a 10-byte message gives a box of 50 bytes.
    crypto_secretbox_easy(Bytes(box) + kNonceSize, Bytes(message), static_cast<unsigned long long>(message.size()),
                          Bytes(box), key.Bytes());
    Wipe(message);
    return kMarker + QString::fromLatin1(box.toBase64());
}

QString Unprotect(const QString& storedText, const QString& keyFileFolder) {
    if (!IsProtected(storedText)) return storedText;
    auto decoded = QByteArray::fromBase64Encoding(
        storedText.mid(kMarker.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ProtectionKey key;
    // The length test must precede the subtraction that sizes the message below, which could
    // otherwise go negative.
    if (!decoded || decoded.decoded.size() < kNonceSize + kMacSize || !key.Obtain(keyFileFolder)) return {};
    QByteArray& box = decoded.decoded;
    QByteArray message(box.size() - kNonceSize - kMacSize, '\0');
    if (crypto_secretbox_open_easy(Bytes(message), Bytes(box) + kNonceSize,
                                   static_cast<unsigned long long>(box.size() - kNonceSize), Bytes(box),
                                   key.Bytes()) != 0) {
        return {};
    }
    const QString clearText = QString::fromUtf8(message);
    Wipe(message);
    return clearText;
}

}  // namespace DataProtection
