// Records are plain values: copies share nothing, assignment replaces every
// list, and a new record holds zeros and empty texts.
#include <ApprovalRecords.h>
#include <Globals.h>
#include <OrgRecords.h>
#include <QtPrinters.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts one entry into each list and map the copy tests alter, down to a child inside a field. It
// returns by value, so each call gives a record of its own.
InvoiceInfo SampleInvoice() {
    InvoiceInfo invoice;
    invoice.id = 7;
    invoice.linkInfo = {{1, "OCR识别", "ocrRecog", "通过"}};
    invoice.allopatry = {{7, "2026-01-02", "上海", "2026-01-03", "北京", "高铁", 1, "553.000000"}};
    invoice.mome = {{"projectNo", "P-01"}};
    FieldItem field;
    field.field = "salesName";
    // The first initializer, "a", is the child's value, which the copy test expects to find
    // unchanged in the source.
    field.children = {FieldDefine{"a", "子项", "child", 1, 1, "salesName", "text"}};
    invoice.fields = {field};
    return invoice;
}

}  // namespace

// The records whose members are lists, maps or nested records: a change to
// a copy, or an empty record assigned, must reach every level.
TEST(Records, CopiesAndAssignmentsReachEveryNestedList) {
    // The lambdas capture nothing and build their own records, so the cases do not depend on their
    // order. A true result means the rule holds, and the name tells which case failed.
    struct Case {
        const char* name;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"a copied invoice's lists, map and field children", [] {
             // Qt containers share storage between copies until one is written, so each write to
             // the copy has to detach its own level. The source is const and can only be read
             // here.
             const InvoiceInfo source = SampleInvoice();
             InvoiceInfo copy = source;
             copy.linkInfo[0].msg = "失败";
             copy.allopatry[0].to = "广州";
             copy.mome["projectNo"] = "P-99";
             copy.fields[0].children[0].value = "changed";
             return source.linkInfo[0].msg == "通过" && source.allopatry[0].to == "北京" &&
                    source.mome == QMap<QString, QString>{{"projectNo", "P-01"}} &&
                    source.fields[0].children[0].value == "a";
         }},
        {"a copied form's invoices and summary", [] {
             ReimburseBillInfo source;
             source.invoices = {SampleInvoice()};
             source.billInfo.allopatry = SampleInvoice().allopatry;
             source.billInfo.fee = {{"7", "住宿费", 1, "300.000000"}};
             ReimburseBillInfo copy = source;
             // This write passes through the form's invoices into an invoice's own list, two lists
             // deep.
             copy.invoices[0].linkInfo[0].code = 99;
             copy.billInfo.allopatry[0].vehicle = "飞机";
             copy.billInfo.fee[0].amount = "0";
             return source.invoices[0].linkInfo[0].code == 1 && source.billInfo.allopatry[0].vehicle == "高铁" &&
                    source.billInfo.fee[0].amount == "300.000000";
         }},
        {"a copied template's naming groups and a time node's bills", [] {
             ExportTemplate source;
             // The innermost field starts empty, so "invoiceNumber" showing up in the source would
             // reveal shared storage.
             source.namingGroups = {FieldGroup{"普票", "10", {FieldItem{}}}};
             ExportTemplate copy = source;
             copy.namingGroups[0].fields[0].field = "invoiceNumber";
             ApprovalTimeNode node{"2026-12", 3, {ApprovalBillRow{}}};
             ApprovalTimeNode nodeCopy = node;
             nodeCopy.bills[0].billName = "差旅";
             return source.namingGroups[0].fields[0].field.isEmpty() && node.bills[0].billName.isEmpty();
         }},
        {"an empty record assigned empties the lists and maps", [] {
             // Each record is filled before the empty one is assigned. Fresh lists are empty
             // anyway and would prove nothing about the assignment.
             InvoiceInfo invoice = SampleInvoice();
             invoice = InvoiceInfo();
             ReimburseBillInfo form;
             form.billInfo.allopatry = SampleInvoice().allopatry;
             form.billInfo.fee = {{"1,2", "交通费", 2, "20.000000"}};
             form = ReimburseBillInfo();
             UserInfo user;
             user.quota = {{"交通费", "500"}};
             user = UserInfo();
             return invoice.mome.isEmpty() && invoice.linkInfo.isEmpty() && invoice.allopatry.isEmpty() &&
                    form.billInfo.allopatry.isEmpty() && form.billInfo.fee.isEmpty() && user.quota.isEmpty();
         }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.name;
}

TEST(Records, NewRecordsHoldZerosAndEmptyTexts) {
    // Declared without braces, so the zeros must come from the type's own initialisation and not
    // from value-initialisation at this spot.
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
    // The batch is declared outside the block so that it outlives the view and its pointer can
    // still be looked at afterwards.
    ImageBatch batch;
    {
        QObject view;
        batch.targetView = &view;
        // Copied while the view is alive: the copy must point at the same view, not at a duplicate
        // of it.
        const ImageBatch copy = batch;
        EXPECT_EQ(copy.targetView.data(), &view);
    }
    EXPECT_TRUE(batch.targetView.isNull());
}

TEST(Records, TreeNodeOutlivesThePoolWhileTheTreeHoldsIt) {
    // Weak pointers watch the nodes without owning them, so they do not change how long the nodes
    // live.
    std::weak_ptr<CTreeUserData> watchLeaf;
    std::weak_ptr<CTreeUserData> watchRoot;
    {
        std::shared_ptr<CTreeUserData> root;
        {
            QList<std::shared_ptr<CTreeUserData>> pool = {CTreeUserData::Create(), CTreeUserData::Create()};
            pool[1]->name = "李四";
            // The parent link is weak and has to be locked before use, while the children list
            // owns its nodes.
            pool[1]->parent = pool[0];
            pool[0]->children.append(pool[1]);
            // Once the pool goes, root is the only owner of the top node, and the leaf lives on
            // through that node's children alone.
            root = pool[0];
            watchLeaf = pool[1];
            watchRoot = pool[0];
        }
        // Fatal on failure, because the next lines go through children[0].
        ASSERT_FALSE(watchLeaf.expired());
        EXPECT_EQ(root->children[0]->name, "李四");
        EXPECT_EQ(root->children[0]->parent.lock(), root);
    }
    // Released with the tree, parent links do not keep a cycle alive.
    EXPECT_TRUE(watchLeaf.expired());
    // An owning parent link would close a ring of root, leaf and root again. Both counts would
    // then stay above zero and neither node would be freed.
    EXPECT_TRUE(watchRoot.expired());
}
