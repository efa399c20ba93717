/*
 * Reads and writes small XML files through pugixml, with Qt doing the file access, so paths and
 * values are QStrings outside and UTF-8 inside. Load and Save move whole files through memory. The
 * other functions work on node handles, which stay usable only while their document lives and
 * keeps those nodes.
 */
#include "XmlFile.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const QByteArray kDeclaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");

class ByteWriter : public pugi::xml_writer {
public:
    // Holds a reference, so the byte array must outlive the writer.
    explicit ByteWriter(QByteArray& bytes) : m_bytes(bytes) {}
    void write(const void* data, size_t size) override {
        m_bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }

private:
    QByteArray& m_bytes;
};

}  // namespace

namespace XmlFile {

bool Load(const QString& path, pugi::xml_document& document) {
    document.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    // The parser works on its own copy of the buffer, so the bytes may go when this function
    // returns.
    if (document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                             pugi::encoding_auto)) {
        return true;
    }
    // A failed parse can leave the nodes read so far; they are dropped here.
    document.reset();
    return false;
}

bool Save(const pugi::xml_document& document, const QString& path) {
    QByteArray bytes = kDeclaration;
    ByteWriter writer(bytes);
    // The declaration already stands in the bytes, so pugixml is told not to write a second one.
    document.save(writer, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so an earlier
    // failure leaves the old file untouched.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString Text(const pugi::xml_node& element, const char* name) {
    return QString::fromUtf8(element.attribute(name).value());
}

int Integer(const pugi::xml_node& element, const char* name) {
    const long value = std::strtol(element.attribute(name).value(), nullptr, 10);
    // Where long has 64 bits, 3000000000 would wrap in the cast; clamped, it gives 2147483647.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

void SetText(pugi::xml_node element, const char* name, const QString& value) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) attribute = element.append_attribute(name);
    attribute.set_value(value.toUtf8().constData());
}

void SetInteger(pugi::xml_node element, const char* name, int value) {
    SetText(element, name, QString::number(value));
}

// For a BasicInfo holding a and b, followed by c, the result is a, b, c. Only that one level is
// opened, and an empty BasicInfo adds nothing.
std::vector<pugi::xml_node> TopLevelSequence(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> sequence;
    for (const pugi::xml_node& element : document.children()) {
        if (element.type() != pugi::node_element) continue;
        if (std::strcmp(element.name(), "BasicInfo") != 0) {
            sequence.push_back(element);
            continue;
        }
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() == pugi::node_element) sequence.push_back(child);
        }
    }
    return sequence;
}

}  // namespace XmlFile
