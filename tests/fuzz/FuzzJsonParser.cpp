/*
 * Parses arbitrary bytes as JSON and then calls the typed getters whatever the parse returned, so
 * each meets absent and wrongly typed values. When "data" is an array, its elements go through the
 * converters too.
 */
#include <CJsonParser.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CJsonParser parser;
    parser.Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    parser.GetInt("code");
    parser.GetBool("data");
    parser.GetString("msg");
    parser.GetNestedInt("data", "total");
    parser.GetNestedString("data", "name");
    const Json::Value list = parser.GetValue("data");
    if (list.isArray())
        for (const Json::Value& item : list) {
            CJsonParser::ToInt(item);
            CJsonParser::ToBool(item);
            JsonValueToCString(item);
        }
    return 0;
}
