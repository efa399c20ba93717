#include "FieldEditorTest.h"

#include <AppMessageBox.h>
#include <PostedMessage.h>

#include <QComboBox>
#include <QMessageBox>
#include <QTest>

// Previous and next with the quiet save before the step.
class Step : public FieldEditorTest {
protected:
    // A step may show errors but no question, so the hook expects each box to be critical, keeps
    // its text and answers OK.
    void SetUp() override {
        FieldEditorTest::SetUp();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            EXPECT_EQ(box.icon(), QMessageBox::Critical);
            return IDOK;
        });
    }
    // The hook writes to this fixture, so it goes before the base class tears down.
    void TearDown() override {
        SetAppMessageBoxHook({});
        FieldEditorTest::TearDown();
    }
    // Incoming type-1 invoices on the stand-in and as the dialog's page; the
    // numbers are those of the stand-in's records.
    static InvoiceInfo Vat(int id, bool redSealFailed = false) {
        // The number comes from the id: 7 gives 00000007. The pattern yields eight digits for
        // one-digit ids only.
        InvoiceInfo invoice = Typed(1, {{"invoiceCode", "3100"}, {"invoiceNumber", QStringLiteral("0000000%1").arg(id)},
                                        {"billingDate", "2024-05-06"}, {"totalAmount", "100.00"},
                                        {"amountTax", "113.00"}, {"checkCode", ""}});
        invoice.id = id;
        if (redSealFailed) invoice.linkInfo[1] = Check(2, "红章检测", "红章模糊");
        return invoice;
    }
    // Replaces the records of an earlier call, which a test uses to let an invoice vanish from the
    // page.
    static void Store(const QList<int>& ids) {
        QList<QJsonObject> records;
        for (int id : ids) records.append(PurchaseRecord(id, "", 1));
        StorePurchases(records);
    }
    // Takes the shown invoice and the list apart. The page and its length are set afterwards,
    // ready for the reload that a step makes.
    std::unique_ptr<CDlgBillInputModify> OpenPage(const InvoiceInfo& shown, const QList<InvoiceInfo>& page) {
        auto dialog = Open(shown, 1, page);
        dialog->m_nPage = 1;
        dialog->m_nPageLength = 20;
        return dialog;
    }

    QStringList boxes;
};

TEST_F(Step, NextWithUnchangedKeyFieldsReloadsThePageAndShowsTheNextInvoice) {
    Store({7, 8});
    auto dialog = OpenPage(Vat(7), {Vat(7), Vat(8)});
    EXPECT_FALSE(dialog->m_btnPrev.isEnabled());
    dialog->m_btnNext.click();
    EXPECT_TRUE(RequestsTo("/invoicepur/verInvoicePur").isEmpty());
    // One reload for one step, even though the dialog already holds the next invoice in its list.
    EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), 1);
    EXPECT_EQ(dialog->m_curInvoice.id, 8);
    EXPECT_EQ(dialog->m_loadedInvoice.id, 8);
    EXPECT_EQ(dialog->m_dlgEdit.m_invoice.id, 8) << "the editor shows it";
    EXPECT_TRUE(dialog->m_btnPrev.isEnabled());
    EXPECT_FALSE(dialog->m_btnNext.isEnabled()) << "the last of the reloaded page";
    dialog->m_btnPrev.click();
    EXPECT_EQ(dialog->m_curInvoice.id, 7);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Step, ALoneInvoiceOffersNoStepAndAMissingOneStepsToTheFirst) {
    Store({7});
    auto alone = OpenPage(Vat(7), {Vat(7)});
    EXPECT_FALSE(alone->m_btnPrev.isEnabled());
    EXPECT_FALSE(alone->m_btnNext.isEnabled());
    for (qintptr key : {33, 34}) PostAppMessage(alone.get(), CDlgBillInputModify::WM_FORM_SHORTCUT, 0, key);
    // Delivers the posted keys at once. Nothing is expected to happen, so there is no effect to
    // wait for.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(RequestsTo("/invoicepur/getPur").isEmpty()) << "PageUp and PageDown do nothing";

    // The dialog still lists 7 and 8, but the reload brings 8 and 9. With 7 gone it has no
    // neighbour, and the step falls back to the first entry.
    Store({8, 9});
    auto dialog = OpenPage(Vat(7), {Vat(7), Vat(8)});
    dialog->m_btnNext.click();
    EXPECT_EQ(dialog->m_curInvoice.id, 8) << "7 has left the page: the first entry";
}

