/*
 * Checks how scanned paper invoices are paired with the invoices of an online form. Small builders
 * make both sides from the same set of key values, so that a case states little more than what
 * differs between them. The fixture puts a known table of type names into the global configuration
 * and runs the two steps in the order the rules need: the layout is built from the online
 * invoices, then the opening pass places the scans in it. The tests read the resulting card
 * groups, id lists and summaries, and some run a refresh on the same object to see what changes
 * from the opening pass.
 */
#include <CAppConfig.h>
#include <ScanCardPlacement.h>
#include <ScanMatchingRules.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Both builders give their side this cost type, so it can't be what makes a pairing succeed or
// fail.
const QString kOffice = QStringLiteral("办公费");

FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = QString::fromUtf8(key);
    field.value = value;
    return field;
}

// The values that a pairing may depend on. The cases fill this by position, so the order of the
// members is part of every brace list below: {"", "", "50", "", ""} is an amount of 50 and nothing
// else.
struct Keys {
    QString code;
    QString number;
    QString amount;
    QString name;
    QString printNumber;
};

InvoiceInfo Invoice(int id, int type, const Keys& keys) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = type;
    invoice.invoiceCode = keys.code;
    invoice.invoiceNumber = keys.number;
    invoice.amountTax = keys.amount;
    invoice.costType = kOffice;
    // The online side keeps name and print number as entries looked up by field name, while a scan
    // row has them as plain members.
    invoice.fields = {Field("name", keys.name), Field("printNumber", keys.printNumber)};
    return invoice;
}

// The paper counterpart of Invoice: the same keys on both sides give a pair that agrees in every
// compared value. The row is neither linked nor paired by hand until Linked says so.
ScanCheckRow Scan(int scanId, int type, const Keys& keys) {
    ScanCheckRow row;
    row.scanId = scanId;
    row.invoiceType = type;
    row.invoiceCode = keys.code;
    row.invoiceNumber = keys.number;
    row.amountTax = keys.amount;
    row.name = keys.name;
    row.printNumber = keys.printNumber;
    row.costType = kOffice;
    return row;
}

// Works on its own copy of the row. An id of 0 together with manual true stands for a scan that
// the reviewer has set apart from all invoices, which differs from a row that was never linked.
ScanCheckRow Linked(ScanCheckRow row, int reimbId, bool manual) {
    row.reimbId = reimbId;
    row.manual = manual;
    return row;
}

// The summary tests count in multiples of this amount: two such cards make 1356.00 and three make
// 2034.00.
const Keys kVat{"3100232130", "00012345", "678.00", "", ""};

// Every card of the list, groups and rows in order.
QList<ScanCardItem> Cards(const QList<ScanCardGroup>& groups) {
    // Flattening lets a test address a slot by its position. The unmatched group comes last, so
    // its cards follow those of the invoices, and an empty group adds nothing.
    QList<ScanCardItem> cards;
    for (const ScanCardGroup& group : groups)
        for (const ScanCardRow& row : group.rows) cards += row.cards;
    return cards;
}

// The group of unmatched cards is kept at the end of each side. The list must not be empty and
// must outlive the returned reference.
const ScanCardGroup& LastGroup(const QList<ScanCardGroup>& groups) { return groups.last(); }

class ScanMatching : public ::testing::Test {
protected:
    // The type names live in a global that other tests share, so the former list is put aside and
    // replaced by a short one. Types missing here, such as 3 and 27, can still be paired: the
    // table supplies names and does not decide matches.
    void SetUp() override {
        m_savedTypes = g_AppConfig.InvoiceFields;
        g_AppConfig.InvoiceFields.clear();
        for (const auto& [index, name] : std::initializer_list<std::pair<int, const char*>>{
                 {1, "增值税专用发票"}, {4, "增值税普通发票"}, {20, "火车票"}, {23, "定额发票"}, {99, "其他发票"}}) {
            InvoiceTypeFields type;
            type.typeIndex = index;
            type.typeName = QString::fromUtf8(name);
            g_AppConfig.InvoiceFields.append(type);
        }
    }
    // Runs even when an ASSERT has ended the test early, so the short list can't leak into the
    // next one.
    void TearDown() override { g_AppConfig.InvoiceFields = m_savedTypes; }

    // The layout has to exist before the opening pass, since the scans are placed in the slots
    // that the invoices have made. The result is a separate object that a test may refresh
    // further.
    ScanMatchingRules Opened(const QList<InvoiceInfo>& invoices, const QList<ScanCheckRow>& scans) {
        ScanMatchingRules rules;
        rules.BuildOnlineLayout(invoices);
        rules.OpeningPass(scans);
        return rules;
    }

private:
    QList<InvoiceTypeFields> m_savedTypes;
};

}  // namespace

