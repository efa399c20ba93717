// The reading calls of the organisation's configuration run one after another
// against the demo organisation, as the start-up data load runs them, and
// what they leave in the configuration object.
#include "ServiceTest.h"

#include <QtPrinters.h>

namespace {

// Lists the keys in order, so one comparison checks both content and sequence. Sub-fields are left
// out; ChildKeys lists those.
QStringList FieldKeys(const QList<FieldItem>& fields) {
    QStringList keys;
    for (const FieldItem& field : fields) keys.append(field.field);
    return keys;
}

// The counterpart of FieldKeys for sub-fields, which have a type of their own.
QStringList ChildKeys(const QList<FieldDefine>& children) {
    QStringList keys;
    for (const FieldDefine& child : children) keys.append(child.field);
    return keys;
}

// Finds a field by key, so the checks don't depend on its position. The pointer leads into the
// list of the given type and holds only while that list is unchanged; an absent key gives nullptr.
const FieldItem* FindField(const InvoiceTypeFields& type, const char* key) {
    for (const FieldItem& field : type.fields)
        if (field.field == QLatin1String(key)) return &field;
    return nullptr;
}

}  // namespace

// The tests here don't sign in themselves; they use the g_CurrentUser they find when they start.
// Results gather in g_AppConfig, and later steps read what earlier ones put there.
class ConfigurationLoad : public OrganisationTest {};

