/*
 * Checks the Base64 coder against fixed pairs, then the decoder on broken text, then both together
 * on binary data that includes zero and high bytes. The decoder reports no error: it returns what
 * it had decoded up to the point where it stopped.
 */
#include <Base64.h>
#include <QtPrinters.h>

#include <gtest/gtest.h>

TEST(Base64, EncodesTheRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(Base64Encode(plain), QByteArray(coded)) << plain;
        EXPECT_EQ(Base64Decode(coded), QByteArray(plain)) << coded;
    }
}

// A lone last character carries 6 bits, less than a byte, so "Zm9vY" gives just "foo", while the
// three of "Zm8" carry 18 bits and give two bytes.
TEST(Base64, DecodingStopsAtTheFirstForeignCharacterOrFill) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zm8", "fo"},                 // last group without its fill
        {"Zm9vY", "foo"},              // a lone last character is dropped
        {"Zm9v\r\nYmFy", "foo"},       // line break
        {"Zm9v YmFy", "foo"},          // space
        {"Zg==Zm9v", "f"},             // "=" ends it even when groups follow
        {"Zm9v*mFy", "foo"},           // the request-value characters are foreign
        {"Zm9v-mFy", "foo"},
        {"", ""},
    };
    for (const auto& [coded, plain] : cases) EXPECT_EQ(Base64Decode(coded), QByteArray(plain)) << coded;
}

TEST(Base64, RoundTripsEveryByteValue) {
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
    // Lengths 0, 37 and so on to 222. As 37 leaves 1 when divided by 3, they pass through all
    // three sizes of last group.
    for (qsizetype length = 0; length <= all.size(); length += 37) {
        const QByteArray part = all.left(length);
        const QByteArray coded = Base64Encode(part);
        EXPECT_EQ(coded.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(Base64Decode(coded), part) << length;
    }
    // The steps of 37 miss the full 256 bytes.
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}
