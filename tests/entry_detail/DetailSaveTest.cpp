#include "FieldEditorTest.h"

#include <AppMessageBox.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>

namespace {

// What a message box showed, copied while it is up, because the hook gets no more than a reference
// to it.
struct Box {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

}  // namespace

// Every message box is answered by the test and kept.
class Save : public FieldEditorTest {
protected:
    // The hook answers in place of a user, so no box blocks the test. A box with a Yes button gets
    // the test's current answer, any other gets OK. The hook goes in after the base class has set
    // up, and it holds this fixture.
    void SetUp() override {
        FieldEditorTest::SetUp();
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append({box.windowTitle(), box.text(), box.icon()});
            return box.standardButtons().testFlag(QMessageBox::Yes) ? answer : IDOK;
        });
    }
    // Takes the hook off first, since it writes to a member of this fixture and must not outlast
    // it.
    void TearDown() override {
        SetAppMessageBoxHook({});
        FieldEditorTest::TearDown();
    }
    // Gives the texts alone, in order, so that one comparison with a list checks number, order and
    // wording of the boxes.
    QStringList Texts() const {
        QStringList texts;
        for (const Box& box : boxes) texts.append(box.text);
        return texts;
    }
    // The incoming invoices 7 and 8 on the stand-in, 8 with the key fields
    // of an invoice the tax bureau knows.
    static void StoreKnownInvoices() {
        QJsonObject known = PurchaseRecord(8, "", 1);
        // Verification finds 00000002 because of this record. The tests type 00000009 where they
        // need a number that is refused.
        known["val"] = QJsonObject{{"invoiceCode", "3100"}, {"invoiceNumber", "00000002"},
                                   {"billingDate", "2024-05-06"}, {"totalAmount", "100.00"}, {"checkCode", ""}};
        StorePurchases({PurchaseRecord(7, "", 1), known});
    }
    // An incoming type-1 invoice whose red seal failed, so that it may be edited.
    static InvoiceInfo EditableVat(int id, const char* number) {
        InvoiceInfo invoice = Typed(1, {{"invoiceCode", "3100"}, {"invoiceNumber", number},
                                        {"billingDate", "2024-05-06"}, {"totalAmount", "100.00"},
                                        {"amountTax", "113.00"}, {"checkCode", ""}});
        invoice.id = id;
        // Replaces the check by position: the list that Typed builds has to keep the red seal
        // check second. Code 2 is a failure; a test that needs the invoice read-only sets the code
        // back to 1.
        invoice.linkInfo[1] = Check(2, "红章检测", "红章模糊");
        return invoice;
    }
    // Opens from the purchase list (source 1) and then sets the page, which Open leaves alone.
    std::unique_ptr<CDlgBillInputModify> OpenOnPage(const InvoiceInfo& invoice, QList<InvoiceInfo> list = {}) {
        auto dialog = Open(invoice, 1, list);
        dialog->m_nPage = 1;
        dialog->m_nPageLength = 20;
        return dialog;
    }
    // Picks the saving requests out of the whole log by a part of their route, in order and with
    // repeats. Reloads and ignored warnings are not among them, so an empty list means that no
    // save was sent, not that nothing was.
    static QStringList SaveRoutes() {
        QStringList routes;
        for (const QJsonValue& entry : DevService::Instance().Log()) {
            const QString route = entry["route"].toString();
            if (route.contains("verInvoice") || route.contains("otherInvoice") || route.contains("updatemome") ||
                route.contains("updateReimb") || route.contains("updateSubsidy"))
                routes.append(route);
        }
        return routes;
    }

    QList<Box> boxes;
    // The reply to a Yes/No question. The hook reads it when the box opens, so a test can change
    // it between two clicks on the same dialog.
    int answer = IDYES;
};