TEST_F(ConfigurationLoad, CompaniesDepartmentsAndInvoiceSettings) {
    // Has to come first, since the departments are fetched for each company found here.
    g_AppConfig.Companies = g_ServiceClient.SelOrgSetups(g_CurrentUser.orgId, g_CurrentUser.uid);
    ASSERT_EQ(g_AppConfig.Companies.size(), 2);
    // A reference into the list, so Companies must not be reassigned or resized while head is in
    // use.
    const OrgInfo& head = g_AppConfig.Companies[0];
    EXPECT_EQ(head.orgId, kHeadOrgId);
    EXPECT_EQ(head.parentId, 1) << "the head company names itself as parent";
    EXPECT_EQ(head.setId, kHeadSetId);
    EXPECT_EQ(head.orgName, U("示例科技有限公司"));
    EXPECT_EQ(head.openingBank, U("中国工商银行上海分行"));
    EXPECT_EQ(head.email, "") << "the list carries no e-mail";
    EXPECT_EQ(g_AppConfig.Companies[1].parentId, 0);
    EXPECT_EQ(g_AppConfig.Companies[1].orgName, U("示例科技（北京）有限公司"));

    // One list is appended per company, in the same order, so Departments[i] belongs to
    // Companies[i]. The branch, company 1, therefore has its two departments in Departments[1].
    for (const OrgInfo& company : g_AppConfig.Companies)
        g_AppConfig.Departments.append(g_ServiceClient.GetDepartments(company.orgId));
    ASSERT_EQ(g_AppConfig.Departments.size(), 2);
    ASSERT_EQ(g_AppConfig.Departments[0].size(), 3);
    ASSERT_EQ(g_AppConfig.Departments[1].size(), 2);
    EXPECT_EQ(g_AppConfig.Departments[1][0].department, U("综合部"));
    EXPECT_EQ(g_AppConfig.Departments[1][0].orgId, kBranchOrgId);
    EXPECT_EQ(g_AppConfig.Departments[1][0].depId, 201);
    EXPECT_EQ(g_AppConfig.Departments[0][2].createTime, "2024-01-06 11:00:00");

    // Returns only a code and writes straight into g_AppConfig. This one call fills the checks,
    // blacklists, switches, push and custom field settings, extra columns and fee types tested
    // below.
    ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
    const InvoiceSetupInfo& checks = g_AppConfig.InvoiceSetup;
    EXPECT_EQ(checks.UserHeadCheck1, 1) << "userHeadCheck 3 turns both title checks on";
    EXPECT_EQ(checks.UserHeadCheck2, 1);
    EXPECT_EQ(checks.setId, kHeadSetId);
    EXPECT_EQ(checks.checkCrossYear, "01-15");
    EXPECT_EQ(checks.CrossYearCheckOn, 1);
    EXPECT_EQ(checks.openCheckLaw, 1);
    EXPECT_EQ(checks.remarksCheck, 0);
    EXPECT_EQ(checks.addrAndBankCheck, 1);
    EXPECT_EQ(checks.disHead, 1);
    EXPECT_EQ(g_AppConfig.OrgBlacklist, (QStringList{U("上海某某皮包公司"), U("某某空壳贸易有限公司")}));
    EXPECT_EQ(g_AppConfig.GoodsBlacklist, (QStringList{U("烟酒"), U("购物卡")}));
    EXPECT_EQ(g_AppConfig.openVersuccessClear, 1);
    EXPECT_EQ(g_AppConfig.payeeSwitch, 1);
    EXPECT_EQ(g_AppConfig.returnVoucher, 1);
    EXPECT_EQ(g_AppConfig.PushSetup.openPush, 2);
    EXPECT_EQ(g_AppConfig.PushSetup.imgPush, 1);
    EXPECT_EQ(g_AppConfig.PushSetup.pushLink, "https://push.example.com/invoices");
    EXPECT_EQ(g_AppConfig.CustomFieldSetup.openMome, 1);
    // The captions stay one JSON text here; whoever needs a single caption has to parse it.
    EXPECT_EQ(g_AppConfig.CustomFieldSetup.mome, U(R"({"mome1":"项目编号","mome2":"成本中心"})"));
    ASSERT_EQ(g_AppConfig.ExtendColumns.size(), 2);
    EXPECT_EQ(g_AppConfig.ExtendColumns[1].field, "remark");
    EXPECT_EQ(g_AppConfig.ExtendColumns[1].fieldCn, U("说明"));
    EXPECT_EQ(g_AppConfig.ExtendColumns[1].imperSort, 1);

    ASSERT_EQ(g_AppConfig.FeeTypes.size(), 3);
    EXPECT_EQ(g_AppConfig.FeeTypes[0].name, U("交通费"));
    ASSERT_EQ(g_AppConfig.FeeTypes[0].rules.size(), 1);
    EXPECT_EQ(g_AppConfig.FeeTypes[0].rules[0].name, U("发票类型"));
    // The values are kept as text even where they stand for invoice type numbers.
    EXPECT_EQ(g_AppConfig.FeeTypes[0].rules[0].values, (QStringList{"7", "8", "9"})) << "split at \"#\"";
    ASSERT_EQ(g_AppConfig.FeeTypes[1].rules.size(), 2);
    EXPECT_EQ(g_AppConfig.FeeTypes[1].rules[0].fieldKey, "commodityName");
    EXPECT_EQ(g_AppConfig.FeeTypes[1].rules[0].values, (QStringList{U("餐饮"), U("餐费")}));

    // Only the type is set. 8 is among the values 7, 8 and 9 of the single rule of FeeTypes[0], so
    // that fee type's name comes back.
    InvoiceInfo trainTicket;
    trainTicket.invoiceType = 8;
    EXPECT_EQ(g_AppConfig.GetFeeTypeName(trainTicket), U("交通费"));
}