TEST_F(ScanMatching, EachTypeGroupComparesItsOwnFields) {
    // Codes and numbers are compared as text, so 012 and 12 differ; amounts are compared as
    // numbers, so 100 and 100.00 agree, and text without a number counts as 0. The matching cases
    // for types 20, 27 and 99 differ on purpose in values their type ignores. The failing cases
    // change a single value, except the last, where equal keys don't help because type 5 has no
    // rule.
    const struct {
        const char* what;
        int type;
        Keys online;
        Keys scan;
        bool matched;
    } cases[] = {
        {"codes, numbers and amounts", 1, kVat, kVat, true},
        {"another code", 1, kVat, {"3100232131", "00012345", "678.00", "", ""}, false},
        {"another number", 4, kVat, {"3100232130", "00012346", "678.00", "", ""}, false},
        {"another amount", 10, kVat, {"3100232130", "00012345", "678.01", "", ""}, false},
        {"100.00 is 100", 23, {"1", "2", "100", "", ""}, {"1", "2", "100.00", "", ""}, true},
        {"012 is not 12", 28, {"012", "2", "5", "", ""}, {"12", "2", "5", "", ""}, false},
        {"two empty amounts are equal", 3, {"1", "2", "", "", ""}, {"1", "2", "", "", ""}, true},
        {"two amounts without a number read as 0", 3, {"1", "2", "无", "", ""}, {"1", "2", "0", "", ""}, true},
        {"amount and name", 20, {"a", "b", "54.50", "张三", ""}, {"c", "d", "54.5", "张三", ""}, true},
        {"another name", 22, {"", "", "54.50", "张三", ""}, {"", "", "54.50", "李四", ""}, false},
        {"another amount with the name", 26, {"", "", "54.50", "张三", ""}, {"", "", "54.00", "张三", ""}, false},
        {"print number and amount", 27, {"a", "", "1200", "", "P-778"}, {"b", "", "1200.0", "", "P-778"}, true},
        {"another print number", 27, {"", "", "1200", "", "P-778"}, {"", "", "1200", "", "P-779"}, false},
        {"amount alone", 99, {"a", "b", "35", "x", "y"}, {"c", "d", "35.00", "z", "w"}, true},
        {"another amount alone", 99, {"", "", "35", "", ""}, {"", "", "36", "", ""}, false},
        {"any other type never", 5, kVat, kVat, false},
    };
    for (const auto& c : cases) {
        // One invoice and one scan leave no other partner, so the outcome rests on the rule of
        // this type alone.
        const ScanMatchingRules rules = Opened({Invoice(11, c.type, c.online)}, {Scan(501, c.type, c.scan)});
        const ScanCardItem online = Cards(rules.m_vecOnlineGroups).first();
        EXPECT_EQ(online.live, c.matched) << c.what;
        // A matched scan takes over the paper slot of its invoice, so the first card has id 501.
        // Otherwise the slot keeps the invoice's own card with id 11, and the scan moves to the
        // last group, which then has one row.
        EXPECT_EQ(Cards(rules.m_vecPaperGroups).first().id, c.matched ? 501 : 11) << c.what;
        EXPECT_EQ(LastGroup(rules.m_vecPaperGroups).rows.size(), c.matched ? 0 : 1) << c.what;
        EXPECT_EQ(rules.m_vecMatchedIds, c.matched ? QList<int>{11} : QList<int>{}) << c.what;
    }
}

TEST_F(ScanMatching, AmountsReadTheSameUnderADecimalCommaLocale) {
    // Both the C library and Qt have a locale of their own, and either could affect how numbers
    // are read or written. If this one is missing, the test stops before anything has been
    // changed.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the locale de_DE.UTF-8 is not installed";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ScanMatchingRules rules = Opened({Invoice(11, 99, {"", "", "100.50", "", ""})},
                                           {Scan(501, 99, {"", "", "100.5", "", ""})});
    // The results are taken while the German locale is in force and checked after the reset. The
    // match alone would prove little: a reader that stops at the point turns 100.50 and 100.5 both
    // into 100, which still agree. The total would then show the lost half.
    const bool matched = Cards(rules.m_vecOnlineGroups).first().live;
    const QString total = rules.m_onlineSummary.total;
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(matched);
    EXPECT_EQ(total, QStringLiteral("共1张,100.50元"));
}

