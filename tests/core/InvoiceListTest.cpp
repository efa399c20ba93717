// The utility object's invoice sort, column groups, export names and export
// columns.
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <QtPrinters.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Checks how CAppUtility orders invoices, groups columns, builds export names and prepares export
// columns. Small builders turn short table rows into the program's structures, and IdsOf and
// KeysOf reduce results to ids and keys that compare and print easily. The sort tests go through
// the shared g_AppUtility, whose kept sort key and direction the two-argument predicate reads.
// Tests that need configuration fill g_AppConfig and clear those parts again at their end, so that
// later tests do not see them.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The value is a QString and the key a plain literal, so a test can pass computed values; the
// caption matters for the template JSON alone.
FieldItem Field(const char* key, const QString& value, const char* caption = "") {
    FieldItem field;
    field.field = key;
    field.value = value;
    field.fieldCn = U(caption);
    return field;
}

// The rows are filled by position and the defaults cover the rest, so {3} is an ordinary invoice
// with empty texts. Reordering the members would silently change the meaning of the tables below.
struct InvoiceRow {
    int id;
    const char* totalAmount = "";
    const char* invoiceNumber = "";
    int invoiceType = 1;
    int examineState = 0;
    QList<FieldItem> fields = {};
    const char* amountTax = "";
};

InvoiceInfo Invoice(const InvoiceRow& row) {
    InvoiceInfo invoice;
    invoice.id = row.id;
    invoice.totalAmount = row.totalAmount;
    invoice.invoiceNumber = row.invoiceNumber;
    invoice.invoiceType = row.invoiceType;
    invoice.examineState = row.examineState;
    invoice.fields = row.fields;
    invoice.amountTax = row.amountTax;
    return invoice;
}

QList<int> IdsOf(const QList<InvoiceInfo>& invoices) {
    QList<int> ids;
    for (const InvoiceInfo& invoice : invoices) ids.append(invoice.id);
    return ids;
}

TitleFieldInfo Column(const char* key, int category, const char* strVisible) {
    TitleFieldInfo column;
    column.key = key;
    column.CategoryID = category;
    column.strVisible = strVisible;
    return column;
}

// Keeps the nesting, so both the order of the groups and the order inside each are compared.
QList<QStringList> KeysOf(const QList<QList<TitleFieldInfo>>& groups) {
    QList<QStringList> keys;
    for (const QList<TitleFieldInfo>& group : groups) {
        keys.append(QStringList());
        for (const TitleFieldInfo& column : group) keys.last().append(column.key);
    }
    return keys;
}

}  // namespace

