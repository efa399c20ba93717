// The company and invoice-settings calls over real HTTP: every save goes to
// the stand-in's store, and a reload through the settings call shows it.
#include "ServiceTest.h"

#include <QtPrinters.h>

namespace {

// Returns a pointer into the given list, or null if the id is missing. The list has to stay alive
// and unassigned while the pointer is in use.
const OrgInfo* FindCompany(const QList<OrgInfo>& companies, int orgId) {
    for (const OrgInfo& company : companies)
        if (company.orgId == orgId) return &company;
    return nullptr;
}

}  // namespace

class SettingsCalls : public OrganisationTest {
protected:
    // Fills g_AppConfig from the head company's stored settings, which is how the tests see what a
    // save has changed. A failed assertion ends only this function, so the test continues with the
    // old configuration.
    static void Reload() { ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(kHeadOrgId), 0); }
};

TEST_F(SettingsCalls, CheckSettingsRoundTripWithBothTitleChecksInOneNumber) {
    QString message;
    // disHead … openCheckLaw, checkCrossYear, falsePrint, remarksCheck, addrAndBankCheck, saleInv, crossOrg,
    // then the two title checks: only the name check.
    ASSERT_EQ(g_ServiceClient.UpdVerInvoiceSetups(kHeadSetId, kAdminUid, 0, 1, 0, 1, 0, 1, "", 1, 0, 1, 1, 0, 0, 1,
                                                  message),
              0)
        << message.toStdString();
    const QJsonObject sent = LastRequest();
    // Both title checks travel in one number: the first counts 1 and the second 2. Here only the
    // second is on, giving 2; with both on, further down, the sum is 3.
    EXPECT_EQ(sent["fields"].toObject()["userHeadCheck"].toInt(), 2);
    const QString body = sent["body"].toString();
    // In the body addrAndBankCheck comes before remarksCheck, although the arguments are passed
    // the other way round.
    EXPECT_LT(body.indexOf("&addrAndBankCheck="), body.indexOf("&remarksCheck=")) << body.toStdString();

    Reload();
    // A reference into the global configuration, so after each Reload it shows the new values
    // without being fetched again.
    const InvoiceSetupInfo& checks = g_AppConfig.InvoiceSetup;
    EXPECT_EQ(checks.UserHeadCheck1, 0);
    EXPECT_EQ(checks.UserHeadCheck2, 1);
    EXPECT_EQ(checks.disHead, 0);
    EXPECT_EQ(checks.openOrgBlacklist, 1);
    EXPECT_EQ(checks.redChapterDetection, 1);
    EXPECT_EQ(checks.openCheckLaw, 1);
    // The date doubles as the switch: an empty one reads back with CrossYearCheckOn 0, and "12-31"
    // below with 1.
    EXPECT_EQ(checks.checkCrossYear, "");
    EXPECT_EQ(checks.CrossYearCheckOn, 0);
    EXPECT_EQ(checks.falsePrint, 1);
    EXPECT_EQ(checks.remarksCheck, 0);
    EXPECT_EQ(checks.addrAndBankCheck, 1);
    EXPECT_EQ(checks.saleInv, 1);
    EXPECT_EQ(checks.crossOrg, 0);

    ASSERT_EQ(g_ServiceClient.UpdVerInvoiceSetups(kHeadSetId, kAdminUid, 1, 1, 1, 1, 1, 1, "12-31", 1, 1, 1, 1, 1, 7, 7,
                                                  message),
              0);
    // Both title checks were passed as 7. A non-zero value simply counts as on, so 1 + 2 = 3 is
    // sent and each check reads back as 1.
    EXPECT_EQ(LastField("userHeadCheck").toInt(), 3);
    Reload();
    EXPECT_EQ(checks.UserHeadCheck1, 1);
    EXPECT_EQ(checks.UserHeadCheck2, 1);
    EXPECT_EQ(checks.checkCrossYear, "12-31");
    EXPECT_EQ(checks.CrossYearCheckOn, 1);
}

