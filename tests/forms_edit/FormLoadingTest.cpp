/*
 * Loads expense and travel forms into the input page and checks what the page derives from their
 * invoices. A test builds a form and passes it to SetBill, which has to come first, then reads the
 * result through GetBill, BuildFeeSummaryJson and the page's own fields. The request log shows
 * which service calls a load caused. Several tests load form after form into one page, so rows and
 * totals of an earlier form must not linger. g_AppConfig is shared state that some tests set
 * before the load.
 */
#include "FormPageTest.h"

#include <QJsonDocument>

namespace {

FeeTypeInfo FeeType(const QString& name) {
    FeeTypeInfo type;
    type.name = name;
    return type;
}

}  // namespace

using ExpenseFormLoading = FormPageTest;

// Invoice 2 has type 101 and no category, and its 7 must stay out of the sums: 10.5 + 20 gives
// 30.5 from two invoices, not 37.5 from three.
TEST_F(ExpenseFormLoading, AttachmentsAreDroppedAndFeesGroupedIntoOneValidSummary) {
    auto page = MakePage();
    ReimburseBillInfo form = Form(2, {Invoice(1, "交通费", "10.5"), Invoice(2, "", "7", 101), Invoice(3, "交通费", "20")});
    // The second pass repeats the checks under a decimal comma, which would turn "30.50,2" into
    // "30,50,2" and make amount and count impossible to tell apart.
    for (bool german : {false, true}) {
        // Held in a variable so that the locale lasts for the whole pass; its destructor restores
        // the previous one before the next.
        const auto locale = GermanLocaleIf(german);
        ASSERT_TRUE(locale == nullptr || locale->Installed()) << "the locale de_DE.UTF-8 is not installed";
        page->SetBill(form);
        const ReimburseBillInfo shown = page->GetBill();
        ASSERT_EQ(shown.invoices.size(), 2);
        EXPECT_EQ(shown.invoices[0].id, 1);
        EXPECT_EQ(shown.invoices[1].id, 3);
        ASSERT_EQ(page->m_vecFeeCategory.size(), 1);
        EXPECT_EQ(page->m_vecFeeCategory[0].feeName, "交通费");
        EXPECT_DOUBLE_EQ(page->m_vecFeeCategory[0].amount, 30.5);
        EXPECT_EQ(page->m_vecFeeCategory[0].count, 2);
        EXPECT_EQ(page->m_nFeeCategoryCount, 1);
        EXPECT_EQ(page->BuildFeeSummaryJson(), U("{\"交通费\":\"30.50,2\",\"合计\":\"30.50,2\"}"));
        double total = 0;
        QString capitals;
        page->GetFeeTotal(total, capitals);
        EXPECT_DOUBLE_EQ(total, 30.5);
        EXPECT_EQ(capitals, U("叁拾圆零伍角"));
    }
}

TEST_F(ExpenseFormLoading, RowsFollowConfiguredTypesThenOtherAndAllowanceThenFirstUse) {
    // 会议费 is configured but no invoice uses it, so it gets no row. 其他费 and 差旅补贴 are not
    // configured, yet they come before 团建费, which is used first.
    g_AppConfig.FeeTypes = {FeeType("餐饮费"), FeeType("交通费"), FeeType("会议费")};
    auto page = MakePage();
    page->SetBill(Form(2, {Invoice(1, "团建费", "1"), Invoice(2, "差旅补贴", "2"), Invoice(3, "交通费", "3"),
                           Invoice(4, "其他费", "4"), Invoice(5, "印刷费", "5"), Invoice(6, "餐饮费", "6"),
                           Invoice(7, "团建费", "7")}));
    QStringList names;
    for (const FeeAmountEntry& row : page->m_vecFeeCategory) names.append(row.feeName);
    EXPECT_EQ(names, QStringList({"餐饮费", "交通费", "其他费", "差旅补贴", "团建费", "印刷费"}));
    // Row 4 is 团建费, merged from invoices 1 and 7: 1 + 7 = 8 with count 2. It precedes 印刷费 because
    // invoice 1 comes before invoice 5.
    EXPECT_EQ(page->m_vecFeeCategory[4].count, 2);
    EXPECT_DOUBLE_EQ(page->m_vecFeeCategory[4].amount, 8.0);
    EXPECT_EQ(page->BuildFeeSummaryJson(),
              U("{\"餐饮费\":\"6.00,1\",\"交通费\":\"3.00,1\",\"其他费\":\"4.00,1\",\"差旅补贴\":\"2.00,1\","
                "\"团建费\":\"8.00,2\",\"印刷费\":\"5.00,1\",\"合计\":\"28.00,7\"}"));
}

