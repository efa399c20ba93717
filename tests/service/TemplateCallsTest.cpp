// The form-template, custom-field, export-template and scanner-report calls
// over real HTTP, with the custom columns brought in line with the service.
#include "ServiceTest.h"

#include <QtPrinters.h>

namespace {

// The result points into the caller's list, so it holds good only until that list is cleared or
// filled again. The first match wins, and nullptr means that no template has the name.
const ExportTemplate* FindTemplate(const QList<ExportTemplate>& templates, const QString& name) {
    for (const ExportTemplate& exportTemplate : templates)
        if (exportTemplate.name == name) return &exportTemplate;
    return nullptr;
}

// Joins each column back to "field#exportCn", so a column without a field shows up as "#caption"
// and one comparison covers count, order, keys and captions.
QStringList ColumnsOf(const ExportTemplate& exportTemplate) {
    QStringList columns;
    for (const FieldItem& column : exportTemplate.columns) columns.append(column.field + "#" + column.exportCn);
    return columns;
}

// The order index is set to a value of its own so that a column kept by the sync can be told from
// one it adds, which gets "999999999999999999".
TitleFieldInfo CustomColumn(const char* key, const QString& caption) {
    TitleFieldInfo column;
    column.key = key;
    column.caption = caption;
    column.OrderIndex = "001001001001001001";
    return column;
}

}  // namespace

class TemplateCalls : public OrganisationTest {};

TEST_F(TemplateCalls, FormTemplatesAreSavedListedAndDeleted) {
    QString message;
    // Id -1 asks for a new template and goes out as an empty "id=". The 1, 0, 1, 1 after it are
    // hasCode, payeeSwitch, subsidyTicket and approvalSignature, as the values read back below
    // show.
    ASSERT_EQ(g_ServiceClient.UpdateBillTemplate(U("会议报销"), 2, -1, 1, 0, 1, 1, message), 0) << message.toStdString();
    const QString body = LastRequest()["body"].toString();
    EXPECT_TRUE(body.startsWith("id=&name=")) << body.toStdString();
    // The signature flag must be followed directly by the format key, so an extra key between the
    // two would fail this check.
    EXPECT_TRUE(body.endsWith("&approvalSignature=" + Base64Encode("1") + "&format=json")) << "no mome key";

    QList<BillTemplate> templates;
    ASSERT_EQ(g_ServiceClient.GetBillTemplate(templates, message), 0);
    // The count includes the template just saved, and the service lists it last.
    ASSERT_EQ(templates.size(), 3);
    const BillTemplate added = templates.last();
    EXPECT_EQ(added.name, U("会议报销"));
    EXPECT_EQ(added.reimbursementType, 2);
    EXPECT_EQ(added.reimbursementTypeDesc, U("费用报销单"));
    EXPECT_EQ(added.hasCode, 1);
    EXPECT_EQ(added.payeeSwitch, 0);
    EXPECT_EQ(added.subsidyTicket, 1);
    EXPECT_EQ(added.approvalSignature, 1);
    EXPECT_EQ(added.orgId, kHeadOrgId);
    EXPECT_FALSE(added.ctime.isEmpty());

    // The first delete succeeds and the second, with the same id, gets 10041. That proves the
    // record is really gone, not merely accepted for deletion.
    ASSERT_EQ(g_ServiceClient.DelBillTemplate(added.id, message), 0);
    EXPECT_EQ(LastRequest()["body"].toString(), "id=" + Base64Encode(QByteArray::number(added.id)));
    EXPECT_EQ(g_ServiceClient.DelBillTemplate(added.id, message), 10041);
    EXPECT_EQ(message, U("模板不存在"));

    // The list still holds entries from the earlier query, so finding it empty after the failure
    // shows that the call clears it itself. A caller that needs the old entries must keep a copy.
    DevService::Instance().InjectFault("/setups/getBillTemplate", "http500");
    EXPECT_EQ(g_ServiceClient.GetBillTemplate(templates, message), -1);
    EXPECT_TRUE(templates.isEmpty()) << "emptied before the request";
}