TEST_F(SettingsCalls, ReplyWithoutMembersKeepsOnlyTheKeptOnesAndOtherMessagesChangeNothing) {
    // Loads the demo settings first, so that there are values which the reply without members can
    // keep or reset.
    Reload();
    ASSERT_EQ(g_AppConfig.payeeSwitch, 1);
    ASSERT_EQ(g_AppConfig.FeeTypes.size(), 3);
    // A success whose data lacks every member.
    DevService::Instance().InjectFault("/setups/selInvoiceSetups", "code", 0, U("成功"));
    Reload();
    // The first group survives a reply that lacks it: payeeSwitch, the cross-year date with its
    // switch, and the extend columns still have the values of the first load.
    EXPECT_EQ(g_AppConfig.payeeSwitch, 1);
    EXPECT_EQ(g_AppConfig.InvoiceSetup.checkCrossYear, "01-15");
    EXPECT_EQ(g_AppConfig.InvoiceSetup.CrossYearCheckOn, 1);
    EXPECT_EQ(g_AppConfig.ExtendColumns.size(), 2);
    // The second group falls back to 0 or to an empty list when the reply lacks it, so old values
    // do not linger there.
    EXPECT_EQ(g_AppConfig.returnVoucher, 0);
    EXPECT_EQ(g_AppConfig.InvoiceSetup.openCheckLaw, 0);
    EXPECT_EQ(g_AppConfig.InvoiceSetup.UserHeadCheck1, 0);
    EXPECT_EQ(g_AppConfig.CustomFieldSetup.openMome, 0);
    EXPECT_TRUE(g_AppConfig.FeeTypes.isEmpty());
    EXPECT_TRUE(g_AppConfig.OrgBlacklist.isEmpty());

    DevService::Instance().InjectFault("/setups/selInvoiceSetups", "message", 0, U("处理中"));
    EXPECT_EQ(g_ServiceClient.SelInvoiceSetups(kHeadOrgId), 0);
    // The previous reply had emptied the list. Had the data of this one been used, the three demo
    // fee types would be back.
    EXPECT_TRUE(g_AppConfig.FeeTypes.isEmpty()) << "a reply that is not a success fills nothing";
    EXPECT_EQ(g_AppConfig.InvoiceSetup.UserHeadCheck1, 0);
    DevService::Instance().InjectFault("/setups/selOrgSetups", "message", 0, U("处理中"));
    // This call returns only a list, so an unsuccessful message shows up as an empty one.
    EXPECT_TRUE(g_ServiceClient.SelOrgSetups(kHeadOrgId, kAdminUid).isEmpty());
}

TEST_F(SettingsCalls, NewCompanyIsListedChangedWithItsEMailAndDeleted) {
    OrgInfo company;
    // -1 stands for a company that is not stored yet. A successful save writes the new id back
    // into the record, and a refused one leaves -1 in place.
    company.orgId = -1;
    company.setId = kHeadSetId;
    company.orgName = U("示例科技（深圳）有限公司");
    company.dutyNo = "91440300MA5SZ0TEST";
    company.address = U("深圳市南山区样例路3号");
    company.email = "shenzhen@example.com";
    QString message;
    ASSERT_EQ(g_ServiceClient.SaveOrgSetups(company, kAdminUid, message), 0) << message.toStdString();
    EXPECT_EQ(LastField("email").toString(), "shenzhen@example.com");
    // The record now carries its own id, above those of the two demo companies, and the update and
    // delete below depend on it.
    ASSERT_GT(company.orgId, kBranchOrgId);
    QList<OrgInfo> companies = g_ServiceClient.SelOrgSetups(kHeadOrgId, kAdminUid);
    const OrgInfo* listed = FindCompany(companies, company.orgId);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->orgName, company.orgName);
    EXPECT_EQ(listed->parentId, 0);
    EXPECT_EQ(listed->dutyNo, "91440300MA5SZ0TEST");
    // Copied out now because the list is assigned again below, after which the pointer into it
    // must not be used.
    const int newSetId = listed->setId;

    company.orgName = U("示例科技（深圳）分公司");
    company.email = "sz-finance@example.com";
    ASSERT_EQ(g_ServiceClient.UpdOrgSetups(company, kAdminUid, message), 0) << message.toStdString();
    EXPECT_EQ(LastField("email").toString(), "sz-finance@example.com") << "the company's e-mail is kept on edit";
    companies = g_ServiceClient.SelOrgSetups(kHeadOrgId, kAdminUid);
    EXPECT_EQ(FindCompany(companies, company.orgId)->orgName, U("示例科技（深圳）分公司"));

    // Keeps the id for the deletion, since the record is set back to -1 to try a second save under
    // the name it already has.
    const int sameName = company.orgId;
    company.orgId = -1;
    EXPECT_EQ(g_ServiceClient.SaveOrgSetups(company, kAdminUid, message), 10032);
    EXPECT_EQ(message, U("该公司已存在"));
    EXPECT_EQ(company.orgId, -1);

    EXPECT_EQ(g_ServiceClient.DelOrgSetups(kAdminUid, kHeadOrgId, kHeadSetId, message), 10034);
    EXPECT_EQ(message, U("总公司不能删除"));
    ASSERT_EQ(g_ServiceClient.DelOrgSetups(kAdminUid, sameName, newSetId, message), 0);
    // The list is a temporary, so the pointer is only compared with null here and never followed.
    EXPECT_EQ(FindCompany(g_ServiceClient.SelOrgSetups(kHeadOrgId, kAdminUid), sameName), nullptr);
}

