// The utility object's text, code-page, JSON object and code-table operations.
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CodePage.h>
#include <NetworkState.h>
#include <NumberText.h>
#include <QtPrinters.h>
#include <ServiceRoot.h>

#include <json/reader.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs static functions of CAppUtility, and LeadingDecimal, over tables of inputs and expected
// results, and streams the input into most checks so that a failing row names itself. U decodes
// the literals as UTF-8, which the Chinese texts rely on. Most tests work on local values alone.
// The online test sets the service root and the offline switch, and the list lookup test fills
// g_AppConfig; both undo this at their end, because later tests in the same process would
// otherwise run with those settings.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(UtilityText, SplitKeepsInnerEmptyPartsButNoTrailingOne) {
    // An empty part survives at the front or in the middle but not after a closing separator:
    // "a,,b," gives "a", "" and "b", while ",a" gives "" and "a". Empty text gives an empty list,
    // not a list with one empty part. A separator of several characters is matched as a whole.
    const std::tuple<const char*, const char*, QStringList> cases[] = {
        {",", "a,,b,", {"a", "", "b"}},
        {",", ",a", {"", "a"}},
        {",", "x", {"x"}},
        {",", "", {}},
        {"&&", "a&&b", {"a", "b"}},
        {"&0_0&", "k:1&0_0&k:2", {"k:1", "k:2"}},
    };
    for (const auto& [separator, text, parts] : cases)
        EXPECT_EQ(CAppUtility::Split(separator, text), parts) << separator << " in " << text;
}

TEST(UtilityText, PackedValueIsTheFirstItemOfTheKey) {
    // Items are name:value pairs joined by "&0_0&". A missing name gives the empty text, so the
    // result alone does not tell it from an item with an empty value.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"a:1&0_0&b:2", "b", "2"},
        {"a:1&0_0&b:2", "c", ""},
        {"a:1:2", "a", "1:2"},  // split at the first colon
        {"a:1&0_0&a:9", "a", "1"},
        {"x&0_0&a:1", "", "x"},  // an item without colon has an empty name
        {"", "a", ""},
    };
    for (const auto& [packed, key, value] : cases)
        EXPECT_EQ(CAppUtility::GetPackedValue(packed, key), value) << packed << " / " << key;
}

TEST(UtilityText, TruncateKeyValuesCutsTheFractionOfEveryValueOfTheKey) {
    // Rows are joined by "&&" and the items of a row by "&0_0&". The dot goes together with the
    // fraction, and nothing is rounded: 3.5 becomes 3. In "name:quantity:2.5" the item's name is
    // "name", so the inner "quantity" does not count as the key.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"quantity", "quantity:2.000&0_0&unitPrice:15.50&0_0&amount:31.00", "quantity:2&0_0&unitPrice:15.50&0_0&amount:31.00"},
        {"unitPrice", "quantity:2&0_0&unitPrice:15.50&0_0&amount:31.00", "quantity:2&0_0&unitPrice:15&0_0&amount:31.00"},
        {"quantity", "amount:1.5&0_0&quantity:3.5", "amount:1.5&0_0&quantity:3"},
        {"quantity", "quantity:1.5&0_0&tax:0.2&&quantity:4.25&0_0&tax:0.3", "quantity:1&0_0&tax:0.2&&quantity:4&0_0&tax:0.3"},
        // The last item of a row ends at "&&"; names are compared whole.
        {"unitPrice", "unitPrice:3.50&&unitPrice:2.25&0_0&amount:4.50", "unitPrice:3&&unitPrice:2&0_0&amount:4.50"},
        {"quantity", "quantityUnit:1.5&0_0&name:quantity:2.5", "quantityUnit:1.5&0_0&name:quantity:2.5"},
        {"quantity", "amount:31.00", "amount:31.00"},
        {"quantity", "", ""},
    };
    for (const auto& [key, text, expected] : cases) {
        // TruncateKeyValues edits its argument in place, so it gets a copy and the table's text
        // stays available for the failure message.
        QString changed = text;
        CAppUtility::TruncateKeyValues(key, changed);
        EXPECT_EQ(changed, expected) << text;
    }
}