// Goes from a read-only invoice, saved by its custom values alone, to an editable one. The flag
// must change from 0 to 1, or the second invoice would be saved without its fields.
TEST_F(Step, TheSaveButtonAndTheVerifyFlagAreDecidedAgain) {
    g_AppConfig.CustomFieldSetup.openMome = 1;
    Store({7, 8});
    auto dialog = OpenPage(Vat(7), {Vat(7), Vat(8, true)});
    ASSERT_TRUE(dialog->m_btnSaveAudit.isEnabled());
    ASSERT_EQ(dialog->m_bVerifyOnSave, 0) << "custom values only";
    dialog->m_btnNext.click();
    EXPECT_EQ(dialog->m_curInvoice.id, 8);
    EXPECT_EQ(dialog->m_bEditable, 1);
    EXPECT_TRUE(dialog->m_btnSaveAudit.isEnabled());
    EXPECT_EQ(dialog->m_bVerifyOnSave, 1);
    EXPECT_TRUE(dialog->m_dlgEdit.m_editable);
}

// Three tries on one dialog: an unknown number is refused by the service, an empty mandatory code
// is refused with the message about mandatory fields, and a changed check code lets the step go
// on.
TEST_F(Step, AnEditedInvoiceWhoseQuietSaveIsRefusedStaysWithTheMessage) {
    Store({7, 8});
    auto dialog = OpenPage(Vat(7, true), {Vat(7, true), Vat(8)});
    Edit(dialog->m_dlgEdit.m_fieldEditors, "invoiceNumber")->setText("99999999");
    dialog->m_btnNext.click();
    EXPECT_EQ(boxes, QStringList{"查无此票"});
    EXPECT_EQ(dialog->m_curInvoice.id, 7);
    EXPECT_EQ(Edit(dialog->m_dlgEdit.m_fieldEditors, "invoiceNumber")->text(), "99999999") << "the correction is kept";

    // The number goes back to the stored one, so that the empty code is the one thing left to
    // refuse.
    Edit(dialog->m_dlgEdit.m_fieldEditors, "invoiceNumber")->setText("00000007");
    Edit(dialog->m_dlgEdit.m_fieldEditors, "invoiceCode")->setText("");
    dialog->m_btnNext.click();
    EXPECT_EQ(boxes.last(), "带 * 为必填项, 请确保必填项填写完整! ");
    EXPECT_EQ(dialog->m_curInvoice.id, 7);

    Edit(dialog->m_dlgEdit.m_fieldEditors, "invoiceCode")->setText("3100");
    Edit(dialog->m_dlgEdit.m_fieldEditors, "checkCode")->setText("123456");
    // Counted here because the log still holds the verification of the first try.
    const qsizetype verified = RequestsTo("/invoicepur/verInvoicePur").size();
    dialog->m_btnNext.click();
    EXPECT_EQ(RequestsTo("/invoicepur/verInvoicePur").size(), verified) << "no key field changed";
    EXPECT_EQ(dialog->m_curInvoice.id, 8) << "only another field edited: the step goes on";
    EXPECT_EQ(boxes.size(), 2);
}

// An attachment record, type 101, is saved before the step although nothing was typed. Its fields
// go out as stored and in their order, the empty amount included.
TEST_F(Step, AnAttachmentRecordIsSavedWithItsStoredFields) {
    QJsonObject attachment = PurchaseRecord(7, "", 101);
    StorePurchases({attachment, PurchaseRecord(8, "", 1)});
    InvoiceInfo record = Typed(101, {{"amountTax", ""}, {"companySeal", "章"}, {"remarks", "说明"}});
    auto dialog = OpenPage(record, {record, Vat(8)});
    ASSERT_EQ(dialog->m_bEditable, 1);
    dialog->m_btnNext.click();
    const QList<QJsonObject> sent = RequestsTo("/invoicepur/otherInvoicePur");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Field(sent[0], "val"), R"({"amountTax":"","companySeal":"章","remarks":"说明"})");
    EXPECT_EQ(Field(sent[0], "invoiceType"), "101");
    EXPECT_EQ(dialog->m_curInvoice.id, 8);
}