TEST_F(ExpenseFormLoading, SummaryStaysValidJsonForQuotesAndBackslashesAndEmptyForms) {
    auto page = MakePage();
    // The category holds a quote and a trailing backslash, either of which would break the JSON
    // string if written unescaped. Parsing the summary must give back exactly this key.
    page->SetBill(Form(2, {Invoice(1, "a\"b\\", "1.25")}));
    const QString summary = page->BuildFeeSummaryJson();
    QJsonParseError error;
    // On a parse error fromJson returns a null document whose object is empty, so the error is
    // asserted before the keys are read.
    const QJsonObject object = QJsonDocument::fromJson(summary.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << summary.toStdString();
    EXPECT_EQ(object["a\"b\\"].toString(), "1.25,1");
    EXPECT_EQ(object[U("合计")].toString(), "1.25,1");

    // Both invoices are dropped, which leaves no rows, also none from the form loaded before. The
    // total is still written, as 0.00 with count 0.
    page->SetBill(Form(2, {Invoice(1, "", "7", 101), Invoice(2, "", "8", 101)}));
    EXPECT_TRUE(page->GetBill().invoices.isEmpty());
    EXPECT_TRUE(page->m_vecFeeCategory.isEmpty());
    EXPECT_EQ(page->BuildFeeSummaryJson(), U("{\"合计\":\"0.00,0\"}"));
}

TEST_F(ExpenseFormLoading, AskTheServiceForTheUsersCompaniesOnlyAndFetchNoPictureWithoutBarpath) {
    auto page = MakePage();
    // Loading this expense form (kind 2) must not fetch the user record, unlike the travel form
    // below, whose daily rate depends on its owner.
    page->SetBill(Form(2, {Invoice(1, "交通费", "1")}));
    const QList<QJsonObject> companies = Requests("/users/getOrganizations");
    ASSERT_EQ(companies.size(), 1);
    EXPECT_EQ(companies[0]["fields"].toObject()["orgId"].toInt(), 1);
    EXPECT_TRUE(Requests("/users/getUserInfo").isEmpty());
    EXPECT_TRUE(Requests("/download/downloadImg").isEmpty());
    EXPECT_EQ(page->m_strBarcodePath, QString());
    ASSERT_EQ(page->m_vecOrg.size(), 2);
    EXPECT_EQ(page->m_vecOrg[0].orgName, U("示例科技有限公司"));
}

class TravelFormLoading : public FormPageTest {
protected:
    // One trip from 2019-05-01 to 2019-05-03 and the given further invoices.
    static ReimburseBillInfo ThreeDayTrip(QList<InvoiceInfo> more = {}, int uid = kOwnerWithoutQuota) {
        // The fare invoice's own amount is "0", so the 300.50 expected as travel total has to come
        // from the trip it carries.
        QList<InvoiceInfo> invoices{Fare(1, {Trip("2019-05-01", "2019-05-03", 1, "300.5")})};
        invoices.append(more);
        return Form(1, invoices, uid);
    }
};

// Both end dates count, so 1 to 3 May is 3 days, and 3 × 50 = 150. Trip costs are totalled apart
// from the fees, which are grouped by category: 200 + 99.5 = 299.50, and with 12 more 311.50 over
// three invoices.
TEST_F(TravelFormLoading, DaysFromTheTripsAtTheDefaultRateAndTheSummaryWrittenBack) {
    auto page = MakePage();
    page->SetBill(ThreeDayTrip({Invoice(2, "住宿费", "200"), Invoice(3, "住宿费", "99.5"), Invoice(4, "餐饮费", "12")}));
    const ReimburseSummary& summary = page->GetBill().billInfo;
    EXPECT_FLOAT_EQ(summary.days, 3);
    EXPECT_FLOAT_EQ(summary.amount, 150);
    ASSERT_EQ(summary.allopatry.size(), 1);
    EXPECT_EQ(summary.allopatryCount, 1);
    EXPECT_EQ(summary.allopatryAmount, "300.50");
    ASSERT_EQ(summary.fee.size(), 2);
    EXPECT_EQ(summary.fee[0].feeType, U("住宿费"));
    EXPECT_EQ(summary.fee[0].invIds, "2,3");
    EXPECT_EQ(summary.fee[0].invCount, 2);
    EXPECT_EQ(summary.fee[0].amount, "299.50");
    EXPECT_EQ(summary.fee[1].invIds, "4");
    EXPECT_EQ(summary.fee[1].amount, "12.00");
    EXPECT_EQ(summary.feeCount, 3);
    EXPECT_EQ(summary.feeAmount, "311.50");
    EXPECT_EQ(summary.subsidyCount, 0);
    EXPECT_EQ(summary.subsidyAmount, "150.00");  // organisation's subsidyTicket 0
    EXPECT_EQ(page->m_objTravelSummary.feeAmount, "311.50");

    const QList<QJsonObject> users = Requests("/users/getUserInfo");
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0]["fields"].toObject()["uid"].toInt(), 1005);
    EXPECT_EQ(Requests("/users/getOrganizations")[0]["fields"].toObject()["orgId"].toInt(), 1);
}

