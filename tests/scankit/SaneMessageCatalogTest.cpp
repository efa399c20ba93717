// The backends' texts from a GNU message catalogue, in either byte order.
#include <SaneMessageCatalog.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

// A catalogue as msgfmt writes it: header, the two tables, then the texts.
QByteArray Catalogue(const Entries& entries, bool littleEndian) {
    QByteArray file;
    // Writes one 32-bit number in the chosen byte order. The header and both tables consist of
    // such numbers, so this is the one place where the order matters.
    const auto put = [&](quint32 value) {
        char bytes[4];
        if (littleEndian) qToLittleEndian(value, bytes);
        else qToBigEndian(value, bytes);
        file.append(bytes, 4);
    };
    const quint32 count = quint32(entries.size());
    // The header is seven numbers, 28 bytes, and a table entry is two, 8 bytes. With four entries
    // the translations' table starts at 28 + 32 = 60 and the texts at 92.
    const quint32 originals = 28, translations = originals + 8 * count;
    // The magic number is written in the file's own byte order, which is how a reader finds out
    // that order.
    put(0x950412de);
    put(0);
    put(count);
    put(originals);
    put(translations);
    // The last two header fields describe the optional hash table; this file has none.
    put(0);
    put(0);
    QByteArray texts;
    quint32 at = translations + 8 * count;
    std::vector<std::pair<quint32, quint32>> originalEntries, translationEntries;
    for (const auto& [original, translation] : entries) {
        originalEntries.push_back({quint32(original.size()), at});
        // The stored length leaves out the closing zero byte, but the position steps over it. The
        // empty first text sits at 92, so "Scan mode" with length 9 starts at 93 and the next text
        // at 103.
        texts += original + '\0';
        at += quint32(original.size()) + 1;
    }
    // Goes on from the same position, so the translations' texts follow those of the originals.
    for (const auto& [original, translation] : entries) {
        translationEntries.push_back({quint32(translation.size()), at});
        texts += translation + '\0';
        at += quint32(translation.size()) + 1;
    }
    for (const auto& table : {originalEntries, translationEntries}) {
        for (const auto& [length, offset] : table) {
            put(length);
            put(offset);
        }
    }
    return file + texts;
}

QString Written(const QTemporaryDir& folder, const char* name, const QByteArray& content) {
    // The file is closed, and so flushed, when it goes out of scope at the return; the caller can
    // read the path at once.
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

}  // namespace

TEST(SaneMessageCatalog, TranslatesByEitherByteOrderAndKeepsWhatItLacks) {
    QTemporaryDir folder;
    // The entry with the empty original holds the catalogue's metadata, among it the character
    // set.
    const Entries entries = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                             {"Scan mode", "扫描模式"},
                             {"%d page\0%d pages", "%d 页"},
                             {"Untranslated", ""}};
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const SaneMessageCatalog catalog(Written(folder, little ? "le.mo" : "be.mo", Catalogue(entries, little)));
        EXPECT_EQ(catalog.Translate("Scan mode"), QString::fromUtf8("扫描模式"));
        EXPECT_EQ(catalog.Translate("%d page"), QString::fromUtf8("%d 页")) << "a plural by its singular";
        // An empty translation counts as missing, so the original comes back, just as for a text
        // the catalogue does not list.
        EXPECT_EQ(catalog.Translate("Untranslated"), "Untranslated");
        EXPECT_EQ(catalog.Translate("Resolution"), "Resolution");
    }
    QByteArray cut = Catalogue(entries, true);
    // Leaves the first 40 bytes: the whole header and one and a half entries of the first table.
    // The magic number is right, but the tables reach past the end of the file.
    cut.chop(cut.size() - 40);
    EXPECT_TRUE(SaneMessageCatalog(Written(folder, "cut.mo", cut)).IsEmpty());
    EXPECT_TRUE(SaneMessageCatalog(Written(folder, "other.mo", "not a catalogue at all")).IsEmpty());
    // Without a file, Translate still hands back the text it was given.
    EXPECT_EQ(SaneMessageCatalog(folder.filePath("missing.mo")).Translate("Scan mode"), "Scan mode");
}

TEST(SaneMessageCatalog, TheInstalledChineseCatalogueTranslatesTheStandardTitles) {
    const SaneMessageCatalog& chinese = SaneMessageCatalog::Chinese();
    // Asserted because an empty catalogue would return the English titles and make the checks
    // below fail without a clear cause.
    ASSERT_FALSE(chinese.IsEmpty()) << "sane-backends' language files are installed with libsane-common";
    EXPECT_EQ(chinese.Translate("Scan mode"), QString::fromUtf8("扫描模式"));
    EXPECT_EQ(chinese.Translate("Scan resolution"), QString::fromUtf8("扫描分辨率"));
}
