#pragma once

#include <QString>

#include <sodium.h>

#include <array>

// The user's 32-byte key for protecting stored secrets. It is kept in the
// desktop's secret store where one answers on the session bus, otherwise in a
// key file of mode 0600 in the given folder; the first use creates it. The
// bytes are wiped when the object goes.
class ProtectionKey {
public:
    static constexpr size_t kSize = crypto_secretbox_KEYBYTES;

    ProtectionKey() = default;
    ProtectionKey(const ProtectionKey&) = delete;
    ProtectionKey& operator=(const ProtectionKey&) = delete;
    ~ProtectionKey();

    // False when neither the secret store nor the key file gives a key.
    bool Obtain(const QString& keyFileFolder);

    const unsigned char* Bytes() const { return m_bytes.data(); }

    static QString KeyFilePath(const QString& keyFileFolder);

private:
    bool FromSecretStore();
    bool FromKeyFile(const QString& path);

    std::array<unsigned char, kSize> m_bytes{};
};