TEST_F(SettingsCalls, BlacklistsFormSwitchesPushAndFeeTypesAreStored) {
    QString message = "unchanged";
    ASSERT_EQ(g_ServiceClient.UpdOrgBlacklist(kHeadSetId, kAdminUid, {U("甲公司"), U("乙公司")}, message), 0);
    EXPECT_EQ(LastField("orgBlacklist").toString(), U("甲公司,乙公司"));
    // An empty list is sent as an empty value and clears the stored goods, so the two entries
    // expected after the reload come only from the next call.
    ASSERT_EQ(g_ServiceClient.UpdGoodsBlacklist(kHeadSetId, kAdminUid, {}, message), 0);
    EXPECT_EQ(LastField("goodsBlacklist").toString(), "");
    // Kind 2 adds to the goods blacklist. The text is split at the comma, so "礼品,烟酒" reads back as
    // two entries.
    ASSERT_EQ(g_ServiceClient.AddBlacklistModel(2, U("礼品,烟酒"), message), 0);
    EXPECT_EQ(g_ServiceClient.AddBlacklistModel(3, U("x"), message), 10037);
    // The switches alternate 0, 1, 0, 1, 0, so two neighbours exchanged on the way would show when
    // they are read back one by one.
    ASSERT_EQ(g_ServiceClient.UpdInputInvoiceSetups(kHeadSetId, kAdminUid, 0, 1, 0, 1, 0, message), 0);
    ASSERT_EQ(g_ServiceClient.SetPushDate(kHeadSetId, kAdminUid, 3, "https://push.example.com/v2", 0, message), 0);
    ASSERT_EQ(g_ServiceClient.UpdFeeTypelist(
                  kHeadSetId, kAdminUid,
                  U(R"([{"key":"住宿费","value":[{"name":"销方名称","fieldKey":"salesName","fieldValue":"酒店#宾馆"},)"
                    R"({"name":"备注","fieldKey":"remarks","fieldValue":""}]},{"key":"会议费"}])"),
                  message),
              0);
    message.clear();
    // The service refuses this text, and the two fee types found after the reload show that the
    // list saved just before stays in place.
    EXPECT_EQ(g_ServiceClient.UpdFeeTypelist(kHeadSetId, kAdminUid, "not json", message), 10036);
    EXPECT_EQ(message, U("费用类型格式错误"));

    // One reload after all the saves also shows that none of them undid another.
    Reload();
    EXPECT_EQ(g_AppConfig.OrgBlacklist, (QStringList{U("甲公司"), U("乙公司")}));
    EXPECT_EQ(g_AppConfig.GoodsBlacklist, (QStringList{U("礼品"), U("烟酒")}));
    EXPECT_EQ(g_AppConfig.openVersuccessClear, 0);
    EXPECT_EQ(g_AppConfig.openVererrorAgain, 1);
    EXPECT_EQ(g_AppConfig.payeeSwitch, 0);
    EXPECT_EQ(g_AppConfig.subsidyTicket, 1);
    EXPECT_EQ(g_AppConfig.returnVoucher, 0);
    EXPECT_EQ(g_AppConfig.PushSetup.openPush, 3);
    EXPECT_EQ(g_AppConfig.PushSetup.imgPush, 0);
    EXPECT_EQ(g_AppConfig.PushSetup.pushLink, "https://push.example.com/v2");
    ASSERT_EQ(g_AppConfig.FeeTypes.size(), 2);
    ASSERT_EQ(g_AppConfig.FeeTypes[0].rules.size(), 2);
    // The choices are stored in one text with "#" between them: "酒店#宾馆" gives two values.
    EXPECT_EQ(g_AppConfig.FeeTypes[0].rules[0].values, (QStringList{U("酒店"), U("宾馆")}));
    EXPECT_TRUE(g_AppConfig.FeeTypes[0].rules[1].values.isEmpty()) << "an empty fieldValue accepts nothing";
    EXPECT_EQ(g_AppConfig.FeeTypes[1].name, U("会议费"));
    // 会议费 was sent without a "value" member, which is accepted and gives a fee type with no rules.
    EXPECT_TRUE(g_AppConfig.FeeTypes[1].rules.isEmpty());

    // Renames a name in the list that GetQuotakey returns. The new name takes the place of the old
    // one, and the other two names stay as they are.
    ASSERT_EQ(g_ServiceClient.UpdateFeeType(kAdminUid, U("交通费"), U("市内交通费")), 0);
    QStringList feeNames;
    ASSERT_EQ(g_ServiceClient.GetQuotakey(kHeadOrgId, feeNames, message), 0);
    EXPECT_EQ(feeNames, (QStringList{U("差旅补贴/天"), U("市内交通费"), U("餐饮费")}));
}