TEST(UtilityText, DecimalsAreCutKeptAndRead) {
    // The number is how many digits may stay after the dot; a shorter fraction is left as it is.
    // With 0 the dot itself remains, so "12.5" becomes "12.", and a text that begins with the dot
    // comes back whole.
    const std::tuple<const char*, int, const char*> truncations[] = {
        {"3.14159", 2, "3.14"}, {"3.1", 2, "3.1"}, {"100", 2, "100"}, {"12.5", 0, "12."}, {".5", 0, ".5"},
    };
    for (const auto& [text, n, expected] : truncations)
        EXPECT_EQ(CAppUtility::TruncateDecimals(text, n), expected) << text << " " << n;

    // The currency sign, the thousands comma and the unit are dropped, while the dot is kept along
    // with the digits.
    EXPECT_EQ(CAppUtility::KeepDigits(U("¥1,234.50元")), "1234.50");

    // ParseDecimal loses the sign, so "-3" reads as 3, and takes the last of several dots as the
    // decimal one, so "1.2.3" reads as 12.3. LeadingDecimal, tested next, differs in both: it
    // keeps the sign and stops at the second dot.
    const std::pair<const char*, double> decimals[] = {
        {"1,234.50", 1234.5}, {"-3", 3.0}, {"", 0.0}, {"1.2.3", 12.3}, {"0.1", 0.1}, {"abc", 0.0}, {"7.", 7.0},
    };
    for (const auto& [text, value] : decimals) EXPECT_DOUBLE_EQ(CAppUtility::ParseDecimal(text), value) << text;
}

// The same double whichever way the number is read: the plain form's own
// reading and the general one.
TEST(UtilityText, LeadingDecimalsReadTheNumberAtTheStart) {
    // Reading stops at the first character that cannot continue the number. "1e2" is 100, but "1e"
    // is 1 because an exponent without digits does not count. A text with no number at its start
    // gives 0, and so does "1e999", which is too large for a double.
    const std::pair<const char*, double> cases[] = {
        {"10", 10},          {"9.5", 9.5},         {" 3", 3},     {"+4", 4},       {"-5", -5},
        {"0.25", 0.25},      {"0.1", 0.1},         {".5", 0.5},   {"5.", 5},       {"7元", 7},
        {"1.2.3", 1.2},      {"1-2", 1},           {"1e2", 100},  {"2.5E-1", 0.25}, {"1e", 1},
        {"abc", 0},          {"", 0},              {"-", 0},      {".", 0},        {"1e999", 0},
        {"553.000000", 553}, {"123456789012345", 123456789012345.0},
        {"1234567890.123456", 1234567890.123456},  {"12345678901234567890", 12345678901234567890.0},
    };
    // EXPECT_EQ asks for the identical double; EXPECT_DOUBLE_EQ would let neighbouring values pass
    // and hide a difference between two ways of reading.
    for (const auto& [text, value] : cases) EXPECT_EQ(LeadingDecimal(QString::fromUtf8(text)), value) << text;
}

TEST(UtilityText, CodePageConversionsGiveTheWholeText) {
    const QString text = U("发票 invoice");
    // The text mixes two-byte and one-byte characters: 4 bytes for the two Chinese ones and 8 for
    // " invoice", 12 in all. A conversion that took the character count, 10, for the byte count
    // would cut it short.
    const QByteArray gbk = CodePage::ToGbk(text);
    EXPECT_EQ(CAppUtility::CStringToGbkString(text), gbk);
    EXPECT_EQ(CAppUtility::GbkStringToCString(gbk), text);
    EXPECT_EQ(CAppUtility::CStringToUtf8String(text), text.toUtf8());

    QString back;
    CAppUtility::GbkToCString(gbk.constData(), back);
    EXPECT_EQ(back, text);

    std::unique_ptr<char[]> buffer;
    // The returned length is 13 here, 12 bytes of text plus the terminator.
    const int length = CAppUtility::CStringToGbk(text, buffer);
    EXPECT_EQ(length, gbk.size() + 1) << "the terminator counts";
    EXPECT_EQ(QByteArray(buffer.get(), length), gbk + '\0');
    // Index 13 lies just behind the counted bytes, so the buffer must be at least one byte longer
    // than the returned length, and that byte must be zero too.
    EXPECT_EQ(buffer[static_cast<size_t>(length)], '\0');
}

TEST(UtilityText, BuiltJsonObjectKeepsOrderAndEscapesWhatUsersType) {
    // Deliberately not in alphabetical order, so that an object built through a sorted map would
    // be noticed.
    const QStringList keys{"mome2", "mome1", "mome3", "mome4"};
    const QStringList values{U("部门\"主管\""), U("C:\\项目"), U("行1\n行2\t\x01"), U("多余")};
    // Values and keys are paired by position. With three values and four keys the last key is left
    // out; further down, four values with one key give a single member. The shorter list decides.
    const QString text = CAppUtility::BuildJsonObject(values.mid(0, 3), keys);
    // The order has to be checked on the raw text, because a parsed Json::Value keeps its members
    // sorted by name.
    EXPECT_TRUE(text.startsWith(R"({"mome2":)")) << text.toStdString();

    // Read back by jsoncpp itself: exactly the three members, values intact.
    const std::string utf8 = text.toStdString();
    Json::Value parsed;
    std::string errors;
    // newCharReader hands over a raw pointer that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(utf8.data(), utf8.data() + utf8.size(), &parsed, &errors)) << errors;
    ASSERT_EQ(parsed.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QString::fromStdString(parsed[keys[i].toStdString()].asString()), values[i]) << i;

    EXPECT_EQ(CAppUtility::BuildJsonObject(values, keys.mid(0, 1)), U(R"({"mome2":"部门\"主管\""})"))
        << "a key list shorter than the values ends the object";
    EXPECT_EQ(CAppUtility::BuildJsonObject({}, {}), "{}");
}

