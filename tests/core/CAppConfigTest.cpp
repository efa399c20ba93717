// The configuration object's list-column merge, list columns per view and
// fee type of an invoice.
#include <CAppConfig.h>
#include <QtPrinters.h>

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// CategoryID 3 and bVisible 7 are marks: the tests tell from them whether a value was copied, kept
// or replaced.
TitleFieldInfo Column(const char* key, int bShow, const char* order, const char* strVisible = "111111") {
    TitleFieldInfo column;
    column.key = key;
    column.caption = U("列") + key;
    column.CategoryID = 3;
    column.bShow = bShow;
    column.bVisible = 7;
    column.OrderIndex = order;
    column.strVisible = strVisible;
    return column;
}

class Configuration : public ::testing::Test {
protected:
    // g_AppConfig is one object for the whole process, so whatever a test puts in would show up in
    // the next one.
    void TearDown() override {
        g_AppConfig.TitleFields.clear();
        g_AppConfig.CustomTitleFields.clear();
        g_AppConfig.CustomFieldSetup = {};
        g_AppConfig.FeeTypes.clear();
    }
};

}  // namespace

// The listed columns decide which columns exist and in what sequence; the saved ones supply bShow,
// bVisible and OrderIndex where the keys match. The result lands in TitleFields and the return
// value is just a status.
TEST_F(Configuration, MergeKeepsSavedChoicesOfListedColumnsAndHidesNewOnes) {
    const QList<TitleFieldInfo> saved{Column("code", 5, "001002003004005006"), Column("gone", 63, "001001001001001001"),
                                      Column("amount", 1, "010010"), Column("amount", 6, "020020020")};
    // The new column comes with bShow 63, bVisible 2 and order "123" to prove that the merge
    // overwrites all three, while id and strVisible pass through.
    TitleFieldInfo fresh = Column("buyer", 63, "123", "110011");
    fresh.id = 17;
    fresh.bVisible = 2;
    // Listed with bShow 0 and no order, so the 5 and the order found after the merge can come from
    // the saved entry alone.
    TitleFieldInfo code = Column("code", 0, "");
    code.caption = U("新代码");
    ASSERT_EQ(g_AppConfig.MergeListColumns(saved, {code, Column("amount", 0, ""), fresh}), 0);

    const QList<TitleFieldInfo>& merged = g_AppConfig.TitleFields;
    ASSERT_EQ(merged.size(), 3) << "the column the service no longer lists is gone";
    EXPECT_EQ(merged[0].key, "code");
    EXPECT_EQ(merged[0].caption, U("新代码")) << "the service's caption";
    EXPECT_EQ(merged[0].bShow, 5);
    EXPECT_EQ(merged[0].bVisible, 7);
    EXPECT_EQ(merged[0].OrderIndex, "001002003004005006");
    EXPECT_EQ(merged[1].bShow, 6) << "the later of two saved entries wins";
    EXPECT_EQ(merged[1].OrderIndex, "020020020");
    EXPECT_EQ(merged[2].key, "buyer");
    EXPECT_EQ(merged[2].bShow, 0);
    EXPECT_EQ(merged[2].bVisible, 31);
    // At three digits per list, twelve nines give order 999 in lists 1 to 4.
    EXPECT_EQ(merged[2].OrderIndex, "999999999999");
    EXPECT_EQ(merged[2].strVisible, "110011");
    EXPECT_EQ(merged[2].id, 17);

    int maxShownOrder = -1;
    // The saved bShow of code is 5, binary 101, which shows it in lists 1 and 3; amount has 6,
    // binary 110, for lists 2 and 3. So the highest shown order here is code's 001.
    const QList<TitleFieldInfo> first = g_AppConfig.GetListColumns(1, maxShownOrder);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[2].key, "buyer") << "order 999 puts the new column last";
    EXPECT_EQ(first[2].OrderIndex, "999");
    EXPECT_EQ(maxShownOrder, 1) << "only code is shown in list 1";
    // In list 5 amount and buyer have no order and come before code, whose fifth group is 005.
    const QList<TitleFieldInfo> fifth = g_AppConfig.GetListColumns(5, maxShownOrder);
    ASSERT_EQ(fifth.size(), 3);
    EXPECT_EQ(fifth[1].key, "buyer");
    EXPECT_EQ(fifth[1].OrderIndex, "") << "twelve nines leave list 5 without an order";
}

