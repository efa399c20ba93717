#pragma once

#include <CJsonParser.h>

#include <QString>

#include <json/value.h>

// Reading members of reply objects the way every call does: an absent or
// null member, or a value that is not an object, reads as 0, false or "".

inline QString TextOf(const Json::Value& object, const char* key) {
    return JsonValueToCString(CJsonParser::MemberOf(object, key));
}

inline int IntOf(const Json::Value& object, const char* key) {
    return CJsonParser::ToInt(CJsonParser::MemberOf(object, key));
}

// 1 for true, 0 for false.
inline int FlagOf(const Json::Value& object, const char* key) {
    return CJsonParser::ToBool(CJsonParser::MemberOf(object, key)) ? 1 : 0;
}

inline bool HasMember(const Json::Value& object, const char* key) {
    return object.isObject() && object.isMember(key);
}

// Copies a text member into the field only when the reply has it and it is
// not null, so that a null leaves what the field held.
inline void TakeOptionalText(const Json::Value& object, const char* key, QString& field) {
    const Json::Value& value = CJsonParser::MemberOf(object, key);
    if (!value.isNull()) field = JsonValueToCString(value);
}

// The elements of an array member; none when the member is not an array.
inline const Json::Value& ArrayOf(const Json::Value& object, const char* key) {
    static const Json::Value kEmpty(Json::arrayValue);
    const Json::Value& value = CJsonParser::MemberOf(object, key);
    return value.isArray() ? value : kEmpty;
}
