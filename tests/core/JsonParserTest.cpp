/*
 * Checks how a JSON reply is read through getters that report no errors: each kind of value has
 * one fixed reading as integer, boolean and text, and whatever is missing or unsuitable reads as
 * zero, false or empty. Parse has to come first, and its result is the only sign that a text was
 * refused. One table drives the top-level and the nested getters alike, so both follow the same
 * conversions. The other tests cover absent members, roots that are not objects, malformed input
 * and code page 936 texts.
 */
#include <CJsonParser.h>
#include <CodePage.h>
#include <QtPrinters.h>

#include <gtest/gtest.h>

#include <climits>

// The json text is spliced into the reply as it stands, so a text value carries its own quotes.
// The expected texts are ASCII, which lets the same bytes serve both the QString and the byte
// getter.
struct ValueCase {
    const char* json;  // the member "v" of the reply
    int asInt;
    bool asBool;
    const char* asText;
};

TEST(JsonParser, GettersFollowTheConversionTable) {
    // Integers cut the fraction toward zero, so -3.9 gives -3, and become 0 outside 32 bits. The
    // boolean is judged apart from the integer: 2147483648 reads as 0 but is still true.
    const ValueCase cases[] = {
        {"null", 0, false, ""},
        {"5", 5, true, ""},
        {"0", 0, false, ""},
        {"-2147483648", INT_MIN, true, ""},
        {"2147483648", 0, true, ""},             // outside 32 bits
        {"-9999999999", 0, true, ""},
        {"18446744073709551615", 0, true, ""},
        {"3.9", 3, true, ""},
        {"-3.9", -3, true, ""},
        {"0.0", 0, false, ""},
        {"1e300", 0, true, ""},
        {"true", 1, true, ""},
        {"false", 0, false, ""},
        {"\"0\"", 0, true, "0"},                 // a non-empty text is true
        {"\"\"", 0, false, ""},
        {"\"12\"", 0, true, "12"},               // texts have no integer meaning
        {"[]", 0, false, ""},
        {"[1]", 0, true, ""},
        {"{}", 0, false, ""},
        {"{\"a\":1}", 0, true, ""},
        {"\"ab\\u0000cd\"", 0, true, "ab"},      // cut at the escaped zero
    };
    for (const ValueCase& c : cases) {
        CJsonParser parser;
        ASSERT_TRUE(parser.Parse(QByteArray("{\"v\":") + c.json + "}")) << c.json;
        EXPECT_EQ(parser.GetInt("v"), c.asInt) << c.json;
        EXPECT_EQ(parser.GetBool("v"), c.asBool) << c.json;
        EXPECT_EQ(parser.GetString("v"), QString::fromUtf8(c.asText)) << c.json;
        EXPECT_EQ(parser.GetStdString("v"), QByteArray(c.asText)) << c.json;
        CJsonParser nested;
        // The same value one level down, for 5 the reply {"data":{"v":5}}, must read exactly as it
        // does at the top.
        ASSERT_TRUE(nested.Parse(QByteArray("{\"data\":{\"v\":") + c.json + "}}"));
        EXPECT_EQ(nested.GetNestedInt("data", "v"), c.asInt) << c.json;
        EXPECT_EQ(nested.GetNestedBool("data", "v"), c.asBool) << c.json;
        EXPECT_EQ(nested.GetNestedString("data", "v"), QString::fromUtf8(c.asText)) << c.json;
    }
}

TEST(JsonParser, AbsentMembersAndLookupsThroughNonObjectsReadAsNull) {
    CJsonParser parser;
    ASSERT_TRUE(parser.Parse(R"({"data":"text","list":[1,2],"n":4})"));
    EXPECT_FALSE(parser.HasMember("code"));
    EXPECT_TRUE(parser.HasMember("data"));
    EXPECT_EQ(parser.GetInt("code"), 0);
    EXPECT_EQ(parser.GetString("msg"), QString());
    EXPECT_FALSE(parser.GetBool("msg"));
    EXPECT_TRUE(parser.GetValue("msg").isNull());
    // One name is missing and the others hold a text, an array and a number, so there is never an
    // object in which to look up "x".
    for (const char* outer : {"absent", "data", "list", "n"}) {
        EXPECT_EQ(parser.GetNestedInt(outer, "x"), 0) << outer;
        EXPECT_FALSE(parser.GetNestedBool(outer, "x")) << outer;
        EXPECT_EQ(parser.GetNestedString(outer, "x"), QString()) << outer;
        EXPECT_EQ(parser.GetNestedStdString(outer, "x"), QByteArray()) << outer;
        EXPECT_TRUE(parser.GetNestedValue(outer, "x").isNull()) << outer;
    }

    CJsonParser array;  // a root that is not an object
    ASSERT_TRUE(array.Parse("[1,2,3]"));
    EXPECT_FALSE(array.HasMember("code"));
    EXPECT_EQ(array.GetInt("code"), 0);
}

TEST(JsonParser, AcceptsCommentsAndAnyRootRejectsMalformedText) {
    CJsonParser parser;
    EXPECT_TRUE(parser.Parse("// reply\n{\"code\":0 /* ok */}"));
    EXPECT_EQ(parser.GetInt("code"), 0);
    EXPECT_TRUE(parser.Parse("42"));
    EXPECT_FALSE(parser.Parse("{\"code\":"));
    EXPECT_FALSE(parser.Parse("<html>500</html>"));
    EXPECT_FALSE(parser.Parse(""));
    EXPECT_FALSE(parser.Parse(QByteArray(5000, '[')));  // deeper than the reader's stack limit
    EXPECT_EQ(parser.GetInt("code"), 0);  // a failed parse leaves nothing to read
}

TEST(JsonParser, TextsAreCodePage936) {
    const QByteArray gbkSuccess = CodePage::ToGbk(QString::fromUtf8("成功"));
    // Pins the four bytes first, so that a wrong conversion fails here and not in the parser
    // checks below.
    ASSERT_EQ(gbkSuccess, QByteArray("\xb3\xc9\xb9\xa6"));
    CJsonParser parser;
    ASSERT_TRUE(parser.Parse("{\"code\":0,\"msg\":\"" + gbkSuccess + "\",\"data\":{\"name\":\"" + gbkSuccess + "\"}}"));
    EXPECT_EQ(parser.GetString("msg"), QString::fromUtf8("成功"));
    EXPECT_EQ(parser.GetStdString("msg"), gbkSuccess);
    EXPECT_EQ(parser.GetNestedString("data", "name"), QString::fromUtf8("成功"));
    EXPECT_EQ(JsonValueToCString(parser.GetValue("msg")), QString::fromUtf8("成功"));
    // A number is not turned into "0": only texts have a text reading.
    EXPECT_EQ(JsonValueToCString(parser.GetValue("code")), QString());
}