TEST_F(ScanMatching, ManualPairingsAndServiceLinksDecideBeforeTheTypeRules) {
    const InvoiceInfo vat = Invoice(11, 1, kVat);
    const InvoiceInfo train = Invoice(12, 20, {"", "", "54.50", "张三", ""});
    // A pairing by hand is final: it may cross types, and neither id 0 nor an id the form lacks
    // falls back to invoice 11, although its keys fit. A link from the service counts only within
    // the same type. The keys x, y and 1 fit no invoice, so in the last two cases the link alone
    // decides.
    const struct {
        const char* what;
        ScanCheckRow scan;
        int takenBy;  // online invoice id, 0 for none
    } cases[] = {
        {"unpaired by hand although the type rules fit", Linked(Scan(501, 1, kVat), 0, true), 0},
        {"paired by hand with an invoice of another type", Linked(Scan(501, 1, kVat), 12, true), 12},
        {"paired by hand with an invoice the form lacks", Linked(Scan(501, 1, kVat), 99, true), 0},
        {"linked by the service to an invoice of another type", Linked(Scan(501, 1, {"x", "y", "1", "", ""}), 12, false), 0},
        {"linked by the service to its own invoice", Linked(Scan(501, 1, {"x", "y", "1", "", ""}), 11, false), 11},
    };
    for (const auto& c : cases) {
        ScanMatchingRules rules = Opened({vat, train}, {c.scan});
        // The first round checks the state left by the opening pass and ends with a refresh of the
        // same scan; the second round checks that the refresh comes to the same decision.
        for (int pass = 0; pass < 2; ++pass) {
            const char* passName = pass == 0 ? "opening" : "refresh";
            QList<int> expected;
            if (c.takenBy != 0) expected.append(c.takenBy);
            EXPECT_EQ(rules.m_vecMatchedIds, expected) << c.what << ", " << passName;
            EXPECT_EQ(LastGroup(rules.m_vecPaperGroups).title, kUnmatchedGroupTitle);
            EXPECT_EQ(LastGroup(rules.m_vecPaperGroups).rows.size(), c.takenBy == 0 ? 1 : 0) << c.what << ", " << passName;
            rules.Refresh({c.scan});
        }
    }
}

TEST_F(ScanMatching, TheOpeningPassLetsALinkedScanTakeAnEarlierCardThatTheRefreshMovesToItsOwn) {
    // Both invoices have the same keys, so the scan fits card 11 by the type rule and card 12 by
    // its link. In the opening pass the earlier card gets it, and the paper side reads 501, 12.
    ScanMatchingRules rules = Opened({Invoice(11, 1, kVat), Invoice(12, 1, kVat)}, {Linked(Scan(501, 1, kVat), 12, false)});
    EXPECT_EQ(rules.m_vecMatchedIds, QList<int>{11});
    EXPECT_EQ(Cards(rules.m_vecPaperGroups)[0].id, 501);
    EXPECT_EQ(Cards(rules.m_vecPaperGroups)[1].id, 12);

    // The row is the same as before, so the change comes from the kind of pass. Now the link
    // outweighs the earlier fit, and the paper side reads 11, 501.
    rules.Refresh({Linked(Scan(501, 1, kVat), 12, false)});
    EXPECT_EQ(rules.m_vecMatchedIds, QList<int>{12});
    EXPECT_EQ(rules.m_vecUnmatchedIds, QList<int>{11});
    EXPECT_EQ(Cards(rules.m_vecPaperGroups)[0].id, 11) << "the slot is free again, with its invoice's values";
    EXPECT_FALSE(Cards(rules.m_vecPaperGroups)[0].live);
    EXPECT_EQ(Cards(rules.m_vecPaperGroups)[1].id, 501);
}

TEST_F(ScanMatching, EqualInvoicesTakeTheScansInListOrder) {
    const ScanMatchingRules rules =
        Opened({Invoice(11, 1, kVat), Invoice(12, 1, kVat)}, {Scan(501, 1, kVat), Scan(502, 1, kVat), Scan(503, 1, kVat)});
    const QList<ScanCardItem> paper = Cards(rules.m_vecPaperGroups);
    // Stops here if the count is off, because the indexes below would reach past the end of the
    // list.
    ASSERT_EQ(paper.size(), 3);
    EXPECT_EQ(paper[0].id, 501);
    EXPECT_EQ(paper[1].id, 502);
    EXPECT_EQ(paper[2].id, 503) << "the third scan matches nothing";
    EXPECT_EQ(rules.m_vecPaperGroups.last().rows.size(), 1);
    // The paper summary counts scans rather than invoices: three scans at 678.00 against two
    // invoices. The one left over is enough to turn the unmatched figure red.
    EXPECT_EQ(rules.m_paperSummary.total, QStringLiteral("共3张,2034.00元"));
    EXPECT_EQ(rules.m_paperSummary.matched, QStringLiteral("2张,1356.00元"));
    EXPECT_EQ(rules.m_paperSummary.unmatched, QStringLiteral("1张,678.00元"));
    EXPECT_EQ(rules.m_clrPaperUnmatched, RGB(252, 14, 14));
}