// The system's own templates belong to no company: every user sees them and
// no one changes or deletes them.
TEST_F(TemplateCalls, SystemFormTemplatesAreListedButNeitherChangedNorDeleted) {
    QJsonObject system{{"id", 9}, {"orgId", 0}, {"name", U("费用报销单")}, {"ctime", "2024-01-01 00:00:00"},
                       {"reimbursementType", 2}, {"hasCode", 0}, {"payeeSwitch", 0}, {"subsidyTicket", 0},
                       {"approvalSignature", false}};
    // A copy of the system template with another owner. Because id, name and company are what
    // differ, the company decides which of the two is listed for this user.
    QJsonObject other = system;
    other["id"] = 10;
    other["orgId"] = 2;
    other["name"] = U("别家模板");
    DevService::Instance().SetData({{"billTemplates", QJsonArray{system, other}}});

    QString message;
    QList<BillTemplate> templates;
    ASSERT_EQ(g_ServiceClient.GetBillTemplate(templates, message), 0);
    ASSERT_EQ(templates.size(), 1) << "another company's template stays hidden";
    EXPECT_EQ(templates[0].name, U("费用报销单"));
    EXPECT_EQ(templates[0].orgId, 0);
    // Template 9 is visible to the user, yet changing it gives the same 10041 as an id that does
    // not exist. A caller cannot tell the two cases apart by the code.
    EXPECT_EQ(g_ServiceClient.UpdateBillTemplate(U("改名"), 2, 9, 1, 0, 0, 0, message), 10041);
    EXPECT_EQ(g_ServiceClient.DelBillTemplate(9, message), 10041);
    // Read again from the service, because a refusal code alone would not show that the stored
    // name and record were left as they were.
    ASSERT_EQ(g_ServiceClient.GetBillTemplate(templates, message), 0);
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates[0].name, U("费用报销单"));
}

TEST_F(TemplateCalls, CustomFieldsAndTheirColumnsFollowTheService) {
    // A starting value that is no valid answer, so the check below can pass only if the call wrote
    // the key.
    QString key = "unchanged";
    ASSERT_EQ(g_ServiceClient.GetMomeNum(kHeadSetId, key), 0);
    EXPECT_EQ(LastRequest()["body"].toString(), "setId=" + Base64Encode("11"));
    // The answer is the lowest free number: mome1 and mome2 are taken at this point. After the
    // SetMome call below stores mome1 and mome3, the gap moves and the answer becomes mome2.
    EXPECT_EQ(key, "mome3");

    QString message;
    ASSERT_EQ(g_ServiceClient.SetMome(kHeadSetId, 1, U(R"({"mome1":"部门","mome3":"项目"})"), message), 0)
        << message.toStdString();
    // This call sends a mome text of its own, so the empty mome='' that the version query carries
    // must not appear in the body.
    EXPECT_FALSE(LastRequest()["body"].toString().contains("mome=''"));
    EXPECT_EQ(LastField("mome").toString(), U(R"({"mome1":"部门","mome3":"项目"})"));

    // The local columns differ from the service in three ways: mome2 is no longer there, mome3 has
    // a new name and mome1 is missing. One sync therefore has to remove, rename and add, and it
    // returns true because something changed.
    g_AppConfig.CustomTitleFields = {CustomColumn("mome2", U("成本中心")), CustomColumn("mome3", U("旧名"))};
    EXPECT_TRUE(CAppUtility::SyncCustomFields());
    EXPECT_EQ(LastField("orgId").toInt(), kHeadOrgId) << "the settings of the user's company were reloaded";
    // This refers to the global list itself, and added below refers to one of its elements. Both
    // are read before the next sync, which may change that list.
    const QList<TitleFieldInfo>& columns = g_AppConfig.CustomTitleFields;
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].key, "mome3");
    EXPECT_EQ(columns[0].caption, U("项目"));
    EXPECT_EQ(columns[0].OrderIndex, "001001001001001001") << "a kept column keeps its order";
    const TitleFieldInfo& added = columns[1];
    // The new column comes after the kept one although its number is lower: the sync appends and
    // does not sort by key.
    EXPECT_EQ(added.key, "mome1");
    EXPECT_EQ(added.caption, U("部门"));
    EXPECT_EQ(added.CategoryID, 11);
    EXPECT_EQ(added.CategoryCN, U("自定义字段"));
    EXPECT_EQ(added.bShow, 0);
    EXPECT_EQ(added.bVisible, 31);
    EXPECT_EQ(added.strVisible, "111101");
    // A new column has no order chosen by the user yet. As text, this value sorts behind the
    // "001001..." of the kept column.
    EXPECT_EQ(added.OrderIndex, "999999999999999999");
    EXPECT_FALSE(CAppUtility::SyncCustomFields()) << "nothing left to change";

    ASSERT_EQ(g_ServiceClient.GetMomeNum(kHeadSetId, key), 0);
    EXPECT_EQ(key, "mome2") << "the first free number";
    DevService::Instance().InjectFault("/setups/getMomeNum", "message", 0, U("处理中"));
    EXPECT_EQ(g_ServiceClient.GetMomeNum(kHeadSetId, key), 0);
    EXPECT_EQ(key, "mome2");

    // The service's "key" and "name" come back as field and fieldCn once the settings are loaded
    // again.
    ASSERT_EQ(g_ServiceClient.UpdateExtendColumn(kHeadSetId, U(R"([{"key":"cost","name":"成本","index":0}])"), message),
              0);
    // The broken text is refused with 10042. The reload that follows still finds the one "cost"
    // column, so a refused text does not replace the stored one.
    EXPECT_EQ(g_ServiceClient.UpdateExtendColumn(kHeadSetId, "[broken", message), 10042);
    // Saving changes the service's data, and it is this query that brings the columns into
    // g_AppConfig. Without it the checks would look at the state from before the save.
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(kHeadOrgId), 0);
    ASSERT_EQ(g_AppConfig.ExtendColumns.size(), 1);
    EXPECT_EQ(g_AppConfig.ExtendColumns[0].field, "cost");
    EXPECT_EQ(g_AppConfig.ExtendColumns[0].fieldCn, U("成本"));
    ASSERT_EQ(g_ServiceClient.UpdateExtendColumn(kHeadSetId, "", message), 0) << "an empty text is no column";
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(kHeadOrgId), 0);
    EXPECT_TRUE(g_AppConfig.ExtendColumns.isEmpty());
}

