#pragma once

#include <QString>

// Protection of the secrets that the settings file keeps (the remembered
// password, the login keys): libsodium's secretbox under the user's own key
// (see ProtectionKey). A protected text is a marker followed by base64, so
// that values which older files hold in clear can be told apart.
namespace DataProtection {

// The protected form of a text; an empty text stays empty, and so does any
// text when no key can be had (a secret is never written in clear).
QString Protect(const QString& clearText, const QString& keyFileFolder);

// The clear text of a protected value; an empty text when it does not decode
// or decrypt (another user's key, another computer). A text without the
// marker is an older clear value and comes back as it stands.
QString Unprotect(const QString& storedText, const QString& keyFileFolder);

bool IsProtected(const QString& storedText);

}  // namespace DataProtection
