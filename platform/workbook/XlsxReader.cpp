/*
 * Opens the package as a zip archive and finds its parts by following relationships, from the
 * package to the workbook and from there to shared strings, styles and sheets. Strings and styles
 * are loaded before the sheets, because cells refer to them by index and an index out of range
 * counts as damage. A failure ends the work with false and a reason in `error`; sheets added up to
 * then aren't taken back.
 */
#include "XlsxReader.h"

#include "CWorkbook.h"
#include "CompoundFileLayout.h"
#include "ExcelDate.h"
#include "ZipArchive.h"

#include <QFile>

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// Keeps a text that is nothing but white space, such as a cell text of one space, if it is its
// element's only content; white space between elements is still dropped.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
constexpr double kDays1904To1900 = 1462;

// Element names compared without their namespace prefix ("x:row" is "row").
bool IsElement(const pugi::xml_node& node, std::string_view localName) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return std::string_view(colon ? colon + 1 : name) == localName;
}

// Gives a null node when nothing matches. pugixml answers calls on a null node with empty results,
// so lookups can be chained without checks.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName) {
    for (pugi::xml_node child : node.children())
        if (IsElement(child, localName)) return child;
    return {};
}

// Visits direct children and can't be stopped early; callers that meet an error keep a flag and
// skip the rest.
template <typename Visit>
void ForEachChild(const pugi::xml_node& node, std::string_view localName, Visit visit) {
    for (pugi::xml_node child : node.children())
        if (IsElement(child, localName)) visit(child);
}

// The relationship id of a sheet: an attribute "id" in whatever prefix the
// relationships namespace was given.
const char* RelationshipId(const pugi::xml_node& node) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        const char* colon = std::strchr(attribute.name(), ':');
        if (colon && std::strcmp(colon + 1, "id") == 0) return attribute.value();
    }
    return "";
}

// Accepts a number only if it fills the whole text apart from blanks around it: " 12 " gives 12,
// while "12a" and "" give nothing. std::from_chars ignores the locale, so a decimal comma set by
// the user doesn't matter.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    Number value{};
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size()) return {};
    // std::from_chars also reads "inf" and "nan", which are refused here.
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value)) return {};
    return value;
}

// "C12" is row 11, column 2.
std::optional<std::pair<int, int>> ParseCellReference(std::string_view reference) {
    int col = 0;
    size_t letters = 0;
    for (; letters < reference.size() && letters < 3; ++letters) {
        const char c = reference[letters];
        if (c < 'A' || c > 'Z') break;
        col = col * 26 + (c - 'A' + 1);
    }
    const auto row = ParseNumber<int>(reference.substr(letters));
    if (letters == 0 || !row || *row < 1 || *row > CWorksheet::kMaxRows || col > CWorksheet::kMaxCols) return {};
    return std::pair(*row - 1, col - 1);
}

// Texts in the package escape characters XML cannot carry as "_xHHHH_".
std::string DecodeEscapes(std::string text) {
    if (text.find("_x") == std::string::npos) return text;
    const QString source = QString::fromStdString(text);
    QString decoded;
    decoded.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == u'_' && i + 6 < source.size() && source[i + 1] == u'x' && source[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(source).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                decoded += QChar(code);
                i += 6;
                continue;
            }
        }
        decoded += source[i];
    }
    return decoded.toStdString();
}

// A shared or inline text: plain, or runs of rich text; phonetic guides are left out.
std::string TextOf(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (IsElement(child, "t")) text += child.text().get();
        if (IsElement(child, "r")) text += Child(child, "t").text().get();
    }
    return DecodeEscapes(std::move(text));
}

