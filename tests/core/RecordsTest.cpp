// Records are plain values: copies share nothing, assignment replaces every
// list, and a new record holds zeros and empty texts.
#include <ApprovalRecords.h>
#include <Globals.h>
#include <OrgRecords.h>
#include <QtPrinters.h>

#include <gtest/gtest.h>

namespace {

InvoiceInfo SampleInvoice() {
    InvoiceInfo invoice;
    invoice.id = 7;
    invoice.linkInfo = {{1, "OCR识别", "ocrRecog", "通过"}};
    invoice.allopatry = {{7, "2026-01-02", "上海", "2026-01-03", "北京", "高铁", 1, "553.000000"}};
    invoice.mome = {{"projectNo", "P-01"}};
    FieldItem field;
    field.field = "salesName";
    field.children = {FieldDefine{"a", "子项", "child", 1, 1, "salesName", "text"}};
    invoice.fields = {field};
    return invoice;
}

}  // namespace

TEST(Records, CopiedInvoiceIsIndependentOfItsSource) {
    const InvoiceInfo source = SampleInvoice();
    InvoiceInfo copy = source;
    copy.linkInfo[0].msg = "失败";
    copy.allopatry[0].to = "广州";
    copy.mome["projectNo"] = "P-99";
    copy.mome["extra"] = "x";
    copy.fields[0].children[0].value = "changed";

    EXPECT_EQ(source.linkInfo[0].msg, "通过");
    EXPECT_EQ(source.allopatry[0].to, "北京");
    EXPECT_EQ(source.mome, (QMap<QString, QString>{{"projectNo", "P-01"}}));
    EXPECT_EQ(source.fields[0].children[0].value, "a");
}

TEST(Records, AssignmentReplacesListsAndMapEvenWhenEmpty) {
    InvoiceInfo target = SampleInvoice();
    target = InvoiceInfo();
    EXPECT_TRUE(target.mome.isEmpty());
    EXPECT_TRUE(target.linkInfo.isEmpty());
    EXPECT_TRUE(target.allopatry.isEmpty());

    ReimburseBillInfo travelForm;
    travelForm.billInfo.allopatry = SampleInvoice().allopatry;
    travelForm.billInfo.fee = {{"1,2", "交通费", 2, "20.000000"}};
    travelForm = ReimburseBillInfo();
    EXPECT_TRUE(travelForm.billInfo.allopatry.isEmpty());
    EXPECT_TRUE(travelForm.billInfo.fee.isEmpty());

    g_CurrentUser.quota = {{"交通费", "500"}};
    g_CurrentUser = UserInfo();
    EXPECT_TRUE(g_CurrentUser.quota.isEmpty());
}

TEST(Records, CopiedFormCarriesDeepInvoicesAndSummary) {
    ReimburseBillInfo source;
    source.invoices = {SampleInvoice()};
    source.billInfo.allopatry = SampleInvoice().allopatry;
    source.billInfo.fee = {{"7", "住宿费", 1, "300.000000"}};

    ReimburseBillInfo copy = source;
    copy.invoices[0].linkInfo[0].code = 99;
    copy.billInfo.allopatry[0].vehicle = "飞机";
    copy.billInfo.fee[0].amount = "0";

    EXPECT_EQ(source.invoices[0].linkInfo[0].code, 1);
    EXPECT_EQ(source.billInfo.allopatry[0].vehicle, "高铁");
    EXPECT_EQ(source.billInfo.fee[0].amount, "300.000000");
}

TEST(Records, CopiedTemplatesAndTimeNodesAreDeep) {
    ExportTemplate source;
    source.columns = {FieldItem{}};
    source.namingGroups = {FieldGroup{"普票", "10", {FieldItem{}}}};
    ExportTemplate copy = source;
    copy.columns[0].exportCn = "金额";
    copy.namingGroups[0].fields[0].field = "invoiceNumber";
    EXPECT_TRUE(source.columns[0].exportCn.isEmpty());
    EXPECT_TRUE(source.namingGroups[0].fields[0].field.isEmpty());

    ApprovalTimeNode node{"2026-12", 3, {ApprovalBillRow{}}};
    ApprovalTimeNode nodeCopy = node;
    nodeCopy.bills[0].billName = "差旅";
    EXPECT_TRUE(node.bills[0].billName.isEmpty());
}

TEST(Records, NewRecordsHoldZerosAndEmptyTexts) {
    const InvoiceInfo invoice;
    EXPECT_EQ(invoice.examineState, 0);
    EXPECT_EQ(invoice.annexType, 0);
    EXPECT_EQ(invoice.orgId, 0);
    EXPECT_EQ(invoice.buySale, 0);
    EXPECT_EQ(invoice.reimbursementState, 0);
    EXPECT_TRUE(invoice.reimbursementStateDesc.isEmpty());

    const BillTemplate billTemplate;
    EXPECT_EQ(billTemplate.hasCode + billTemplate.payeeSwitch + billTemplate.subsidyTicket +
                  billTemplate.approvalSignature, 0);

    const ReimburseBillInfo form;
    EXPECT_FALSE(form.payeeSwitch);
    EXPECT_EQ(form.billInfo.days, 0.0f);
    EXPECT_TRUE(form.billInfo.feeAmount.isEmpty());

    const ImageBatch batch;
    EXPECT_TRUE(batch.targetView.isNull());
    EXPECT_EQ(batch.orgId, 0);
}

TEST(Records, ImageBatchTargetViewIsClearedWhenTheViewGoes) {
    ImageBatch batch;
    {
        QObject view;
        batch.targetView = &view;
        const ImageBatch copy = batch;
        EXPECT_EQ(copy.targetView.data(), &view);
    }
    EXPECT_TRUE(batch.targetView.isNull());
}

TEST(Records, TreeNodeOutlivesThePoolWhileTheTreeHoldsIt) {
    std::weak_ptr<CTreeUserData> watchLeaf;
    std::weak_ptr<CTreeUserData> watchRoot;
    {
        std::shared_ptr<CTreeUserData> root;
        {
            QList<std::shared_ptr<CTreeUserData>> pool = {CTreeUserData::Create(), CTreeUserData::Create()};
            pool[1]->name = "李四";
            pool[1]->parent = pool[0];
            pool[0]->children.append(pool[1]);
            root = pool[0];
            watchLeaf = pool[1];
            watchRoot = pool[0];
        }
        ASSERT_FALSE(watchLeaf.expired());
        EXPECT_EQ(root->children[0]->name, "李四");
        EXPECT_EQ(root->children[0]->parent.lock(), root);
    }
    // Released with the tree, parent links do not keep a cycle alive.
    EXPECT_TRUE(watchLeaf.expired());
    EXPECT_TRUE(watchRoot.expired());
}
