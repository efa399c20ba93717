#pragma once

#include <QString>

#include <pugixml.hpp>

#include <vector>

// The local XML settings and field files: UTF-8 (a byte-order mark is
// accepted when reading), the declaration and then one or more top-level
// elements. Every value is an attribute; integers are written in decimal.
namespace XmlFile {

// Loads the file into the document; false, with the document empty, when the
// file is missing or does not parse.
bool Load(const QString& path, pugi::xml_document& document);

// Replaces the file by the declaration and the document's elements; false
// when it could not be written (the old file then stays whole).
bool Save(const pugi::xml_document& document, const QString& path);

QString Text(const pugi::xml_node& element, const char* name);
// The attribute's leading decimal integer (blanks and a sign allowed before
// the digits), 0 when it has none.
int Integer(const pugi::xml_node& element, const char* name);
void SetText(pugi::xml_node element, const char* name, const QString& value);
void SetInteger(pugi::xml_node element, const char* name, int value);

// The top-level elements in document order, the children of a top-level
// BasicInfo standing in its place: the field files are read alike whether
// they have that root or not.
std::vector<pugi::xml_node> TopLevelSequence(const pugi::xml_document& document);

}  // namespace XmlFile
