#include "SaneMessageCatalog.h"

#include <QFile>
#include <QtEndian>

#include <libintl.h>

namespace {

constexpr quint32 kMagic = 0x950412de;

// The locale folder that gettext was built with, as sane-backends binds it.
QString LocaleFolder() {
    const char* bound = bindtextdomain("sane-backends", nullptr);
    return QString::fromUtf8(bound != nullptr ? bound : "/usr/share/locale");
}

}  // namespace

const SaneMessageCatalog& SaneMessageCatalog::Chinese() {
    static const SaneMessageCatalog catalog(LocaleFolder() + QStringLiteral("/zh_CN/LC_MESSAGES/sane-backends.mo"));
    return catalog;
}

SaneMessageCatalog::SaneMessageCatalog(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) Parse(file.readAll());
}

// Header: magic, revision, count, offset of the originals' table, offset of
// the translations' table; each table entry is a length and an offset. The
// byte order is the writer's, told by the magic.
void SaneMessageCatalog::Parse(const QByteArray& file) {
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    const qsizetype size = file.size();
    if (size < 20) return;
    const bool little = qFromLittleEndian<quint32>(bytes) == kMagic;
    if (!little && qFromBigEndian<quint32>(bytes) != kMagic) return;
    const auto word = [&](qsizetype at) -> qsizetype {
        if (at < 0 || at + 4 > size) return -1;
        return little ? qFromLittleEndian<quint32>(bytes + at) : qFromBigEndian<quint32>(bytes + at);
    };
    const auto entry = [&](qsizetype table, qsizetype i) -> QByteArray {
        const qsizetype length = word(table + 8 * i), offset = word(table + 8 * i + 4);
        if (length < 0 || offset < 0 || offset + length > size) return {};
        return QByteArray(file.constData() + offset, length);
    };
    const qsizetype count = word(8), originals = word(12), translations = word(16);
    if (count < 0 || originals < 0 || translations < 0) return;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray original = entry(originals, i);
        // A plural form's first translation serves; the header (empty
        // original) and untranslated entries are left out.
        const QByteArray translation = entry(translations, i).split('\0').value(0);
        if (original.isEmpty() || translation.isEmpty()) continue;
        m_translations.insert(original.split('\0').value(0), QString::fromUtf8(translation));
    }
}

QString SaneMessageCatalog::Translate(const char* text) const {
    const QByteArray key(text);
    return m_translations.value(key, QString::fromUtf8(key));
}