// The trip earns 3 × 50 = 150, while the allowance invoices add up to 60 + 40 = 100. With the
// switch on the result is 100.00, with it off 150.00. Bill type 0 takes the organisation's switch,
// another id that of the template with this id; where none matches, the amount is a plain "0".
TEST_F(TravelFormLoading, AllowanceInvoicesCapTheAllowanceOnlyWithSubsidyTicket) {
    struct Case {
        int billTypeId;
        int templateTicket;
        int organisationTicket;
        const char* subsidyAmount;
    };
    const Case cases[] = {
        {0, 0, 1, "100.00"},
        {0, 1, 0, "150.00"},
        {301, 1, 0, "100.00"},
        {301, 0, 1, "150.00"},
        {399, 1, 1, "0"},  // no template of that id
    };
    auto page = MakePage();
    for (const Case& c : cases) {
        BillTemplate form;
        form.id = 301;
        form.subsidyTicket = c.templateTicket;
        // The page already exists when the switches change, so it must not rely on values read at
        // construction.
        g_AppConfig.BillTemplates = {form};
        g_AppConfig.subsidyTicket = c.organisationTicket;
        ReimburseBillInfo bill = ThreeDayTrip({Invoice(2, "差旅补贴", "60"), Invoice(3, "差旅补贴", "40")});
        bill.billTypeId = c.billTypeId;
        page->SetBill(bill);
        const ReimburseSummary& summary = page->GetBill().billInfo;
        // Number and sum of the allowance invoices are the same in each case; the switch affects
        // the resulting allowance alone.
        EXPECT_EQ(summary.invCount, 2);
        EXPECT_FLOAT_EQ(summary.invAmount, 100);
        EXPECT_EQ(summary.subsidyAmount, c.subsidyAmount) << c.billTypeId << " " << c.templateTicket;
    }
}