TEST_F(ConfigurationLoad, TemplatesTablesDictionariesAndColumns) {
    QString message;
    ASSERT_EQ(g_ServiceClient.GetBillTemplate(g_AppConfig.BillTemplates, message), 0);
    ASSERT_EQ(g_AppConfig.BillTemplates.size(), 2) << "the templates of the user's company";
    const BillTemplate& travel = g_AppConfig.BillTemplates[0];
    EXPECT_EQ(travel.name, U("差旅报销"));
    EXPECT_EQ(travel.reimbursementType, 1);
    EXPECT_EQ(travel.reimbursementTypeDesc, U("差旅费报销单"));
    EXPECT_EQ(travel.ctime, "2024-01-06 10:00:00");
    EXPECT_EQ(travel.hasCode, 1);
    EXPECT_EQ(travel.approvalSignature, 1);
    EXPECT_EQ(g_AppConfig.BillTemplates[1].reimbursementTypeDesc, U("费用报销单"));

    ASSERT_EQ(g_ServiceClient.GetTaxRate(g_AppConfig.TaxRates, message), 0);
    ASSERT_EQ(g_AppConfig.TaxRates.size(), 8);
    EXPECT_EQ(g_AppConfig.TaxRates[0].invoiceType, 7);
    EXPECT_EQ(g_AppConfig.TaxRates[0].proportion, "9%");
    // This comparison allows only a tiny rounding difference, so the figure must arrive as 0.0291
    // and not with further decimals.
    EXPECT_DOUBLE_EQ(g_AppConfig.TaxRates[2].formulaResults, 0.0291);
    // GetTaxRate fills this list as well, although only TaxRates is handed to it.
    ASSERT_EQ(g_AppConfig.TaxFields.size(), 3);
    EXPECT_EQ(g_AppConfig.TaxFields[1].fieldCn, U("扣除率"));
    EXPECT_EQ(g_AppConfig.TaxFields[1].field, "proportion");

    ASSERT_EQ(g_ServiceClient.GetDeduct(message), 0);
    // The repeat is deliberate: two rules per call make four. Code that loads the rules again must
    // empty DeductRules first, or it ends up with each rule twice.
    ASSERT_EQ(g_ServiceClient.GetDeduct(message), 0);
    ASSERT_EQ(g_AppConfig.DeductRules.size(), 4) << "each call appends its rules";
    EXPECT_EQ(g_AppConfig.DeductRules[0].use, 1);
    EXPECT_EQ(g_AppConfig.DeductRules[0].two, (QStringList{U("火车票"), U("航空运输电子客票行程单")}));
    EXPECT_EQ(g_AppConfig.DeductRules[1].two, (QStringList{U("公路客运票")}));

    // The caller sends the version it holds and gets the service's version back through this
    // variable. The marker proves that it is written.
    QString version = "unchanged";
    ASSERT_EQ(g_ServiceClient.GetInvoiceField("2023.01.01", g_AppConfig.InvoiceFields, version), 0);
    EXPECT_EQ(LastField("version").toString(), "2023.01.01");
    EXPECT_EQ(version, "2024.07.01");
    ASSERT_EQ(g_AppConfig.InvoiceFields.size(), 14) << "every invoice type of the demo data";
    const InvoiceTypeFields& special = g_AppConfig.InvoiceFields[0];
    EXPECT_EQ(special.typeIndex, 1);
    EXPECT_EQ(special.typeName, U("增值税专用发票"));
    ASSERT_EQ(special.fields.size(), 22) << "sub-fields are no fields of their own";
    // The goods lines are the last of the 22 fields, at index 21, and carry their eight sub-fields
    // as children.
    EXPECT_EQ(special.fields[21].field, "invoiceLists");
    EXPECT_EQ(ChildKeys(special.fields[21].children),
              (QStringList{"commodityName", "specificationModel", "unit", "quantity", "unitPrice", "amount", "taxRate",
                           "tax"}));
    EXPECT_EQ(special.fields[21].children[0].parentField, "invoiceLists");
    EXPECT_EQ(special.fields[21].children[1].isShow, 0);
    EXPECT_EQ(special.fields[21].children[3].fieldType, "number");
    // One hidden and one shown field are checked together, so a constant value could not pass.
    EXPECT_EQ(FindField(special, "machineCode")->isShow, 0);
    EXPECT_EQ(FindField(special, "invoiceCode")->isShow, 1);
    EXPECT_EQ(FindField(special, "amountTax")->imperSort, 5);
    const InvoiceTypeFields& itinerary = g_AppConfig.InvoiceFields[13];
    // typeIndex is not the place in the list: entry 13 carries 27. Look types up by typeIndex, not
    // by position.
    ASSERT_EQ(itinerary.typeIndex, 27);
    const FieldItem* flights = FindField(itinerary, "flights");
    ASSERT_NE(flights, nullptr);
    EXPECT_EQ(ChildKeys(flights->children),
              (QStringList{"from", "to", "carrier", "flightNumber", "seat", "date", "time"}));

    // The empty version stands for a caller with nothing stored yet. The version variable is
    // shared by these calls and overwritten each time, so it is checked before the next one.
    ASSERT_EQ(g_ServiceClient.GetAnnexField("", g_AppConfig.AnnexFields, version), 0);
    EXPECT_EQ(version, "2024.04.02");
    ASSERT_EQ(g_AppConfig.AnnexFields.size(), 2);
    EXPECT_EQ(FieldKeys(g_AppConfig.AnnexFields[0].fields), (QStringList{"contractNo", "partyB", "signDate"}));
    EXPECT_EQ(g_AppConfig.AnnexFields[0].fields[2].isShow, 0);
    EXPECT_EQ(g_AppConfig.AnnexFields[1].fields[1].children.size(), 1);
    EXPECT_EQ(g_AppConfig.AnnexFields[1].fields[1].children[0].fieldCn, U("物品名称"));

    // Kept in a local list because the columns reach the configuration through MergeListColumns
    // below, together with the saved settings.
    QList<TitleFieldInfo> columns;
    ASSERT_EQ(g_ServiceClient.GetTitle("", columns, version), 0);
    EXPECT_EQ(version, "2024.07.01");
    ASSERT_EQ(columns.size(), 15);
    EXPECT_EQ(columns[6].key, "salesName");
    EXPECT_EQ(columns[6].caption, U("销方名称"));
    EXPECT_EQ(columns[6].CategoryID, 3);
    EXPECT_EQ(columns[6].CategoryCN, U("销方信息"));
    EXPECT_EQ(columns[6].strVisible, "110111");
    EXPECT_EQ(columns[6].id, 7);
    // A copy of a service column with changed display settings plays the part of what a user saved
    // earlier. Only this one is given as saved; the other columns come into the merge from the
    // service's list alone.
    TitleFieldInfo savedCode = columns[1];
    savedCode.bShow = 0b10;
    savedCode.OrderIndex = "000001";
    g_AppConfig.MergeListColumns({savedCode}, columns);
    // Starts below any valid position, so the 1 expected later must have been written by
    // GetListColumns.
    int maxShownOrder = -1;
    const QList<TitleFieldInfo> ledger = g_AppConfig.GetListColumns(2, maxShownOrder);
    ASSERT_EQ(ledger.size(), 10) << "two columns are not offered in the ledger";
    EXPECT_EQ(ledger[0].key, "invoiceCode");
    EXPECT_EQ(ledger[0].bShow, 1);
    EXPECT_EQ(maxShownOrder, 1);

    // Takes no arguments: the organisation sent is the one already known to the program, and one
    // load fills export templates, naming templates and ExportFields.
    g_AppConfig.LoadListTemplate();
    EXPECT_EQ(LastField("orgId").toString(), "1");
    EXPECT_EQ(LastField("isWhat").toString(), "0");
    ASSERT_EQ(g_AppConfig.ExportTemplates.size(), 3);
    ASSERT_EQ(g_AppConfig.NamingTemplates.size(), 1);
    EXPECT_EQ(FieldKeys(g_AppConfig.ExportFields),
              (QStringList{"invoiceCode", "invoiceNumber", "billingDate", "salesName", "amountTax", "invoiceLists"}))
        << "the columns of the first column template";
    EXPECT_EQ(g_AppConfig.ExportFields[3].exportCn, U("销售方"));
    EXPECT_TRUE(g_AppConfig.ExportFields[0].children.isEmpty());
    EXPECT_EQ(g_AppConfig.ExportFields[5].children.size(), 8) << "only the goods lines keep their sub-fields";
    // ExportFields is a trimmed copy. Column 0 has no sub-fields there but still has eight in the
    // template, so the trimming must not reach the template's own columns.
    EXPECT_EQ(g_AppConfig.ExportTemplates[0].columns[0].children.size(), 8);
    // Unlike GetDeduct, this load can be repeated without clearing anything: six fields remain
    // six, not twelve.
    g_AppConfig.LoadListTemplate();
    EXPECT_EQ(g_AppConfig.ExportFields.size(), 6) << "a second load replaces, it does not add";
}