TEST(UtilityText, ParsedJsonObjectTakesValuesFromTheObjectInCodePageOrder) {
    // "mome1" also occurs inside "mome10", and a value holds an escaped quote.
    const QString text = U(R"({"mome10":"十","一":"乙","mome1":"部门 \"甲\"","啊":"丙","mome2":"项目"})");
    // Found values are appended and the names are returned, so with one entry already in the list
    // the value of names[i] stands at values[i + 1].
    QStringList values{"before"};
    const QStringList names = CAppUtility::ParseJsonObjectToPairs(values, text);
    // Ascending by code page 936 bytes: 啊 (B0A1) before 一 (D2BB), unlike
    // their order in UTF-16.
    EXPECT_EQ(names, (QStringList{"mome1", "mome10", "mome2", U("啊"), U("一")}));
    EXPECT_EQ(values, (QStringList{"before", U("部门 \"甲\""), U("十"), U("项目"), U("丙"), U("乙")}));

    // A QMap sorts by its own key order, so this form is checked by key and size, not by sequence.
    const QMap<QString, QString> map = CAppUtility::ParseJsonObjectToMap(text);
    EXPECT_EQ(map.value("mome1"), U("部门 \"甲\""));
    EXPECT_EQ(map.value("mome10"), U("十"));
    EXPECT_EQ(map.size(), 5);

    // An array and a bare string are valid JSON but not objects; they give an empty result just as
    // broken or empty text does.
    for (const char* notAnObject : {"", "[1,2]", "{broken", "\"text\""}) {
        QStringList none;
        EXPECT_TRUE(CAppUtility::ParseJsonObjectToPairs(none, notAnObject).isEmpty()) << notAnObject;
        EXPECT_TRUE(CAppUtility::ParseJsonObjectToMap(notAnObject).isEmpty()) << notAnObject;
    }
}