TEST_F(TemplateCalls, ExportTemplatesOfBothKindsRoundTrip) {
    FieldItem seller;
    seller.field = "salesName";
    // The quotation marks inside the caption must be escaped when the JSON is built. If they were
    // not, the text would be malformed or the caption would come back changed.
    seller.fieldCn = U("销方\"名称\"");
    FieldItem number;
    number.field = "invoiceNumber";
    number.fieldCn = U("号码");
    number.imperSort = 1;
    ExportTemplate naming;
    // A group is given as name, type code and fields, in that order. The type code is a text, and
    // the service refuses a number in its place, as one of the texts below shows.
    naming.namingGroups = {{U("专票"), "1", {seller, number}}};
    const QString uid = QString::number(kAdminUid);
    QString message;
    // Template id "-1" creates a new one and kind "2" marks it as a naming template. It goes
    // through the same call as column templates, with the JSON in the place of the column text.
    ASSERT_EQ(g_ServiceClient.UpdateExpTemplate(uid, "1", "-1", "2", U("新命名"), "", CAppUtility::BuildTemplateFieldsJson({naming}),
                                                0, "", message),
              0)
        << message.toStdString();
    // A naming template holds groups of the type's code, name and fields, each
    // with its index, key and caption; nothing else is stored.
    for (const char* refused : {R"({"invoiceType":"1","name":"a","fields":[]})",
                                R"([{"invoiceType":1,"name":"a","fields":[]}])", R"([{"invoiceType":"1","name":"a"}])",
                                R"([{"invoiceType":"1","name":"a","fields":[{"index":"0","field":"k","name":"K"}]}])",
                                R"([{"invoiceType":"1","name":"a","fields":[{"index":0,"name":"K"}]}])"})
        EXPECT_EQ(g_ServiceClient.UpdateExpTemplate(uid, "1", "-1", "2", U("坏命名"), "", refused, 0, "", message), 10045)
            << refused;

    // The query sorts its results into two lists by kind. Asking for kind "2" fills the second
    // list and leaves the column list empty.
    QList<ExportTemplate> columnTemplates;
    QList<ExportTemplate> namingTemplates;
    ASSERT_EQ(g_ServiceClient.GetTemplate("1", "2", columnTemplates, namingTemplates, message), 0);
    EXPECT_TRUE(columnTemplates.isEmpty());
    // Points into namingTemplates, so the checks through it all stand before that list is cleared
    // further down.
    const ExportTemplate* saved = FindTemplate(namingTemplates, U("新命名"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->isWhat, 2);
    EXPECT_EQ(saved->orgId, kHeadOrgId);
    ASSERT_EQ(saved->namingGroups.size(), 1);
    EXPECT_EQ(saved->namingGroups[0].invoiceType, "1");
    EXPECT_EQ(saved->namingGroups[0].name, U("专票"));
    ASSERT_EQ(saved->namingGroups[0].fields.size(), 2);
    EXPECT_EQ(saved->namingGroups[0].fields[0].fieldCn, U("销方\"名称\""));
    EXPECT_EQ(saved->namingGroups[0].fields[1].field, "invoiceNumber");
    EXPECT_EQ(saved->namingGroups[0].fields[1].imperSort, 1);

    // Each text serves as both name and template text, so the saved template can be found by its
    // own input. Entries are split at "," and then at "#": "a#A,b#B," gives a/A and b/B, while an
    // entry without "#" becomes a caption with an empty field.
    const std::pair<const char*, QStringList> columnCases[] = {
        {"a#A,b#B,", {"a#A", "b#B"}},  // a trailing "," ends at the empty entry
        {"single#只有一列", {U("single#只有一列")}},
        {"x#X,no caption key", {"x#X", "#no caption key"}},
        {"k#T,,later#L", {"k#T", ",later#L"}},  // a rest that starts with "," is the last entry, whole
    };
    // An empty id creates a new template just as "-1" does above. Each case ends up as a template
    // of its own.
    for (const auto& [text, expected] : columnCases)
        ASSERT_EQ(g_ServiceClient.UpdateExpTemplate(uid, "1", "", "1", U(text), "1,10", U(text), 1, "{}", message), 0);
    // GetTemplate adds to the lists it is given, unlike GetBillTemplate, which empties its list.
    // Without clearing them here the naming template would be counted twice.
    columnTemplates.clear();
    namingTemplates.clear();
    // Kind "0" asks for both kinds in one reply, where "1" means column templates and "2" naming
    // templates.
    ASSERT_EQ(g_ServiceClient.GetTemplate("1", "0", columnTemplates, namingTemplates, message), 0);
    // One is the template saved above and the other was there before. Had one of the refused texts
    // been stored after all, the count would be higher.
    EXPECT_EQ(namingTemplates.size(), 2);
    for (const auto& [text, expected] : columnCases) {
        const ExportTemplate* columns = FindTemplate(columnTemplates, U(text));
        ASSERT_NE(columns, nullptr) << text;
        EXPECT_EQ(ColumnsOf(*columns), expected) << text;
        EXPECT_EQ(columns->invTypeList, "1,10");
        EXPECT_EQ(columns->isByGoodsExport, 1);
        EXPECT_EQ(columns->exportRules, "{}");
        EXPECT_TRUE(columns->columns.first().children.isEmpty()) << "no field dictionary loaded";
    }

    // No null check is needed, since the loop above has already asserted that this name is found.
    // The id is copied out because the list is cleared before the last lookup.
    const int removed = FindTemplate(columnTemplates, "a#A,b#B,")->id;
    ASSERT_EQ(g_ServiceClient.DelTemplate(uid, "1", QString::number(removed), message), 0);
    EXPECT_EQ(g_ServiceClient.DelTemplate(uid, "1", QString::number(removed), message), 10046);
    columnTemplates.clear();
    ASSERT_EQ(g_ServiceClient.GetTemplate("1", "1", columnTemplates, namingTemplates, message), 0);
    EXPECT_EQ(FindTemplate(columnTemplates, "a#A,b#B,"), nullptr);

    // A reply may carry code 0 with a message other than the success text. The call then returns 0
    // and passes the message on but adds nothing, so a caller cannot take 0 alone as proof of new
    // data.
    const qsizetype kept = columnTemplates.size();
    DevService::Instance().InjectFault("/setups/getTemplate", "message", 0, U("处理中"));
    EXPECT_EQ(g_ServiceClient.GetTemplate("1", "1", columnTemplates, namingTemplates, message), 0);
    EXPECT_EQ(message, U("处理中"));
    EXPECT_EQ(columnTemplates.size(), kept) << "not a success: nothing appended";
}

// The system templates (orgId 0) come with the company's own and cannot be
// changed or deleted; a reload that fails keeps the templates already held.
TEST_F(TemplateCalls, SystemTemplatesAreOfferedReadOnlyAndAFailedReloadKeepsTheLists) {
    // Three owners in one data set: company 0 is the system, company 2 is a stranger and company 1
    // is the user's own. The list loaded below must hold the first and the last.
    QJsonObject system{{"id", 900}, {"orgId", 0}, {"isWhat", 1}, {"name", U("系统模板")}, {"invTypeList", "1"},
                       {"isByGoodsExport", 0}, {"exportRules", ""}, {"template", U("invoiceNumber#发票号码")}};
    QJsonObject other{{"id", 901}, {"orgId", 2}, {"isWhat", 1}, {"name", U("他司模板")}, {"invTypeList", "1"},
                      {"isByGoodsExport", 0}, {"exportRules", ""}, {"template", U("invoiceNumber#号码")}};
    QJsonObject own{{"id", 902}, {"orgId", 1}, {"isWhat", 1}, {"name", U("本司模板")}, {"invTypeList", "1"},
                    {"isByGoodsExport", 1}, {"exportRules", "a#b"}, {"template", U("amountTax#金额")}};
    DevService::Instance().SetData({{"exportTemplates", QJsonArray{system, other, own}}});
    const QString uid = QString::number(kAdminUid);
    QString message;
    g_AppConfig.LoadListTemplate();
    QStringList names;
    for (const ExportTemplate& offered : g_AppConfig.ExportTemplates)
        names.append(offered.name + "/" + QString::number(offered.orgId));
    EXPECT_EQ(names, (QStringList{U("系统模板/0"), U("本司模板/1")}));
    // The one export field is the system template's invoiceNumber. The amountTax column of the
    // company's own template does not appear here.
    ASSERT_EQ(g_AppConfig.ExportFields.size(), 1);
    EXPECT_EQ(g_AppConfig.ExportFields[0].field, "invoiceNumber");

    EXPECT_EQ(g_ServiceClient.UpdateExpTemplate(uid, "1", "900", "1", U("改"), "1", "a#A", 0, "", message), 10046);
    EXPECT_EQ(message, U("模板不存在"));
    EXPECT_EQ(g_ServiceClient.DelTemplate(uid, "1", "900", message), 10046);
    // Naming company 0 in the call does not make the caller the owner of a template with orgId 0.
    EXPECT_EQ(g_ServiceClient.DelTemplate(uid, "0", "900", message), 10046) << "no company 0 owns it";

    // A refusal with a code and a missing reply are different failures, but both must leave the
    // two templates and the one field in place, so the user can still export.
    for (const char* kind : {"code", "noreply"}) {
        DevService::Instance().InjectFault("/setups/getTemplate", kind, 10099, U("拒绝"));
        g_AppConfig.LoadListTemplate();
        EXPECT_EQ(g_AppConfig.ExportTemplates.size(), 2) << kind;
        EXPECT_EQ(g_AppConfig.ExportFields.size(), 1) << kind;
    }
    DevService::Instance().InjectFault("/setups/getTemplate", "code", 10099, U("拒绝"));
    // ReloadTemplates reports the failure and the service's own message. The injected fault is
    // used up by this call, which is why the next one succeeds with no reset in between.
    EXPECT_FALSE(g_AppConfig.ReloadTemplates(message));
    EXPECT_EQ(message, U("拒绝"));
    EXPECT_EQ(g_AppConfig.ExportTemplates.size(), 2);
    EXPECT_TRUE(g_AppConfig.ReloadTemplates(message));
    EXPECT_EQ(g_AppConfig.ExportTemplates.size(), 2) << "replaced, not appended";
}

TEST_F(TemplateCalls, ScannerReportSendsItsThreeTexts) {
    EXPECT_EQ(g_ServiceClient.SaveScanInfo("1", "fi-7160", "A1B2C3"), 0);
    // The log's "fields" hold the decoded values, so they compare as plain text, whereas "body"
    // holds them as sent.
    const QJsonObject sent = LastRequest()["fields"].toObject();
    EXPECT_EQ(sent["orgId"].toString(), "1");
    EXPECT_EQ(sent["scanModel"].toString(), "fi-7160");
    EXPECT_EQ(sent["scanSerial"].toString(), "A1B2C3");
    DevService::Instance().InjectFault("/common/saveScanInfo", "code", 10050, U("失败"));
    EXPECT_EQ(g_ServiceClient.SaveScanInfo("1", "fi-7160", "A1B2C3"), 10050);
}