TEST_F(ScanMatching, OtherInvoicesTakeTheFirstFreeCardOfTheirTypeAndAttachmentsNone) {
    const Keys fifty{"", "", "50", "", ""};
    // Invoice 13 has type 101 and gets no card, so the online positions 0, 1 and 2 belong to
    // invoices 11, 12 and 14. It is also absent from the unmatched ids and thus isn't reported as
    // lacking its paper.
    const ScanMatchingRules rules =
        Opened({Invoice(11, 99, fifty), Invoice(12, 99, fifty), Invoice(13, 101, fifty), Invoice(14, 23, fifty)},
               {Scan(501, 99, fifty), Scan(502, 101, fifty)});
    const QList<ScanCardItem> online = Cards(rules.m_vecOnlineGroups);
    ASSERT_EQ(online.size(), 4) << "three invoice cards, no card for the attachment, one unmatched scan";
    EXPECT_TRUE(online[0].live);
    EXPECT_FALSE(online[1].live);
    EXPECT_FALSE(online[2].live) << "a quota invoice of the same amount is another type";
    // A scan without a partner is shown in the last group of the online side as well, here as the
    // fourth card.
    EXPECT_EQ(online[3].id, 502);
    EXPECT_EQ(online[3].invoiceType, 101);
    EXPECT_EQ(rules.m_vecUnmatchedIds, (QList<int>{12, 14}));
}

TEST_F(ScanMatching, SummariesDecideTheVerdictOffered) {
    const InvoiceInfo a = Invoice(11, 1, kVat);
    const InvoiceInfo b = Invoice(12, 99, {"", "", "100.5", "", ""});

    // Without scans the paper side has nothing unmatched and stays green, while both online
    // invoices lack a partner: 678.00 + 100.5 = 778.50. The verdict must therefore look at the
    // online side too.
    const ScanMatchingRules none = Opened({a, b}, {});
    EXPECT_EQ(none.m_paperSummary.total, QStringLiteral("共0张,0.00元"));
    EXPECT_EQ(none.m_paperSummary.unmatched, QStringLiteral("0张,0.00元"));
    EXPECT_EQ(none.m_clrPaperUnmatched, RGB(99, 188, 52));
    EXPECT_EQ(none.m_onlineSummary.total, QStringLiteral("共2张,778.50元"));
    EXPECT_EQ(none.m_onlineSummary.matched, QStringLiteral("0张,0.00元"));
    EXPECT_EQ(none.m_onlineSummary.unmatched, QStringLiteral("2张,778.50元"));
    EXPECT_EQ(none.m_clrOnlineUnmatched, RGB(252, 14, 14));
    EXPECT_FALSE(none.IsConsistentOffered()) << "不一致 is offered";
    EXPECT_EQ(none.m_vecUnmatchedIds, (QList<int>{11, 12}));
    EXPECT_TRUE(none.m_vecMatchedIds.isEmpty());

    // The scans come in the opposite order to the invoices, yet the matched ids follow the order
    // of the invoices.
    const ScanMatchingRules all = Opened({a, b}, {Scan(502, 99, {"", "", "100.50", "", ""}), Scan(501, 1, kVat)});
    EXPECT_TRUE(all.IsConsistentOffered()) << "一致 is offered";
    EXPECT_TRUE(all.m_vecUnmatchedIds.isEmpty());
    EXPECT_EQ(all.m_vecMatchedIds, (QList<int>{11, 12}));
    EXPECT_EQ(all.m_onlineSummary.matched, QStringLiteral("2张,778.50元"));
    EXPECT_EQ(all.m_clrOnlineUnmatched, RGB(99, 188, 52));
    EXPECT_EQ(all.m_paperSummary.total, QStringLiteral("共2张,778.50元"));
}

TEST_F(ScanMatching, SumsAreKeptInSinglePrecision) {
    // Above 16777216 a float holds only even whole numbers: each 1 added is
    // lost, where a double would reach 16777218.
    const Keys one{"", "", "1", "", ""};
    // The large amount has to come first. Added up in list order, the ones vanish one at a time; 1
    // + 1 taken first would give 2, and 16777218 is a value that a float can hold.
    const ScanMatchingRules rules =
        Opened({Invoice(11, 99, {"", "", "16777216", "", ""}), Invoice(12, 99, one), Invoice(13, 99, one)}, {});
    EXPECT_EQ(rules.m_onlineSummary.total, QStringLiteral("共3张,16777216.00元"));
}