TEST(UtilityText, MobileNumberIsElevenDigitsStartingOneThreeToNine) {
    // The row ending in a line break matters because "$" in a regular expression also matches
    // before a final one. The row with the full-width 8 (U+FF18) keeps out digits other than the
    // ASCII ones.
    const std::pair<const char*, bool> cases[] = {
        {"13812345678", true}, {"19912345678", true}, {"12812345678", false}, {"1381234567", false},
        {"13812345678 ", false}, {"13812345678\n", false}, {"138123456789", false}, {"1381234567８", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases) {
        // The message is written on refusal alone; a valid number must leave the caller's text as
        // it was.
        QString message = "untouched";
        EXPECT_EQ(CAppUtility::IsMobileNumber(U(text), message), valid) << text;
        EXPECT_EQ(message, valid ? U("untouched") : U("手机号格式不正确")) << text;
    }
}

TEST(UtilityText, OnlineUnlessForcedOfflineWhenTheServiceIsOnThisMachine) {
    // A loopback root makes IsOnline answer true although the test starts no service; the forced
    // state then overrides that answer.
    SetServiceRoot("http://127.0.0.1:1/");
    EXPECT_TRUE(CAppUtility::IsOnline());
    NetworkState::ForceOffline(true);
    EXPECT_FALSE(CAppUtility::IsOnline());
    NetworkState::ForceOffline(false);
    SetServiceRoot({});
}

TEST(UtilityCodeTables, CaptionsAndCodesFollowTheirTables) {
    // A code outside the table gives an empty caption, not the caption of code 0.
    const std::pair<int, const char*> collectionTexts[] = {
        {0, "未知"}, {1, "扫描仪录入"}, {3, "Excel录入"}, {6, "移动端录入"}, {7, ""}, {-1, ""}, {8, ""},
    };
    for (const auto& [code, caption] : collectionTexts)
        EXPECT_EQ(CAppUtility::GetCollectionTypeText(code), U(caption)) << code;

    // The two directions are not mirror images: "小程序录入" gives 7, yet 7 has no caption above. An
    // unlisted caption gives 0, the same as "全部", and letter case counts, so "excel录入" is
    // unlisted.
    const std::pair<const char*, int> collectionCodes[] = {
        {"全部", 0}, {"扫码枪录入", 2}, {"手动录入", 4}, {"图片录入", 5}, {"小程序录入", 7}, {"未知", 0}, {"excel录入", 0},
    };
    for (const auto& [caption, code] : collectionCodes)
        EXPECT_EQ(CAppUtility::GetCollectionTypeCode(U(caption)), code) << caption;

    // Each caption goes through two functions with different fallbacks: an unknown one gives -1 as
    // buy/sale code, since 0 is taken by "其他", and 0 as bill kind.
    const std::tuple<const char*, int, int> kinds[] = {
        {"全部", -1, 0}, {"进项票", 1, 0}, {"销项票", 2, 0}, {"其他", 0, 0}, {"采购", -1, 1}, {"报销", -1, 2}, {"?", -1, 0},
    };
    for (const auto& [caption, buySale, billKind] : kinds) {
        EXPECT_EQ(CAppUtility::GetBuySaleCode(U(caption)), buySale) << caption;
        EXPECT_EQ(CAppUtility::GetBillKindCode(U(caption)), billKind) << caption;
    }

    // The same status reads differently by invoice type: "1" is "已开票" for type 21 but "正常" for
    // type 1. Unlisted and empty statuses fall back to "正常".
    const std::tuple<const char*, int, const char*> statuses[] = {
        {"1", 21, "已开票"}, {"8", 21, "已回退"}, {"9", 21, "正常"}, {"1", 1, "正常"},
        {"2", 1, "作废"}, {"3", 4, "红冲"}, {"5", 4, "正常"}, {"", 21, "正常"},
    };
    for (const auto& [status, type, word] : statuses)
        EXPECT_EQ(CAppUtility::GetInvoiceStatusText(status, type), U(word)) << status << " " << type;

    EXPECT_EQ(CAppUtility::GetFieldCaption("commodityName"), U("货物或应税劳务名称"));
    EXPECT_EQ(CAppUtility::GetFieldCaption("amountTaxCN"), U("价税合计_中文"));
    // Keys are case sensitive, and an unknown key gives an empty caption.
    EXPECT_EQ(CAppUtility::GetFieldCaption("AmountTax"), "");

    const std::pair<const char*, bool> headerFields[] = {
        {"amountTax", true}, {"totalTax", true}, {"amount", false}, {"tax", false}, {"carrier", false},
        {"flightNumber", false}, {"salesName", true},
    };
    // Despite the function's name, true marks the keys this table calls header fields, such as
    // amountTax; amount and tax give false.
    for (const auto& [key, isHeader] : headerFields) EXPECT_EQ(CAppUtility::IsDetailRowField(key), isHeader) << key;
}

TEST(UtilityCodeTables, LookupsUseTheFirstMatchOfTheConfigurationLists) {
    // Two entries share a name with the codes 1 and 9; the lookup below must return 1, the earlier
    // one.
    g_AppConfig.InvoiceFields = {{U("增值税专用发票"), 1, {}}, {U("增值税普通发票"), 4, {}}, {U("增值税专用发票"), 9, {}}};
    OrgInfo head;
    head.orgId = 1;
    head.orgName = U("示例科技有限公司");
    // The branch copies the head's name, so the name leads to id 1 while id 2 still leads to that
    // name.
    OrgInfo branch = head;
    branch.orgId = 2;
    g_AppConfig.Companies = {head, branch};

    // Blanks are ignored around the name and also inside it.
    EXPECT_EQ(CAppUtility::LookupNameCode(U(" 增值税 专用发票 ")), 1);
    EXPECT_EQ(CAppUtility::LookupNameCode(U("机票")), 0);
    EXPECT_EQ(CAppUtility::GetInvoiceTypeName(4), U("增值税普通发票"));
    EXPECT_EQ(CAppUtility::GetInvoiceTypeName(5), U("未知发票"));
    EXPECT_EQ(CAppUtility::GetOrgIdByName(U("示例科技有限公司")), 1);
    // Names are compared whole: the beginning of a company name finds nothing and gives 0.
    EXPECT_EQ(CAppUtility::GetOrgIdByName(U("示例科技")), 0);
    EXPECT_EQ(CAppUtility::GetOrgNameById(2), U("示例科技有限公司"));
    EXPECT_EQ(CAppUtility::GetOrgNameById(3), "");

    g_AppConfig.InvoiceFields.clear();
    g_AppConfig.Companies.clear();
}
