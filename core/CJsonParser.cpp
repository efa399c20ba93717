/*
 * Parses bytes with jsoncpp into one held value and reads members from it without throwing. The
 * getters look members up through MemberOf, which answers with a shared null value when there is
 * nothing to find, so nested lookups chain without checks. The static conversions then choose by
 * the value's type, because jsoncpp's own ones throw on unsuitable types or ranges. Parse has to
 * come first, and each call replaces the previous value.
 */
#include "CJsonParser.h"

#include <CodePage.h>

#include <json/reader.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

const Json::Value& NullValue() {
    // Static so that MemberOf can return a reference to it; a temporary would be gone on return.
    static const Json::Value null;
    return null;
}

}  // namespace

const Json::Value& CJsonParser::MemberOf(const Json::Value& object, const std::string& key) {
    // jsoncpp's find raises an error on values such as arrays or texts, so the type is tested
    // first. The result refers into the object and is valid only while that lives unchanged.
    if (!object.isObject()) return NullValue();
    const Json::Value* member = object.find(key.data(), key.data() + key.size());
    return member != nullptr ? *member : NullValue();
}

QString JsonValueToCString(const Json::Value& value) {
    return CodePage::FromGbk(CJsonParser::ToStdString(value));
}

bool CJsonParser::Parse(const QByteArray& text) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    // A bare value such as 12 is accepted as the root.
    builder["strictRoot"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(text.constData(), text.constData() + text.size(), &parsed, &errors);
    } catch (const std::exception&) {
        ok = false;  // jsoncpp throws instead of failing on nesting too deep for its stack limit
    }
    // A failed parse clears the value, so the getters cannot answer from an earlier reply.
    m_value = ok ? std::move(parsed) : Json::Value();
    return ok;
}

bool CJsonParser::HasMember(std::string key) const {
    // A member holding null counts as present here, although the getters read it like an absent
    // one.
    return m_value.isObject() && m_value.find(key.data(), key.data() + key.size()) != nullptr;
}

std::vector<std::string> CJsonParser::GetMemberNames() const {
    return m_value.isObject() ? m_value.getMemberNames() : std::vector<std::string>{};
}

// Returns a copy, which stays valid after the next Parse.
Json::Value CJsonParser::GetValue(std::string key) const { return MemberOf(m_value, key); }

Json::Value CJsonParser::GetNestedValue(std::string key1, std::string key2) const {
    return MemberOf(MemberOf(m_value, key1), key2);
}

int CJsonParser::GetInt(std::string key) const { return ToInt(MemberOf(m_value, key)); }

int CJsonParser::GetNestedInt(std::string key1, std::string key2) const {
    return ToInt(MemberOf(MemberOf(m_value, key1), key2));
}

bool CJsonParser::GetBool(std::string key) const { return ToBool(MemberOf(m_value, key)); }

bool CJsonParser::GetNestedBool(std::string key1, std::string key2) const {
    return ToBool(MemberOf(MemberOf(m_value, key1), key2));
}

QString CJsonParser::GetString(std::string key) const { return JsonValueToCString(MemberOf(m_value, key)); }

QString CJsonParser::GetNestedString(std::string key1, std::string key2) const {
    return JsonValueToCString(MemberOf(MemberOf(m_value, key1), key2));
}

QByteArray CJsonParser::GetStdString(std::string key) const { return ToStdString(MemberOf(m_value, key)); }

QByteArray CJsonParser::GetNestedStdString(std::string key1, std::string key2) const {
    return ToStdString(MemberOf(MemberOf(m_value, key1), key2));
}

// Values that have no integer meaning (texts, arrays, objects, numbers outside
// 32 bits) read as 0.
int CJsonParser::ToInt(const Json::Value& value) {
    switch (value.type()) {
    case Json::intValue:
    // 3000000000 is stored as an integer but does not fit an int, so it gives 0.
    case Json::uintValue: return value.isInt() ? value.asInt() : 0;
    case Json::realValue: {
        const double real = value.asDouble();
        constexpr double kMin = std::numeric_limits<int>::min();
        constexpr double kMax = std::numeric_limits<int>::max();
        // The range is tested before the cast, which is undefined outside it. The bounds are one
        // wider because truncation follows: 2147483647.9 still gives 2147483647, and -1.9 gives
        // -1.
        if (!(real > kMin - 1.0 && real < kMax + 1.0)) return 0;  // also NaN
        return static_cast<int>(std::trunc(real));
    }
    case Json::booleanValue: return value.asBool() ? 1 : 0;
    default: return 0;
    }
}

bool CJsonParser::ToBool(const Json::Value& value) {
    switch (value.type()) {
    // Read as 64 bits, since asInt would throw on 4294967296, which is true here.
    case Json::intValue: return value.asInt64() != 0;
    case Json::uintValue: return value.asUInt64() != 0;
    case Json::realValue: return value.asDouble() != 0.0;
    case Json::booleanValue: return value.asBool();
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        // Any text that is not empty is true, even "0" and "false".
        return value.getString(&begin, &end) && end != begin;
    }
    case Json::arrayValue:
    case Json::objectValue: return value.size() > 0;
    default: return false;
    }
}

QByteArray CJsonParser::ToStdString(const Json::Value& value) {
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value.isString() || !value.getString(&begin, &end) || begin == nullptr) return {};
    // The text ends at its first zero byte, so "ab", a zero byte and "cd" give "ab". The result is
    // a copy independent of the value.
    const void* zero = std::memchr(begin, '\0', static_cast<size_t>(end - begin));
    if (zero != nullptr) end = static_cast<const char*>(zero);
    return QByteArray(begin, end - begin);
}