// A type that the field dictionary does not list (the train ticket of the
// demo data) shows only the fixed controls, placed as for any other type.
TEST_F(Step, ATypeWithoutDictionaryFieldsShowsTheFixedControlsLaidOutAndCancelsWithoutAQuestion) {
    StorePurchases({PurchaseRecord(7, "", 1), PurchaseRecord(8, "", 20)});
    InvoiceInfo train = Typed(20, {});
    train.id = 8;
    auto dialog = OpenPage(Vat(7), {Vat(7), train});
    CDlgBillInputModifyEdit& editor = dialog->m_dlgEdit;
    // Measured while an ordinary invoice is shown, as the places that the controls must keep after
    // the step.
    const QRect typeRowOfVat = editor.GetDlgItem<QWidget>(CDlgBillInputModifyEdit::IDC_COMBO_TYPE)->geometry();
    const QRect forceEditOfVat = editor.m_forceEditButton.geometry();
    dialog->m_btnNext.click();
    ASSERT_EQ(dialog->m_curInvoice.invoiceType, 20);
    auto* type = editor.GetDlgItem<QComboBox>(CDlgBillInputModifyEdit::IDC_COMBO_TYPE);
    // Type 20 is not in the list, so nothing is selected. Keeping the old index would pass the
    // train ticket off as the previous type.
    EXPECT_EQ(type->currentIndex(), -1) << "not the previous invoice's type";
    EXPECT_EQ(editor.GetSelectedTypeName(), QString());
    EXPECT_EQ(type->geometry(), typeRowOfVat);
    EXPECT_EQ(editor.m_forceEditButton.geometry(), forceEditOfVat) << "not spread over the editor";
    EXPECT_TRUE(editor.GetDlgItem<QWidget>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->isHidden());
    EXPECT_TRUE(editor.m_detailGroup.isHidden());
    EXPECT_TRUE(editor.m_fieldEditors.isEmpty());
    dialog->m_btnCancel.click();
    EXPECT_TRUE(boxes.isEmpty()) << "nothing was typed";
    EXPECT_EQ(dialog->result(), IDCANCEL);
}

// Opened first: an editable one shows no forced edit; a verified one of a
// verifiable type has its button on the type row, as any type from the list.
TEST_F(Step, ATypeWithoutDictionaryFieldsOpenedFirstPlacesItsForcedEditButtonOnTheTypeRow) {
    StorePurchases({PurchaseRecord(8, "", 20), PurchaseRecord(9, "", 3)});
    InvoiceInfo train = Typed(20, {});
    train.id = 8;
    auto editable = OpenPage(train, {train});
    // The two types differ here: 20 opens editable and needs no forced edit, while 3, opened
    // below, is read-only and shows the button.
    ASSERT_EQ(editable->m_bEditable, 1);
    EXPECT_TRUE(editable->m_dlgEdit.m_forceEditButton.isHidden()) << "not spread over the editor";
    EXPECT_TRUE(editable->m_dlgEdit.GetDlgItem<QWidget>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->isHidden());

    InvoiceInfo vehicle = Typed(3, {});
    vehicle.id = 9;
    auto dialog = OpenPage(vehicle, {vehicle});
    ASSERT_EQ(dialog->m_bEditable, 0);
    CDlgBillInputModifyEdit& editor = dialog->m_dlgEdit;
    ASSERT_FALSE(editor.m_forceEditButton.isHidden());
    const QRect combo = editor.GetDlgItem<QWidget>(CDlgBillInputModifyEdit::IDC_COMBO_TYPE)->geometry();
    const QRect button = editor.m_forceEditButton.geometry();
    // Limits instead of exact places: a button stretched over the editor would exceed two row
    // heights or a third of the width.
    EXPECT_LT(button.height(), 2 * combo.height());
    EXPECT_LT(button.width(), editor.width() / 3);
    EXPECT_GT(button.left(), combo.right()) << "at the right";
    // Together with the next check, the button's height must cover that of the type list, which
    // puts both on one row.
    EXPECT_LE(button.top(), combo.top()) << "on the type row";
    EXPECT_GE(button.bottom(), combo.bottom());
    EXPECT_EQ(editor.GetDlgItem<QComboBox>(CDlgBillInputModifyEdit::IDC_COMBO_TYPE)->currentIndex(), -1);
    EXPECT_TRUE(editor.GetDlgItem<QWidget>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->isHidden());
    dialog->m_btnCancel.click();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(dialog->result(), IDCANCEL);
}