TEST(InvoiceSort, OrdersByTheMapThenMovesAttachmentsAndStateFourToTheEnd) {
    // An attachment, type 101, counts as having an amount by the entry in its field list, while
    // the sort itself reads the amountTax member. The rows therefore set the two separately.
    const QList<FieldItem> noAmountTax{Field("amountTax", "")};
    const QList<FieldItem> withAmountTax{Field("amountTax", "7")};
    struct Case {
        const char* name;
        // The value is the direction: 1 sorts ascending, 0 descending.
        QMap<QString, int> sortMap;
        QList<InvoiceRow> invoices;
        QList<int> expected;
    };
    // In the mixed case the amounts first give 3, 6, 2, 5, 4, 1. Moving the attachments to the end
    // gives 3, 6, 4, 1, 2, 5, and moving state 4 after them gives 4, 1, 2, 5, 3, 6. Each move
    // keeps the sorted order within the moved group. In the case with two keys, "totalAmount" is
    // last because QMap orders its keys, not because of how they are written.
    const Case cases[] = {
        {"amounts compare as numbers, ascending",
         {{"totalAmount", 1}},
         {{1, "10"}, {2, "9.5"}, {3, "100"}, {4, "abc"}},
         {4, 2, 1, 3}},
        {"amounts compare as numbers, descending",
         {{"totalAmount", 0}},
         {{1, "10"}, {2, "9.5"}, {3, "100"}, {4, " 2e1"}},
         {3, 4, 1, 2}},
        {"numbers compare as texts", {{"invoiceNumber", 1}}, {{1, "", "9"}, {2, "", "10"}, {3, "", "09"}}, {3, 2, 1}},
        {"a field key takes the last entry of the field list",
         {{"totalTax", 1}},
         {{1, "", "", 1, 0, {Field("totalTax", "12")}},
          {2, "", "", 1, 0, {Field("totalTax", "99"), Field("totalTax", "3.5")}},
          {3}},
         {3, 2, 1}},
        {"attachments, then state 4, go to the end in sorted order",
         {{"totalAmount", 1}},
         {{1, "5"}, {2, "1", "", 101}, {3, "0", "", 1, 4}, {4, "3"}, {5, "2", "", 101}, {6, "0.5", "", 1, 4}},
         {4, 1, 2, 5, 3, 6}},
        {"by amountTax only attachments without an amount move",
         {{"amountTax", 1}},
         {{1, "", "", 101, 0, withAmountTax, "4"},
          {2, "", "", 101, 0, noAmountTax, "1"},
          {3, "", "", 101, 0, {}, "2"},
          {4, "", "", 1, 0, {}, "3"}},
         {4, 1, 2, 3}},
        {"the last key of the map decides",
         {{"totalAmount", 0}, {"invoiceNumber", 1}},
         {{1, "1", "b"}, {2, "2", "c"}, {3, "3", "a"}},
         {3, 2, 1}},
        {"an empty map moves nothing", {}, {{1, "", "", 101}, {2, "", "", 1, 4}, {3}}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        QList<InvoiceInfo> invoices;
        for (const InvoiceRow& row : c.invoices) invoices.append(Invoice(row));
        g_AppUtility.SortInvoices(invoices, c.sortMap);
        EXPECT_EQ(IdsOf(invoices), c.expected) << c.name;
    }
}

// The direction kept here is ascending, yet the map asks for descending amounts and gets 2, 1. The
// kept members must come through unchanged, since the two-argument predicate still works from
// them.
TEST(InvoiceSort, ASortLeavesTheKeptKeyAndDirectionAlone) {
    g_AppUtility.m_strSortKey = "invoiceNumber";
    g_AppUtility.m_nSortOrder = 1;
    QList<InvoiceInfo> invoices{Invoice({1, "1"}), Invoice({2, "2"})};
    g_AppUtility.SortInvoices(invoices, {{"totalAmount", 0}});
    EXPECT_EQ(IdsOf(invoices), (QList<int>{2, 1}));
    EXPECT_EQ(g_AppUtility.m_strSortKey, "invoiceNumber");
    EXPECT_EQ(g_AppUtility.m_nSortOrder, 1);
}

// The approval list's sort worker, a form loader and the my-forms workers may
// sort at the same moment, each by its own key. Sorted by "amountTax", an
// attachment with an amount keeps its place; by any other key it would go
// to the end.
TEST(InvoiceSort, TwoThreadsSortingByDifferentKeysEachGetTheirOwnOrder) {
    constexpr int kCount = 150;
    QList<InvoiceInfo> byAmountTax;
    QList<InvoiceInfo> byNumber;
    for (int i = 0; i < kCount; ++i) {
        // 37 shares no factor with 150, so the amounts are the numbers 0 to 149, each once, in
        // mixed order. Without ties the place of each invoice is fixed: after the sort, position i
        // must show i. The factor 53 below does the same for the numbers.
        const QString amount = QString::number((i * 37) % kCount);
        // One invoice in three is an attachment with an amount. If the other thread's key took
        // effect during the sort, these would move to the end and break the sequence.
        const bool attachment = i % 3 == 0;
        byAmountTax.append(Invoice({i, "", "", attachment ? 101 : 1, 0,
                                    attachment ? QList<FieldItem>{Field("amountTax", amount)} : QList<FieldItem>{}}));
        // Set afterwards because InvoiceRow holds plain character pointers, which would need the
        // text of this local QString to be converted and kept alive.
        byAmountTax.last().amountTax = amount;
        byNumber.append(Invoice({i, "", ""}));
        // Padding to three digits makes the text order agree with the number order; without it
        // "10" would come before "9".
        byNumber.last().invoiceNumber = QString::asprintf("%03d", (i * 53) % kCount);
    }
    // Runs in a thread and records the first wrong position as text instead of checking there; the
    // checks follow once both threads have ended. A recorded text also stops the remaining rounds.
    const auto sortRounds = [](const QList<InvoiceInfo>& invoices, QMap<QString, int> sortMap,
                               std::function<QString(int)> expected, QString& firstBad) {
        for (int round = 0; round < 400 && firstBad.isEmpty(); ++round) {
            // Each round sorts a new copy, so it starts from the mixed order and not from the
            // previous result.
            QList<InvoiceInfo> copy = invoices;
            g_AppUtility.SortInvoices(copy, sortMap);
            for (int i = 0; i < copy.size() && firstBad.isEmpty(); ++i) {
                const QString& shown = sortMap.contains("amountTax") ? copy[i].amountTax : copy[i].invoiceNumber;
                if (shown != expected(i)) firstBad = QString("round %1 position %2: %3").arg(round).arg(i).arg(shown);
            }
        }
    };
    QString badAmountTax;
    QString badNumber;
    // std::thread copies its arguments, so the reference wrappers are needed for the thread to
    // write into the string that is checked below.
    std::thread amounts(sortRounds, std::cref(byAmountTax), QMap<QString, int>{{"amountTax", 1}},
                        [](int i) { return QString::number(i); }, std::ref(badAmountTax));
    // Descending, so position 0 must show "149" and position i shows 149 - i.
    std::thread numbers(sortRounds, std::cref(byNumber), QMap<QString, int>{{"invoiceNumber", 0}},
                        [](int i) { return QString::asprintf("%03d", kCount - 1 - i); }, std::ref(badNumber));
    // Both joins must come before the strings are read, as the threads write to them until they
    // end.
    amounts.join();
    numbers.join();
    EXPECT_EQ(badAmountTax.toStdString(), "");
    EXPECT_EQ(badNumber.toStdString(), "");
}

TEST(InvoiceSort, AKeyNoInvoiceHasStillMovesAttachmentsAndStateFour) {
    QList<InvoiceInfo> invoices{Invoice({1, "", "", 101}), Invoice({2, "", "", 1, 4}), Invoice({3}), Invoice({4})};
    g_AppUtility.SortInvoices(invoices, {{"noSuchKey", 1}});
    ASSERT_EQ(invoices.size(), 4);
    // The key gives no order for the two ordinary invoices, so only the tail is checked: the
    // attachment first, then the invoice in state 4.
    EXPECT_EQ(IdsOf(invoices).mid(2), (QList<int>{1, 2}));
}

TEST(InvoiceSort, AwkwardKeysSortInTheOrderWrittenOut) {
    // Amounts read as their leading decimal number: "abc" is 0, "7元" is 7, "1e2" is 100.
    const QList<InvoiceRow> amounts{{1, "10"}, {2, "9.5"}, {3, "abc"}, {4, " 3"},  {5, "1e2"},
                                    {6, "-5"}, {7, "0.25"}, {8, "7元"}, {9, "+4"}, {10, "16777217"}};
    // Numbers compare as texts, by code unit.
    const QList<InvoiceRow> numbers{{1, "", "b"}, {2, "", "a"}, {3, "", "10"}, {4, "", "9"}, {5, "", ""}, {6, "", "a1"}};
    struct Case {
        const char* key;
        int order;
        // A pointer lets both directions use the same rows.
        const QList<InvoiceRow>* invoices;
        QList<int> expected;
    };
    // No two rows are equal under the sort, so the descending order is exactly the ascending one
    // reversed.
    const Case cases[] = {
        {"totalAmount", 1, &amounts, {6, 3, 7, 4, 9, 8, 2, 1, 5, 10}},
        {"totalAmount", 0, &amounts, {10, 5, 1, 2, 8, 9, 4, 7, 3, 6}},
        {"invoiceNumber", 1, &numbers, {5, 3, 4, 2, 6, 1}},
        {"invoiceNumber", 0, &numbers, {1, 6, 2, 4, 3, 5}},
    };
    for (const Case& c : cases) {
        QList<InvoiceInfo> invoices;
        for (const InvoiceRow& row : *c.invoices) invoices.append(Invoice(row));
        g_AppUtility.SortInvoices(invoices, {{c.key, c.order}});
        EXPECT_EQ(IdsOf(invoices), c.expected) << c.key << " " << c.order;
    }
}

TEST(InvoiceSort, ThePredicateTakesKeyAndDirectionFromTheCall) {
    // Key and direction are kept at values that contradict the calls below. Both invoice numbers
    // are empty in the first pair, so a predicate that used the kept key would find them equal and
    // return false.
    g_AppUtility.m_strSortKey = "invoiceNumber";
    g_AppUtility.m_nSortOrder = 0;
    EXPECT_TRUE(CAppUtility::CompareInvoices(Invoice({1, "9.5"}), Invoice({2, "10"}), "totalAmount", 1));
    EXPECT_FALSE(CAppUtility::CompareInvoices(Invoice({1, "9.5"}), Invoice({2, "10"}), "totalAmount", 0));
    EXPECT_TRUE(CAppUtility::CompareInvoices(Invoice({1, "", "a"}), Invoice({2, "", "b"}), "invoiceNumber", 1));
}

// With two arguments the predicate reads the key and direction from g_AppUtility, so the members
// must be set before each group of checks. It answers whether the first invoice belongs before the
// second, and equal values give false, as a sort requires of its predicate.
TEST(InvoiceSort, ThePredicateComparesSinglePrecisionNumbersInTheDirectionKept) {
    g_AppUtility.m_strSortKey = "totalAmount";
    g_AppUtility.m_nSortOrder = 1;
    EXPECT_TRUE(CAppUtility::CompareInvoices(Invoice({1, "9.5"}), Invoice({2, "10"})));
    EXPECT_FALSE(CAppUtility::CompareInvoices(Invoice({1, "10"}), Invoice({2, "9.5"})));
    // Equal once rounded to single precision.
    EXPECT_FALSE(CAppUtility::CompareInvoices(Invoice({1, "16777216"}), Invoice({2, "16777217"})));
    g_AppUtility.m_nSortOrder = 0;
    EXPECT_TRUE(CAppUtility::CompareInvoices(Invoice({1, "10"}), Invoice({2, "9.5"})));
    // The direction is still descending from above, so the text with the higher code unit comes
    // first.
    g_AppUtility.m_strSortKey = "examineState";  // compares the description
    InvoiceInfo checked = Invoice({1});
    checked.examineStateDesc = U("审核成功");
    InvoiceInfo pending = Invoice({2});
    pending.examineStateDesc = U("待审核");
    EXPECT_FALSE(CAppUtility::CompareInvoices(checked, pending)) << "U+5BA1 before U+5F85";
    EXPECT_TRUE(CAppUtility::CompareInvoices(pending, checked));
}

TEST(ColumnGroups, GroupByCategoryInFirstSeenOrderWithCustomColumnsWhileOn) {
    // The character of strVisible at the list's number, counted from 1, decides whether the column
    // is offered: "101111" leaves out list 2, "011111" leaves out list 1.
    g_AppConfig.TitleFields = {Column("code", 1, "111111"), Column("amount", 2, "111111"),
                               Column("state", 1, "101111"), Column("date", 1, "011111")};
    // "mome2" shares category 2 with a title column and joins that group, while category 11 is new
    // and opens a group at the end. The 0 in fifth place keeps both out of list 5 even while
    // custom columns are on.
    g_AppConfig.CustomTitleFields = {Column("mome1", 11, "111101"), Column("mome2", 2, "111101")};
    struct Case {
        int listNumber;
        int openMome;
        QList<QStringList> expected;
    };
    const Case cases[] = {
        {1, 0, {{"code", "state"}, {"amount"}}},
        {2, 0, {{"code", "date"}, {"amount"}}},  // "101111" is not offered in list 2
        {2, 1, {{"code", "date"}, {"amount", "mome2"}, {"mome1"}}},
        {5, 1, {{"code", "state", "date"}, {"amount"}}},
    };
    for (const Case& c : cases) {
        g_AppConfig.CustomFieldSetup.openMome = c.openMome;
        // The old group must be gone afterwards: the function replaces the content and does not
        // add to it.
        QList<QList<TitleFieldInfo>> groups{{Column("stale", 9, "111111")}};
        CAppUtility::GetColumnGroups(groups, c.listNumber);
        EXPECT_EQ(KeysOf(groups), c.expected) << "list " << c.listNumber << ", custom " << c.openMome;
    }
    g_AppConfig.TitleFields.clear();
    g_AppConfig.CustomTitleFields.clear();
    g_AppConfig.CustomFieldSetup = {};
}

TEST(ExportNames, TemplateValuesJoinedCutAndCleanedOrThePrefixAndNumber) {
    // Needed to turn the invoice's type field "1" into a name in the second case.
    g_AppConfig.InvoiceFields = {{U("增值税专用发票"), 1, {}}};
    // A template field contributes its key alone; the values are taken from the invoice, so they
    // stay empty here.
    auto naming = [](std::initializer_list<const char*> keys) {
        QList<FieldItem> fields;
        for (const char* key : keys) fields.append(Field(key, ""));
        return fields;
    };
    InvoiceInfo invoice = Invoice({7});
    invoice.cause = U("差旅/会议");
    invoice.collectionType = 2;
    // The goods rows come packed in "invoiceLists". A commodityName is taken from their first row
    // before the plain field of that name, whose text must therefore not appear.
    invoice.fields = {Field("salesName", U("上海示例商贸有限公司")), Field("remarks", ""),
                      Field("invoiceType", "1"), Field("longText", QString(60, QLatin1Char('x'))),
                      Field("invoiceLists", U("commodityName:办公用品&0_0&amount:10&&commodityName:纸张")),
                      Field("commodityName", U("不会用到"))};
    struct Case {
        QList<FieldItem> namingFields;
        QString expected;
    };
    // Empty and missing values are skipped without leaving a second underscore, so four keys give
    // two parts in the second case. Codes are replaced by their captions, the slash in the cause
    // is dropped, and the 60 characters of longText are cut to 50. When nothing is left, the name
    // is empty.
    const Case cases[] = {
        {naming({"cause", "salesName", "collectionType"}), U("差旅会议_上海示例商贸有限公司_扫码枪录入")},
        {naming({"salesName", "remarks", "missing", "invoiceType"}), U("上海示例商贸有限公司_增值税专用发票")},
        {naming({"longText"}), QString(50, QLatin1Char('x'))},
        {naming({"commodityName"}), U("办公用品")},  // the goods lines' first row comes first
        {naming({"remarks"}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CAppUtility::BuildNameFromTemplate(invoice, c.namingFields), c.expected);

    g_AppConfig.NamingTemplates.clear();
    // Without a template the name is the prefix and the index plus one, in at least four digits: 0
    // gives 0001 and 9999, further down, gives 10000.
    EXPECT_EQ(CAppUtility::BuildExportFileName(invoice, U("发票"), 0), U("发票0001"));

    ExportTemplate byName;
    byName.isWhat = 2;
    // The group for type "1" stands second, so picking the first group instead of the matching one
    // would be noticed. The name also follows the order of the group's keys: seller, then cause.
    byName.namingGroups = {{U("普票"), "10", naming({"cause"})}, {U("专票"), "1", naming({"salesName", "cause"})}};
    g_AppConfig.NamingTemplates = {byName};
    EXPECT_EQ(CAppUtility::BuildExportFileName(invoice, U("发票"), 41), U("上海示例商贸有限公司_差旅会议"));
    invoice.invoiceType = 4;  // no group of its type
    EXPECT_EQ(CAppUtility::BuildExportFileName(invoice, U("图片"), 41), U("图片0042"));
    invoice.invoiceType = 1;
    // With this flag set the template is passed over, although a group for type 1 exists again,
    // and the numbered name returns.
    g_AppConfig.NamingTemplates.first().isByGoodsExport = 1;
    EXPECT_EQ(CAppUtility::BuildExportFileName(invoice, U("发票"), 9999), U("发票10000"));

    g_AppConfig.NamingTemplates.clear();
    g_AppConfig.InvoiceFields.clear();
}

TEST(ExportNames, InvalidFileNameCharactersAreRemoved) {
    QString name = U("a|b/c*d?e:f\"g\\h<i>j发票");
    // The characters are removed, not replaced, and the text is changed in place. Different names
    // can thus become equal: "a/b" and "ab" both give "ab".
    CAppUtility::RemoveInvalidFileNameChars(name);
    EXPECT_EQ(name, U("abcdefghij发票"));
}

TEST(ExportColumns, ReviewStatusAndReasonColumnsAreKeptTogether) {
    auto column = [](const char* key, const char* caption) {
        FieldItem item;
        item.field = key;
        item.exportCn = U(caption);
        return item;
    };
    auto keysAndCaptions = [](const QList<FieldItem>& columns) {
        QStringList texts;
        for (const FieldItem& item : columns) texts.append(item.field + "#" + item.exportCn);
        return texts;
    };
    struct Case {
        QList<FieldItem> columns;
        QStringList expected;
    };
    // A reason column without a status column gets one, placed at the very front. Two reason
    // columns captioned "原因" and "说明" are both removed, while one captioned "审核失败原因" stays. A
    // status column without a reason is left alone, whatever its caption.
    const Case cases[] = {
        {{column("invoiceNumber", "号码"), column("examinefailcause", "审核失败原因")},
         {U("examineState#审核状态"), U("invoiceNumber#号码"), U("examinefailcause#审核失败原因")}},
        {{column("examineState", "审核状态"), column("examinefailcause", "原因"), column("examinefailcause", "说明")},
         {U("examineState#审核状态")}},
        {{column("examineState", "审核状态"), column("examinefailcause", "审核失败原因")},
         {U("examineState#审核状态"), U("examinefailcause#审核失败原因")}},
        {{column("examineState", "状态"), column("invoiceNumber", "号码")},
         {U("examineState#状态"), U("invoiceNumber#号码")}},
    };
    for (const Case& c : cases) {
        QList<FieldItem> columns = c.columns;
        CAppUtility::FixExamineColumns(columns);
        EXPECT_EQ(keysAndCaptions(columns), c.expected);
    }
}

TEST(ExportColumns, TemplateFieldsJsonIsEscapedAndOrdered) {
    EXPECT_EQ(CAppUtility::BuildTemplateFieldsJson({}), "[]");
    FieldItem seller = Field("salesName", "", "销方\"名称\"");
    // imperSort becomes the "index" of the field in the JSON.
    seller.imperSort = 0;
    FieldItem number = Field("invoiceNumber", "", "号码\\备注");
    number.imperSort = 12;
    ExportTemplate naming;
    naming.namingGroups = {{U("专票"), "1", {seller, number}}, {U("空"), "10", {}}};
    // A second template that must not show in the result: the output is built from the first one
    // alone.
    ExportTemplate ignored = naming;
    ignored.namingGroups.removeLast();
    const QString json = CAppUtility::BuildTemplateFieldsJson({naming, ignored});
    // Compared as raw text because the order of the members counts and a QJsonObject would sort
    // them by name. A group without fields still appears, with an empty array.
    EXPECT_EQ(json, U(R"([{"invoiceType":"1","name":"专票","fields":[{"index":0,"field":"salesName","name":"销方\"名称\""},)"
                      R"({"index":12,"field":"invoiceNumber","name":"号码\\备注"}]},{"invoiceType":"10","name":"空","fields":[]}])"));
    // Parsing the text again shows that the escaped quotes and backslash return as the captions
    // set above.
    const QJsonArray parsed = QJsonDocument::fromJson(json.toUtf8()).array();
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed[0]["fields"][0]["name"].toString(), U("销方\"名称\""));
    EXPECT_EQ(parsed[0]["fields"][1]["name"].toString(), U("号码\\备注"));
}
