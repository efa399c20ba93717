#pragma once

#include <QByteArray>
#include <QString>

#include <json/value.h>

#include <string>
#include <vector>

// The text of a JSON text value up to its first zero byte, converted from
// code page 936; any other value gives the empty text.
QString JsonValueToCString(const Json::Value& value);

// Reads one service reply. Absent members, and lookups through values that are
// not objects, read as null: 0, false, the empty text. No getter throws.
class CJsonParser {
public:
    CJsonParser() = default;
    CJsonParser(const CJsonParser&) = delete;
    CJsonParser& operator=(const CJsonParser&) = delete;

    // True when the text is well-formed JSON (comments allowed, any root).
    bool Parse(const QByteArray& text);

    bool HasMember(std::string key) const;
    // The member names of the parsed object in the reader's order (ascending
    // by their bytes); none when the root is not an object.
    std::vector<std::string> GetMemberNames() const;
    // The whole parsed value (null after a failed parse), for replies and
    // texts whose root is not an object.
    const Json::Value& GetRoot() const { return m_value; }
    Json::Value GetValue(std::string key) const;
    Json::Value GetNestedValue(std::string key1, std::string key2) const;
    int GetInt(std::string key) const;
    int GetNestedInt(std::string key1, std::string key2) const;
    bool GetBool(std::string key) const;
    bool GetNestedBool(std::string key1, std::string key2) const;
    QString GetString(std::string key) const;
    QString GetNestedString(std::string key1, std::string key2) const;
    QByteArray GetStdString(std::string key) const;
    QByteArray GetNestedStdString(std::string key1, std::string key2) const;

    // For readers that walk values themselves: the member lookup and the
    // conversions the getters apply. MemberOf gives null when the value is not
    // an object or lacks the member.
    static const Json::Value& MemberOf(const Json::Value& object, const std::string& key);
    static int ToInt(const Json::Value& value);
    static bool ToBool(const Json::Value& value);
    static QByteArray ToStdString(const Json::Value& value);

private:
    Json::Value m_value;
};