// Two attempts in one dialog: an unknown number is refused and keeps the dialog open, then the
// corrected number ends it with OK.
TEST_F(Save, AVerifiableInvoiceIsVerifiedByItsKeyFields) {
    StoreKnownInvoices();
    auto dialog = OpenOnPage(EditableVat(7, "00000009"));
    ASSERT_EQ(dialog->m_bEditable, 1);
    dialog->m_btnSaveAudit.click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].caption, "BrantwellSys");
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes[0].text, "查无此票");
    EXPECT_EQ(dialog->result(), 0) << "the dialog stays";
    QLineEdit* number = Edit(dialog->m_dlgEdit.m_fieldEditors, "invoiceNumber");
    EXPECT_EQ(number->text(), "00000009") << "with the typed values";

    number->setText("00000002");
    dialog->m_btnSaveAudit.click();
    const QList<QJsonObject> sent = RequestsTo("/invoicepur/verInvoicePur");
    // The refused attempt was sent too, so the corrected one is at index 1.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(Field(sent[1], "invId"), "7");
    EXPECT_EQ(Field(sent[1], "orgId"), "0");
    EXPECT_EQ(Field(sent[1], "invoiceNumber"), "00000002");
    EXPECT_EQ(Field(sent[1], "totalAmount"), "100.00");
    EXPECT_EQ(dialog->result(), IDOK);
    // Still the one box from the refusal: a successful save shows no message.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(Save, EmptyMandatoryFieldsAndBillingDatesSendNothing) {
    // In type 1 the code alone is marked mandatory and the billing date is not. The second case
    // fills the code, so its refusal comes from the blank date, which a verifiable type needs
    // regardless of the dictionary.
    LoadDictionary({{1, {{"invoiceCode", "发票代码", true, 1}, {"billingDate", "开票日期"}}},
                    {25, {{"place", "地点", true, 1}, {"amountTax", "金额"}}}});
    struct Case {
        const char* name;
        InvoiceInfo invoice;
    };
    const QList<Case> cases = {
        {"a blank mandatory field", Typed(25, {{"place", "  "}, {"amountTax", "5"}})},
        {"a verifiable type whose billing date is blanks", Typed(1, {{"invoiceCode", "3100"}, {"billingDate", "   "}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, since the expected list holds exactly one text.
        boxes.clear();
        InvoiceInfo invoice = c.invoice;
        // State 3, manual review, makes both invoices editable, so that the click reaches the
        // check of the fields.
        invoice.examineState = 3;
        auto dialog = OpenOnPage(invoice);
        dialog->m_btnSaveAudit.click();
        EXPECT_EQ(Texts(), QStringList{"带 * 为必填项, 请确保必填项填写完整! "});
        // value(0) gives a default box when none was shown, so the test fails here instead of
        // reading past the end.
        EXPECT_EQ(boxes.value(0).icon, QMessageBox::Critical);
        EXPECT_TRUE(SaveRoutes().isEmpty());
        EXPECT_EQ(dialog->result(), 0);
    }
}

TEST_F(Save, TheFieldJsonKeepsTheConfiguredOrderAndEveryTypedCharacter) {
    // The last argument of price and name makes them columns of invoiceLists. They must appear
    // inside its rows and not beside date and amountTax.
    LoadDictionary({{25,
                     {{"date", "日期"}, {"amountTax", "金额"}, {"invoiceLists", "明细"},
                      {"price", "单价", true, 0, "invoiceLists"}, {"name", "名称", true, 0, "invoiceLists"},
                      {"hidden", "隐藏", false}}}});
    StorePurchases({PurchaseRecord(7, "", 25)});
    // The stored detail is one row: price 1 and name a, parted by &0_0&. It becomes the first
    // object of the array.
    auto dialog = OpenOnPage(Typed(25, {{"date", "2024-05-06"}, {"amountTax", "20"}, {"invoiceLists", "price:1&0_0&name:a"}}));
    CDlgBillInputModifyEdit& editor = dialog->m_dlgEdit;
    editor.GetDlgItem<QPushButton>(CDlgBillInputModifyEdit::IDC_BTN_ADD_DETAIL)->click();
    ASSERT_EQ(editor.m_detailRowEditors.size(), 2);
    // A backslash and quotes are the characters that JSON has to escape: C:\dir must be sent as
    // C:\\dir, and each quote with a backslash before it.
    Edit(editor.m_detailRowEditors[1], "price")->setText(R"(C:\dir)");
    Edit(editor.m_detailRowEditors[1], "name")->setText(R"(say "hi")");
    dialog->m_btnSaveAudit.click();
    const QList<QJsonObject> sent = RequestsTo("/invoicepur/otherInvoicePur");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(dialog->result(), IDOK) << "the stand-in read the JSON";
    const QString val = Field(sent[0], "val");
    // Compared as text because parsing would lose the order: QJsonObject sorts its keys. The
    // closing comma shows that another field follows the details.
    EXPECT_TRUE(val.startsWith(
        R"({"date":"2024-05-06","amountTax":"20","invoiceLists":[{"price":"1","name":"a"},{"price":"C:\\dir","name":"say \"hi\""}],)"))
        << val.toStdString();
    const QJsonObject parsed = QJsonDocument::fromJson(val.toUtf8()).object();
    const QJsonObject added = parsed["invoiceLists"].toArray()[1].toObject();
    EXPECT_EQ(added["price"].toString(), R"(C:\dir)");
    EXPECT_EQ(added["name"].toString(), R"(say "hi")");
    EXPECT_EQ(parsed["hidden"].toString(), "") << "a hidden field with its configured value";
    EXPECT_EQ(Field(sent[0], "amountTax"), "20");
    EXPECT_EQ(Field(sent[0], "orgId"), "0");
}

TEST_F(Save, CustomValuesAloneForAReadOnlyInvoiceAndTheirRefusal) {
    g_AppConfig.CustomFieldSetup.openMome = 1;
    StoreKnownInvoices();
    InvoiceInfo invoice = EditableVat(7, "00000009");
    // Undoes the failed seal of EditableVat. With the custom-field switch on, the invoice is then
    // read-only but can still be saved.
    invoice.linkInfo[1].code = 1;  // every check passed: read-only
    auto dialog = OpenOnPage(invoice);
    ASSERT_EQ(dialog->m_bVerifyOnSave, 0);
    ASSERT_TRUE(dialog->m_btnSaveAudit.isEnabled());
    Edit(dialog->m_dlgEdit.m_customEditors, "mome1")->setText("P-9");
    // The fault hits one request: the first save is refused with -20021, and the second click,
    // with nothing changed, succeeds.
    DevService::Instance().InjectFault("/invoicepur/updatemome", "code", -20021, "自定义字段已变更");
    dialog->m_btnSaveAudit.click();
    EXPECT_EQ(dialog->m_nSaveResult, -20021);
    EXPECT_EQ(Texts(), QStringList{"自定义字段已变更"});
    EXPECT_EQ(dialog->result(), 0);
    dialog->m_btnSaveAudit.click();
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_EQ(SaveRoutes(), (QStringList{"/invoicepur/updatemome", "/invoicepur/updatemome"}));
    const QJsonObject mome = QJsonDocument::fromJson(Field(RequestsTo("/invoicepur/updatemome")[1], "mome").toUtf8()).object();
    EXPECT_EQ(mome["mome1"].toString(), "P-9");
    EXPECT_EQ(dialog->m_nSaveResult, -20021) << "kept for the opener";

    g_AppConfig.CustomFieldSetup.openMome = 0;
    auto off = OpenOnPage(invoice);
    // The flag is forced and the handler called directly, because with the switch off the button
    // of this read-only invoice is disabled and would ignore a click. Neither a request nor an end
    // of the dialog may follow.
    off->m_bVerifyOnSave = 0;
    off->OnBnClickedSaveAndAudit();
    EXPECT_EQ(SaveRoutes().size(), 2) << "nothing more is sent";
    EXPECT_EQ(off->result(), 0);
}

// Pins down IsInvoiceEdited, on which the question at cancelling depends. Each row opens a fresh
// dialog, applies one change and asks.
TEST_F(Save, WhatCountsAsAnEdit) {
    g_AppConfig.CustomFieldSetup.openMome = 1;
    struct Case {
        const char* name;
        // The stored text of the place field, the value that the editor starts with.
        const char* stored;
        // The custom values stored with the invoice. Typing mome1 counts when there are none, but
        // not when a value is stored under mome2 alone.
        QMap<QString, QString> mome;
        std::function<void(CDlgBillInputModify&)> change;
        bool edited;
    };
    const QList<Case> cases = {
        {"nothing", "ABC", {}, [](CDlgBillInputModify&) {}, false},
        {"a stored space", "A C", {}, [](CDlgBillInputModify&) {}, true},
        {"a typed value", "ABC", {}, [](CDlgBillInputModify& d) { Edit(d.m_dlgEdit.m_fieldEditors, "place")->setText("X"); }, true},
        {"a custom value with none stored", "ABC", {},
         [](CDlgBillInputModify& d) { Edit(d.m_dlgEdit.m_customEditors, "mome1")->setText("P"); }, true},
        {"a custom value under another key", "ABC", {{"mome2", "x"}},
         [](CDlgBillInputModify& d) { Edit(d.m_dlgEdit.m_customEditors, "mome1")->setText("P"); }, false},
        {"the true amount and the fee type", "ABC", {},
         [](CDlgBillInputModify& d) {
             // The true amount has its own editors, and the fee type is set on the editor's
             // invoice. Neither belongs to the invoice's fields, so the row expects no edit.
             Edit(d.m_dlgEdit.m_trueAmountEditors, "trueAmount")->setText("1");
             d.m_dlgEdit.m_invoice.costType = "办公费";
         },
         false},
        {"another type", "ABC", {},
         [](CDlgBillInputModify& d) {
             // Choosing another type is an edit by itself, although no field has been typed into.
             auto* combo = d.m_dlgEdit.GetDlgItem<QComboBox>(CDlgBillInputModifyEdit::IDC_COMBO_TYPE);
             combo->setCurrentIndex(combo->findText(TypeName(27)));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceInfo invoice = Typed(25, {{"date", ""}, {"amountTax", "9"}, {"place", QString::fromUtf8(c.stored)}});
        // Set before Open, so that the dialog starts with these as the stored values.
        invoice.mome = c.mome;
        auto dialog = Open(invoice, 2);
        c.change(*dialog);
        EXPECT_EQ(dialog->IsInvoiceEdited(), c.edited);
    }
}

// Three dialogs: an unchanged one closes silently, a travel form with changes of its own does so
// too, and an edited invoice asks. Yes saves first and closes on success alone; No closes without
// saving.
TEST_F(Save, CancelAsksOnlyForAnEditAndYesSavesFirst) {
    StoreKnownInvoices();
    auto unchanged = OpenOnPage(EditableVat(7, "00000009"));
    unchanged->m_btnCancel.click();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(unchanged->result(), IDCANCEL);

    // A travel form's fee type, true amount and trips are no edit of the invoice.
    CDlgBillInputModify travel;
    travel.m_curInvoice = Typed(25, {{"date", "2024-05-06"}, {"amountTax", "9"}, {"place", "A"}});
    travel.m_curInvoice.allopatry = QList<TravelItem>(3);
    travel.m_curInvoice.costType = QStringLiteral("异地交通费");
    travel.m_nSource = 2;
    // Source 2 with this form type brings up the trip rows. Open takes no form type, so the dialog
    // is filled by hand and OnInitDialog called directly.
    travel.m_nReimType = 1;
    travel.m_formInvoices = {travel.m_curInvoice};
    travel.OnInitDialog();
    // Asserted because the next line indexes the second row.
    ASSERT_EQ(travel.m_dlgEdit.m_tripRowEditors.size(), 3);
    Edit(travel.m_dlgEdit.m_tripRowEditors[1], "from")->setText("上海");
    Edit(travel.m_dlgEdit.m_trueAmountEditors, "trueAmount")->setText("5");
    travel.m_dlgEdit.m_invoice.costType = QStringLiteral("办公费");
    travel.m_btnCancel.click();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(travel.result(), IDCANCEL);

    auto dialog = OpenOnPage(EditableVat(7, "00000009"));
    Edit(dialog->m_dlgEdit.m_fieldEditors, "checkCode")->setText("123456");
    answer = IDYES;
    dialog->m_btnCancel.click();
    // Yes leads to the save, and the unknown number 00000009 is refused, so the question is
    // followed by the service's message.
    EXPECT_EQ(Texts(), (QStringList{"当前发票已编辑,是否保存?", "查无此票"}));
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(dialog->result(), 0) << "the refused save keeps it open";
    answer = IDNO;
    dialog->m_btnCancel.click();
    EXPECT_EQ(Texts().count("当前发票已编辑,是否保存?"), 2) << "asked again";
    EXPECT_EQ(dialog->result(), IDCANCEL);
    // The single request is the one from answering Yes.
    EXPECT_EQ(RequestsTo("/invoicepur/verInvoicePur").size(), 1) << "No sends nothing";
}

// Where Esc is pressed makes the difference: from the tab bar, like the close box, it drops the
// edit without asking, while from a field it takes the way of the cancel button and asks.
TEST_F(Save, AfterAnEditEscAndTheCloseBoxEndAtOnceWhileEscInTheEditorAsks) {
    // With No the dialog ends after the question. Yes would try to save first.
    answer = IDNO;
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        boxes.clear();
        CDlgBillInputModify dialog;
        dialog.m_curInvoice = Typed(25, {{"place", "A"}});
        dialog.m_nSource = 1;
        QTimer::singleShot(0, &dialog, [&] {
            Edit(dialog.m_dlgEdit.m_fieldEditors, "place")->setText("B");
            if (way == 0) QTest::keyClick(&dialog.m_tab.TabBar(), Qt::Key_Escape);
            else if (way == 1) dialog.close();
            else {
                QLineEdit* place = Edit(dialog.m_dlgEdit.m_fieldEditors, "place");
                dialog.activateWindow();
                place->setFocus();
                // Focus arrives through the event loop, and the key has to reach the field itself,
                // because Esc elsewhere asks nothing.
                ASSERT_TRUE(QTest::qWaitFor([&] { return place->hasFocus(); }));
                QTest::keyClick(place, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(boxes.size(), way == 2 ? 1 : 0);
    }
}

TEST_F(Save, IgnoringTheChosenWarningMarksTheInvoiceVerified) {
    QJsonObject record = PurchaseRecord(7, "", 25);
    // The service's record needs the same key, repeatEntry, as the check in the dialog, since the
    // request names the warning by that key.
    record["checks"] = QJsonObject{{"repeatEntry", QJsonArray{6, "发票已录入"}}};
    StorePurchases({record});
    InvoiceInfo invoice = Typed(25, {});
    auto plain = Open(invoice);
    plain->m_btnIgnoreWarning.click();
    EXPECT_TRUE(RequestsTo("/invoicepur/IgnoreWarning").isEmpty()) << "no check chosen";

    CheckItem warning = Check(6, "重复录入检测", "发票已录入");
    warning.checkKey = "repeatEntry";
    invoice.linkInfo[3] = warning;
    invoice.examineState = 1;
    InvoiceInfo other = Typed(25, {});
    other.id = 8;
    other.examineState = 1;
    // The shown invoice is second in the list, so the test can tell whether the matching entry is
    // updated or just the first.
    auto dialog = Open(invoice, 1, {other, invoice});
    // Opening has already chosen the failed check; no click on it is needed before the warning can
    // be ignored.
    ASSERT_EQ(dialog->m_curCheck.checkKey, "repeatEntry");
    dialog->m_btnIgnoreWarning.click();
    const QList<QJsonObject> sent = RequestsTo("/invoicepur/IgnoreWarning");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Field(sent[0], "warnFlag"), "repeatEntry");
    // The dialog holds the invoice twice, as the current one and in its list. Both copies have to
    // change, or stepping through the list would meet the old state.
    EXPECT_EQ(dialog->m_curInvoice.examineState, 2);
    EXPECT_EQ(dialog->m_curInvoice.examineStateDesc, "查验成功");
    EXPECT_EQ(dialog->m_invoices[1].examineState, 2);
    EXPECT_EQ(dialog->m_invoices[1].examineStateDesc, "查验成功");
    EXPECT_EQ(dialog->m_invoices[0].examineState, 1) << "the other entry keeps its state";
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(Save, ARefusedIgnoreKeepsTheChecksAndShowsTheServicesMessage) {
    QJsonObject record = PurchaseRecord(7, "", 25);
    record["checks"] = QJsonObject{{"repeatEntry", QJsonArray{6, "发票已录入"}}};
    StorePurchases({record});
    InvoiceInfo invoice = Typed(25, {});
    CheckItem warning = Check(6, "重复录入检测", "发票已录入");
    warning.checkKey = "repeatEntry";
    invoice.linkInfo[3] = warning;
    invoice.examineState = 1;
    // A text of its own, so that a description overwritten despite the refusal would show.
    invoice.examineStateDesc = "查验失败";
    auto dialog = Open(invoice, 1, {invoice});
    ASSERT_EQ(dialog->m_curCheck.checkKey, "repeatEntry");
    DevService::Instance().InjectFault("/invoicepur/IgnoreWarning", "code", 20015, QString::fromUtf8("该检测项不存在"));
    dialog->m_btnIgnoreWarning.click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "该检测项不存在");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    // Goes over both copies of the invoice, as a refusal must leave the list entry as untouched as
    // the current one.
    for (const InvoiceInfo* kept : {&dialog->m_curInvoice, &dialog->m_invoices[0]}) {
        EXPECT_EQ(kept->examineState, 1);
        EXPECT_EQ(kept->examineStateDesc, "查验失败");
        // Asserted before index 3 is read below.
        ASSERT_EQ(kept->linkInfo.size(), invoice.linkInfo.size());
        EXPECT_EQ(kept->linkInfo[3].code, 6) << "the warning still stands";
    }
    EXPECT_EQ(dialog->m_curCheck.checkKey, "repeatEntry");
}

// Saving an invoice of a travel form sends its trips as JSON. The first trip carries the count 1
// and the whole amount, the others 0, so that the sum over the trips counts the invoice once.
TEST_F(Save, ATravelFormsTripsCarryTheTrueAmountOnTheirFirstLine) {
    // The token from SetUp is emptied before the explicit sign-in, so that form 501 is read under
    // this account.
    g_AppConfig.AccessToken.Set({});
    QString message;
    ASSERT_EQ(g_ServiceClient.Login("13800000002", "demo456", g_CurrentUser, 1, message), 0);
    QList<InvoiceInfo> shown, all;
    ASSERT_EQ(g_ServiceClient.GetReim(501, 0, shown, all, message, {}), 0);
    const auto flight = std::find_if(all.cbegin(), all.cend(), [](const InvoiceInfo& i) { return i.id == 9001; });
    ASSERT_NE(flight, all.cend());
    // The typed true amount, the number expected in the first trip and the text expected beside
    // the trips. The last member saves under a locale with a decimal comma.
    struct Case {
        const char* typed;
        double amount;
        const char* trueAmount;
        bool german;
    };
    // The invoice is worth 100, so 150 is cut to 100 in both places. "12." gives the number 12 but
    // stays "12." as text, and an empty entry gives 0 and an empty text. Under de_DE, 12.5 must
    // not become 12,5, which would break the JSON.
    const QList<Case> cases = {{"50", 50, "50", false},   {"150", 100, "100", false}, {"", 0, "", false},
                               {"12.", 12, "12.", false}, {"150", 100, "100", true},  {"12.5", 12.5, "12.5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.german ? " de_DE" : ""));
        InvoiceInfo invoice = *flight;
        invoice.invoiceTypeDesc = TypeName(27);
        invoice.fields = Typed(27, {{"passenger", "李四"}, {"amountTax", "100"}, {"flights", ""}}).fields;
        invoice.costType = QStringLiteral("异地交通费");
        invoice.allopatry = QList<TravelItem>(3);
        CDlgBillInputModify dialog;
        dialog.m_curInvoice = invoice;
        dialog.m_nSource = 2;
        dialog.m_nBillId = 501;
        dialog.m_nReimType = 1;
        dialog.m_formInvoices = {invoice};
        dialog.m_invoices = all;
        dialog.OnInitDialog();
        ASSERT_EQ(dialog.m_dlgEdit.m_tripRowEditors.size(), 3);
        Edit(dialog.m_dlgEdit.m_trueAmountEditors, "trueAmount")->setText(c.typed);
        if (c.german) {
            // The locale has to be installed on the machine; setlocale returns null otherwise, and
            // the case would prove nothing.
            ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
        }
        dialog.m_btnSaveAudit.click();
        // Reset right after the click, before any assertion can leave the test and carry the
        // German locale into the next one.
        std::setlocale(LC_ALL, "C");
        const QList<QJsonObject> sent = RequestsTo("/invoicereim/updateSubsidy");
        // The log grows over the cases, so the request of the current case is the last one.
        ASSERT_FALSE(sent.isEmpty());
        QJsonParseError error;
        const QJsonArray trips = QJsonDocument::fromJson(Field(sent.last(), "allopatry").toUtf8(), &error).array();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << Field(sent.last(), "allopatry").toStdString();
        ASSERT_EQ(trips.size(), 3);
        EXPECT_EQ(trips[0]["invCount"].toInt(), 1);
        EXPECT_TRUE(trips[0]["amount"].isDouble());
        EXPECT_DOUBLE_EQ(trips[0]["amount"].toDouble(), c.amount);
        EXPECT_EQ(trips[0]["invId"].toInt(), 9001);
        for (int i : {1, 2}) {
            EXPECT_EQ(trips[i]["invCount"].toInt(), 0);
            // A missing or non-numeric amount would read as -1 here, so 0 means that the number
            // was really sent.
            EXPECT_EQ(trips[i]["amount"].toDouble(-1), 0);
        }
        EXPECT_EQ(Field(sent.last(), "trueAmount"), c.trueAmount);
        EXPECT_EQ(Field(sent.last(), "costtype"), "异地交通费");
        EXPECT_TRUE(RequestsTo("/invoicereim/updateReimb").isEmpty());
        EXPECT_EQ(dialog.result(), IDOK);
    }
}