// Two settings act apart. Digit n of strVisible decides whether the column is in list n at all,
// and a missing digit counts as no: "01" puts d in list 2 alone. Bit n-1 of bShow merely sets the
// flag of a column that is in the list.
TEST_F(Configuration, ListColumnsPerListNumber) {
    // bShow bits: list n is bit n-1. Orders: three digits per list.
    g_AppConfig.TitleFields = {
        Column("a", 0b000011, "005005005", "111111"),
        Column("b", 0b000001, "005001", "101111"),
        Column("c", 0b100010, "003009009001002004", "111101"),
        Column("d", 0b111111, "0", "01"),
    };
    // Custom columns join the list when openMome is set, and are then sorted among the others: in
    // list 2 mome1 has order 000 and stands between d, which has none, and a.
    g_AppConfig.CustomTitleFields = {Column("mome1", 0b000011, "004000002", "011111")};
    struct Case {
        int listNumber;
        int openMome;
        QStringList keys;
        QStringList orders;
        QList<int> shown;
        // The highest order among shown columns. List 3 has orders up to 009 but shows nothing, so
        // the value is 0.
        int maxShownOrder;
    };
    const Case cases[] = {
        // The orders 5, 5, 3 come out third, second, first.
        {1, 0, {"c", "b", "a"}, {"003", "005", "005"}, {0, 1, 1}, 5},
        {2, 0, {"d", "a", "c"}, {"", "005", "009"}, {1, 1, 1}, 9},
        {2, 1, {"d", "mome1", "a", "c"}, {"", "000", "005", "009"}, {1, 1, 1, 1}, 9},
        {3, 1, {"b", "mome1", "a", "c"}, {"", "002", "005", "009"}, {0, 0, 0, 0}, 0},
        {5, 0, {"a", "b"}, {"", ""}, {0, 0}, 0},
        {6, 0, {"a", "b", "c"}, {"", "", "004"}, {0, 0, 1}, 4},
        {7, 1, {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        g_AppConfig.CustomFieldSetup.openMome = c.openMome;
        // Starts at -1 so that a result of 0 proves the call wrote it.
        int maxShownOrder = -1;
        const QList<TitleFieldInfo> columns = g_AppConfig.GetListColumns(c.listNumber, maxShownOrder);
        QStringList keys;
        QStringList orders;
        QList<int> shown;
        for (const TitleFieldInfo& column : columns) {
            keys.append(column.key);
            orders.append(column.OrderIndex);
            shown.append(column.bShow);
            EXPECT_EQ(column.bVisible, 1);
            EXPECT_EQ(column.CategoryID, 0) << "only key, caption, order and the two flags are copied";
            EXPECT_EQ(column.caption, U("列") + column.key);
        }
        EXPECT_EQ(keys, c.keys) << "list " << c.listNumber;
        EXPECT_EQ(orders, c.orders) << "list " << c.listNumber;
        EXPECT_EQ(shown, c.shown) << "list " << c.listNumber;
        EXPECT_EQ(maxShownOrder, c.maxShownOrder) << "list " << c.listNumber;
    }
}

// Fee types are tried in their stored sequence, so that sequence is part of the meaning. A text
// rule finds the invoice field by its caption and is met when the field contains one of the
// values: "*餐饮服务*" contains "餐饮". The empty value still needs a field of its caption, which is why
// the invoice with just "住宿" falls through to "其他费".
TEST_F(Configuration, FeeTypeIsTheFirstWhoseRuleTheInvoiceMeets) {
    g_AppConfig.FeeTypes = {
        {U("交通费"), {{U("发票类型"), "invoiceType", {"7", "8"}}}},
        {U("餐饮费"), {{U("货物或应税劳务名称"), "commodityName", {U("餐饮"), U("餐费")}}}},
        {U("杂费"), {{U("发票类型"), "invoiceType", {U("无")}}}},
        {U("办公费"), {{U("备注"), "remarks", {""}}}},
    };
    // Sets nothing but the type and the caption and value of each field, which is all that these
    // rules look at.
    auto invoice = [](int type, std::initializer_list<std::pair<const char*, const char*>> fields) {
        InvoiceInfo info;
        info.invoiceType = type;
        for (const auto& [caption, value] : fields) {
            FieldItem field;
            field.fieldCn = U(caption);
            field.value = U(value);
            info.fields.append(field);
        }
        return info;
    };
    const std::pair<InvoiceInfo, const char*> cases[] = {
        {invoice(8, {{"货物或应税劳务名称", "*餐饮服务*餐费"}}), "交通费"},  // the first matching type wins
        {invoice(1, {{"货物或应税劳务名称", "*餐饮服务*"}}), "餐饮费"},
        {invoice(0, {}), "杂费"},  // a value without digits reads as type 0
        {invoice(1, {{"备注", "任意"}}), "办公费"},  // an empty value matches any field of that caption
        {invoice(1, {{"货物或应税劳务名称", "住宿"}}), "其他费"},
    };
    for (const auto& [info, name] : cases) EXPECT_EQ(g_AppConfig.GetFeeTypeName(info), U(name)) << name;
    // With no fee types at all the fallback name is the same.
    g_AppConfig.FeeTypes.clear();
    EXPECT_EQ(g_AppConfig.GetFeeTypeName(invoice(7, {})), U("其他费"));
}