// Three days give 3 × 150 = 450 for the owner with a quota and 3 × 50 = 150 for the one without.
TEST_F(TravelFormLoading, TheRateIsTheOwnersQuotaAndCarriesOverOnlyForTheSameOwner) {
    auto page = MakePage();
    page->SetBill(ThreeDayTrip({}, kOwnerWithQuota));
    EXPECT_DOUBLE_EQ(page->m_dDailySubsidy, 150.0);
    EXPECT_FLOAT_EQ(page->GetBill().billInfo.amount, 450);

    page->SetBill(ThreeDayTrip({}, kOwnerWithoutQuota));
    EXPECT_DOUBLE_EQ(page->m_dDailySubsidy, 50.0);
    EXPECT_FLOAT_EQ(page->GetBill().billInfo.amount, 150);

    // This successful load makes 150 the held rate again, after the other owner's 50. Without it
    // the failing load below would have no rate of the same owner to carry over.
    page->SetBill(ThreeDayTrip({}, kOwnerWithQuota));
    DevService::Instance().InjectFault("/users/getUserInfo", "code", 500, "fail");
    page->SetBill(ThreeDayTrip({}, kOwnerWithQuota));
    EXPECT_DOUBLE_EQ(page->m_dDailySubsidy, 150.0);
    EXPECT_FLOAT_EQ(page->GetBill().billInfo.amount, 450);
    // Each of the four loads asked the service, the failed one included, so a rate already held
    // does not spare the request.
    EXPECT_EQ(Requests("/users/getUserInfo").size(), 4);
}

// Days run from the earliest valid departure to the latest valid arrival over the trips, both
// included. 28 April to 3 May gives 6, although neither trip alone is that long. In the third case
// each trip has one impossible date, and the remaining 1 May and 3 May still give 3. Without a
// valid departure the result is 0.
TEST_F(TravelFormLoading, DatesOutsideTheCalendarOrWithoutThreePartsCountInNeitherEnd) {
    struct Case {
        QList<TravelItem> trips;
        float days;
    };
    const Case cases[] = {
        {{}, 0},
        {{Trip("2019-05-01", "2019-05-03"), Trip("2019-04-28", "2019-05-02")}, 6},
        {{Trip("2019-02-30", "2019-05-03"), Trip("2019-05-01", "2019-02-30")}, 3},
        {{Trip("2019-05", "2019-05-03")}, 0},
        {{Trip("2019-05-02", "2019-05-02")}, 1},
    };
    auto page = MakePage();
    for (const Case& c : cases) {
        page->SetBill(Form(1, {Fare(1, c.trips)}));
        EXPECT_FLOAT_EQ(page->GetBill().billInfo.days, c.days) << c.trips.size();
        EXPECT_FLOAT_EQ(page->GetBill().billInfo.amount, c.days * 50);
    }
}

TEST_F(TravelFormLoading, AnAllowanceFromTheServiceOrASubmittedFormIsKept) {
    auto page = MakePage();
    ReimburseBillInfo edited = ThreeDayTrip();
    // With this flag set, 2.5 days and 80 must survive the load instead of becoming 3 and 150. The
    // travel total is still worked out from the trips.
    edited.billInfo.hasSubsidy = 1;
    edited.billInfo.days = 2.5;
    edited.billInfo.amount = 80;
    page->SetBill(edited);
    EXPECT_FLOAT_EQ(page->GetBill().billInfo.days, 2.5);
    EXPECT_FLOAT_EQ(page->GetBill().billInfo.amount, 80);
    EXPECT_EQ(page->GetBill().billInfo.allopatryAmount, "300.50");

    ReimburseBillInfo submitted = ThreeDayTrip({Invoice(2, "住宿费", "200")});
    // State 2 stops the recalculation altogether: the fee total stays "12.5", neither reformatted
    // to two decimals nor replaced by the 200 of the invoice, and the fee list stays empty.
    submitted.reimbursementState = 2;
    submitted.billInfo.days = 7;
    submitted.billInfo.feeAmount = "12.5";
    page->SetBill(submitted);
    EXPECT_FLOAT_EQ(page->GetBill().billInfo.days, 7);
    EXPECT_EQ(page->GetBill().billInfo.feeAmount, "12.5");
    EXPECT_TRUE(page->GetBill().billInfo.fee.isEmpty());
}