TEST_F(ScanMatching, ARefreshWithoutRowsEmptiesTheUnmatchedGroup) {
    // One scan is matched and one is not, so the refresh has both a live card and a filled last
    // group to clear.
    ScanMatchingRules rules = Opened({Invoice(11, 1, kVat)}, {Scan(501, 1, kVat), Scan(502, 99, {"", "", "9", "", ""})});
    ASSERT_EQ(rules.m_vecOnlineGroups.size(), 2);
    ASSERT_EQ(rules.m_vecPaperGroups.last().rows.size(), 1);

    rules.Refresh({});
    for (const QList<ScanCardGroup>* groups : {&rules.m_vecOnlineGroups, &rules.m_vecPaperGroups}) {
        // The emptied group stays in place on both sides, because later scans without a partner
        // are put into it.
        ASSERT_EQ(groups->size(), 2);
        EXPECT_EQ(groups->last().title, kUnmatchedGroupTitle);
        EXPECT_TRUE(groups->last().rows.isEmpty()) << "the scans of the last pass are gone";
    }
    // Being live isn't kept from the earlier pass: without its scan the card goes back to
    // unmatched.
    EXPECT_FALSE(Cards(rules.m_vecOnlineGroups).first().live);
    EXPECT_EQ(rules.m_paperSummary.total, QStringLiteral("共0张,0.00元"));

    rules.Refresh({Scan(503, 99, {"", "", "9", "", ""})});
    EXPECT_EQ(rules.m_vecPaperGroups.last().rows.size(), 1) << "the next scans find the group again";
    EXPECT_EQ(rules.m_vecPaperGroups.last().rows.first().cards.first().id, 503);
}

TEST_F(ScanMatching, CardsCarryTheInvoiceAndTheScanValues) {
    InvoiceInfo invoice = Invoice(11, 4, kVat);
    // Replaces the entries set by the builder. The name occurs twice to show which one is used,
    // and the missing print number must leave its card value empty.
    invoice.fields = {Field("salesName", QStringLiteral("旧名")), Field("salesName", QStringLiteral("上海明远")),
                      Field("name", QStringLiteral("王五"))};
    invoice.trueAmount = QStringLiteral("600.00");
    invoice.examineState = 2;
    invoice.examineStateDesc = QStringLiteral("查验成功");
    const ScanCardItem online = ScanMatchingRules::OnlineCard(invoice);
    EXPECT_EQ(online.invoiceTypeDesc, QStringLiteral("增值税普通发票"));
    EXPECT_EQ(online.salesName, QStringLiteral("上海明远")) << "the last such field wins";
    EXPECT_EQ(online.name, QStringLiteral("王五"));
    EXPECT_TRUE(online.printNumber.isEmpty());
    EXPECT_EQ(online.trueAmount, QStringLiteral("600.00"));
    EXPECT_EQ(online.examineStateDesc, QStringLiteral("查验成功"));
    EXPECT_FALSE(online.live);
    EXPECT_TRUE(ScanMatchingRules::OnlineCard(Invoice(12, 77, kVat)).invoiceTypeDesc.isEmpty())
        << "a type missing from the configuration has no name";

    ScanCheckRow scan = Linked(Scan(501, 4, kVat), 11, true);
    // Differs from the configured name of type 4, which shows that a paper card keeps the
    // description of its row instead of looking the type up.
    scan.invoiceTypeDesc = QStringLiteral("增值税普通发票(扫描)");
    scan.examineState = 4;
    scan.examineStateDesc = QStringLiteral("识别中");
    const ScanCardItem paper = ScanMatchingRules::PaperCard(scan);
    EXPECT_EQ(paper.id, 501);
    EXPECT_EQ(paper.reimbId, 11);
    EXPECT_EQ(paper.invoiceTypeDesc, QStringLiteral("增值税普通发票(扫描)"));
    // A paper card has this fixed text in place of a true amount. It is also live from the start,
    // whereas an online card waits for a match.
    EXPECT_EQ(paper.trueAmount, QStringLiteral("云端未提供"));
    EXPECT_EQ(paper.examineState, 4);
    EXPECT_EQ(paper.examineStateDesc, QStringLiteral("识别中"));
    EXPECT_TRUE(paper.live);
    EXPECT_TRUE(paper.manual);
}