// A part's name from a relationship target, which is relative to the folder
// of the part that holds the relationship unless it starts with "/".
std::string ResolveTarget(const std::string& sourcePart, std::string_view target) {
    std::vector<std::string_view> segments;
    std::string_view folder = target.starts_with('/') ? std::string_view() : std::string_view(sourcePart);
    folder = folder.substr(0, folder.rfind('/') == std::string_view::npos ? 0 : folder.rfind('/'));
    for (std::string_view path : {folder, target}) {
        while (!path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view segment = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (segment == "..") {
                if (!segments.empty()) segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.push_back(segment);
            }
        }
    }
    std::string part;
    for (std::string_view segment : segments) {
        if (!part.empty()) part += '/';
        part += segment;
    }
    return part;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name gives "_rels/.rels", which
// holds the relationships of the package itself.
std::string RelationshipsPartOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

struct Relationship {
    std::string type;
    std::string part;
};

class BookReader {
public:
    BookReader(ZipArchive& zip, CWorkbook& book, QString& error) : m_zip(zip), m_book(book), m_error(error) {}

    bool read() {
        const std::string workbookPart = officeDocumentPart();
        pugi::xml_document workbook;
        std::string buffer;
        if (!loadPart(workbookPart, buffer, workbook)) return false;
        const pugi::xml_node root = workbook.document_element();
        const std::string_view date1904 = Child(root, "workbookPr").attribute("date1904").value();
        m_date1904 = date1904 == "1" || date1904 == "true";
        const auto relationships = relationshipsOf(workbookPart);
        // Must run before the sheets, whose cells look into both tables. Types are matched by
        // their last segment, as the URI before it differs between the variants of the format.
        for (const auto& [id, relationship] : relationships) {
            if (relationship.type.ends_with("/sharedStrings") && !readSharedStrings(relationship.part)) return false;
            if (relationship.type.ends_with("/styles") && !readStyles(relationship.part)) return false;
        }
        bool ok = true;
        ForEachChild(Child(root, "sheets"), "sheet", [&](const pugi::xml_node& sheet) {
            if (!ok) return;
            const auto relationship = relationships.find(RelationshipId(sheet));
            ok = relationship != relationships.end()
                     ? readSheet(QString::fromUtf8(sheet.attribute("name").value()), relationship->second.part)
                     : fail(QStringLiteral("a sheet has no part"));
        });
        return ok;
    }

private:
    // Keeps the first reason, so an outer step's general message doesn't replace a precise one.
    // `error` must be empty at the start, or its old text stays.
    bool fail(const QString& reason) {
        if (m_error.isEmpty()) m_error = reason;
        return false;
    }

    // Parses in place: the document's names and values point into `buffer`, so the caller must
    // keep it alive and unchanged while it reads nodes. The content is moved there before parsing,
    // since a later move could leave those pointers dangling.
    bool loadPart(const std::string& part, std::string& buffer, pugi::xml_document& document) {
        auto content = m_zip.read(part);
        if (!content) return fail(QStringLiteral("part %1 is missing or damaged").arg(QString::fromStdString(part)));
        buffer = std::move(*content);
        if (!document.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions))
            return fail(QStringLiteral("part %1 is no well-formed XML").arg(QString::fromStdString(part)));
        return true;
    }

    // A missing or malformed relationships part gives an empty map, not an error:
    // officeDocumentPart then falls back to the usual name, while a workbook fails at its first
    // sheet.
    std::map<std::string, Relationship> relationshipsOf(const std::string& part) {
        std::map<std::string, Relationship> relationships;
        auto content = m_zip.read(RelationshipsPartOf(part));
        pugi::xml_document document;
        if (!content || !document.load_buffer_inplace(content->data(), content->size(), kParseOptions))
            return relationships;
        ForEachChild(document.document_element(), "Relationship", [&](const pugi::xml_node& node) {
            relationships[node.attribute("Id").value()] = {node.attribute("Type").value(),
                                                           ResolveTarget(part, node.attribute("Target").value())};
        });
        return relationships;
    }

    std::string officeDocumentPart() {
        for (const auto& [id, relationship] : relationshipsOf(std::string()))
            if (relationship.type.ends_with("/officeDocument")) return relationship.part;
        return "xl/workbook.xml";
    }

    bool readSharedStrings(const std::string& part) {
        pugi::xml_document document;
        std::string buffer;
        if (!loadPart(part, buffer, document)) return false;
        // An item without text still adds an empty string, since cells refer to items by position.
        ForEachChild(document.document_element(), "si",
                     [&](const pugi::xml_node& item) { m_sharedStrings.push_back(TextOf(item)); });
        return true;
    }

    bool readStyles(const std::string& part) {
        pugi::xml_document document;
        std::string buffer;
        if (!loadPart(part, buffer, document)) return false;
        const pugi::xml_node root = document.document_element();
        // Codes are collected first, so that each cell format can look up its own. A code given in
        // the file wins over the built-in meaning of its id; without one the id itself is kept.
        std::map<int, QString> customCodes;
        ForEachChild(Child(root, "numFmts"), "numFmt", [&](const pugi::xml_node& node) {
            customCodes[node.attribute("numFmtId").as_int(-1)] = QString::fromUtf8(node.attribute("formatCode").value());
        });
        ForEachChild(Child(root, "cellXfs"), "xf", [&](const pugi::xml_node& node) {
            CCellFormat* format = m_book.addFormat();
            const int id = node.attribute("numFmtId").as_int();
            const auto custom = customCodes.find(id);
            if (custom != customCodes.end())
                format->setCustomNumFormat(custom->second);
            else
                format->setNumFormat(id);
            // One entry per record, equal ones included, as a cell's "s" is the position in this
            // list.
            m_styles.push_back(format);
        });
        return true;
    }

    bool readSheet(const QString& name, const std::string& part) {
        CWorksheet* sheet = m_book.addSheet(name);
        if (!sheet) return fail(QStringLiteral("sheet name \"%1\" is not usable").arg(name));
        pugi::xml_document document;
        std::string buffer;
        if (!loadPart(part, buffer, document)) return false;
        int row = -1;
        bool ok = true;
        ForEachChild(Child(document.document_element(), "sheetData"), "row", [&](const pugi::xml_node& rowNode) {
            const pugi::xml_attribute number = rowNode.attribute("r");
            // A row without a number follows the one before: after r=5 (row 4) comes row 5. Cell
            // references move `row` too, as readCell takes it by reference.
            row = number ? number.as_int() - 1 : row + 1;
            int col = -1;
            ForEachChild(rowNode, "c", [&](const pugi::xml_node& cellNode) {
                ok = ok && readCell(*sheet, cellNode, row, col);
            });
        });
        if (!ok) return fail(QStringLiteral("sheet \"%1\" holds a damaged cell").arg(name));
        return true;
    }

    // `row` and `col` are those of the cell before; they become this cell's.
    bool readCell(CWorksheet& sheet, const pugi::xml_node& node, int& row, int& col) {
        // A cell's own reference overrides the row and the count so far. Without one it sits right
        // of the cell before: C1 followed by a bare cell gives columns 2 and 3.
        if (const pugi::xml_attribute reference = node.attribute("r")) {
            const auto place = ParseCellReference(reference.value());
            if (!place) return false;
            std::tie(row, col) = *place;
        } else {
            ++col;
        }
        CWorksheet::Cell cell;
        cell.col = col;
        if (const pugi::xml_attribute style = node.attribute("s")) {
            const unsigned index = style.as_uint();
            if (index >= m_styles.size()) return false;
            cell.format = m_styles[index];
        } else if (!m_styles.empty()) {
            // A cell without "s" uses style 0. If the workbook has no styles, no format is set.
            cell.format = m_styles.front();
        }
        // The format must be set by now: readValue asks it whether a number is a date.
        if (!readValue(node, cell)) return false;
        return sheet.putCell(row, std::move(cell));
    }

    // Sets type and value by the "t" attribute; false means the cell is damaged. Inline text comes
    // first because it lives in "is" and not in "v". After that a cell without "v" is blank,
    // whatever its type says.
    bool readValue(const pugi::xml_node& node, CWorksheet::Cell& cell) {
        const std::string_view type = node.attribute("t").value();
        if (type == "inlineStr") {
            cell.type = CellType::String;
            cell.text = TextOf(Child(node, "is"));
            return true;
        }
        const pugi::xml_node value = Child(node, "v");
        if (!value) {
            cell.type = CellType::Blank;
            return true;
        }
        const std::string_view text = value.text().get();
        if (type == "s") {
            const auto index = ParseNumber<size_t>(text);
            if (!index || *index >= m_sharedStrings.size()) return false;
            cell.type = CellType::String;
            cell.text = m_sharedStrings[*index];
        } else if (type == "str") {
            cell.type = CellType::String;
            cell.text = DecodeEscapes(std::string(text));
        } else if (type == "b") {
            cell.type = CellType::Boolean;
            cell.number = text == "1" || text == "true" ? 1 : 0;
        } else if (type == "e") {
            cell.type = CellType::Error;
            cell.text = text;
        } else if (type == "d") {
            // A date in text form names the day itself, so the 1904 shift isn't added.
            const auto serial = ExcelDate::SerialFromText(text);
            if (!serial) return false;
            cell.type = CellType::Number;
            cell.number = *serial;
        } else {
            const auto number = ParseNumber<double>(text);
            if (!number) return false;
            cell.type = CellType::Number;
            // The shift needs a date format: in a 1904 workbook serial 0 with such a format
            // becomes 1462, while a plain 0 stays 0.
            cell.number = *number + (m_date1904 && cell.format && cell.format->isDate() ? kDays1904To1900 : 0);
        }
        return true;
    }

    ZipArchive& m_zip;
    CWorkbook& m_book;
    QString& m_error;
    bool m_date1904 = false;
    std::vector<std::string> m_sharedStrings;
    std::vector<CCellFormat*> m_styles;
};

// A file that can't be opened or is shorter than the signature gives false.
bool IsCompoundFile(const QString& path) {
    using namespace CompoundFileLayout;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kSignatureSize) == QByteArray(kSignature, kSignatureSize);
}

}  // namespace

namespace XlsxReader {

bool Read(const QString& path, CWorkbook& book, QString& error) {
    if (!QFile::exists(path)) {
        error = QStringLiteral("%1 does not exist").arg(path);
        return false;
    }
    ZipArchive zip(path);
    if (!zip.isOpen()) {
        // A password-protected .xlsx is an encrypted package inside a compound file.
        error = IsCompoundFile(path) ? QStringLiteral("%1 is protected by a password or is an .xls file").arg(path)
                                     : QStringLiteral("%1 is no .xlsx workbook").arg(path);
        return false;
    }
    return BookReader(zip, book, error).read();
}

}  // namespace XlsxReader
