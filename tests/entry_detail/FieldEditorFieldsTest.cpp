/*
 * Drives CDlgBillInputModifyEdit with prepared invoices and checks the header fields, custom
 * values, true amount, keys and scrolling. An invoice usually goes in through Fill, which yields
 * an editor whose controls are read back from lists of key and control, or by control id. Tests of
 * what reaches the owner open the whole detail dialog and watch its save button, flags and posted
 * messages. Actions such as a type change or the forced edit can rebuild the controls, so entries
 * are looked up again after them.
 */
#include "FieldEditorTest.h"

#include <AppMessageBox.h>
#include <CDateTimeCtrlEX.h>
#include <PostedMessage.h>
#include <Present.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>

#include <functional>

using Fields = FieldEditorTest;

namespace {

// Marks an entry without a control by "(none)", so that one list comparison checks the order, the
// keys and the presence of controls. A field that is known but not shown thus differs from a field
// that is missing from the list.
QStringList Keys(const QList<FieldControl>& list) {
    QStringList keys;
    for (const FieldControl& entry : list) keys.append(entry.key + (entry.control == nullptr ? "(none)" : ""));
    return keys;
}

// Takes the y of each direct child except the scroll bar, which does not travel with the content.
// Two results can be compared index by index only while the editor keeps the same children in the
// same order, so no rebuild may come between them.
QList<int> Positions(QWidget& editor) {
    QList<int> tops;
    for (QWidget* child : editor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QScrollBar*>(child) == nullptr) tops.append(child->y());
    return tops;
}

}  // namespace

// A field can stay in m_fieldEditors with a null control, so code that walks the list has to test
// the pointer before using it. Here the empty tax amount and the seal are such entries, while the
// remarks get an editor.
TEST_F(Fields, WhatTheTypeShowsAndWhatStandsWithoutAControl) {
    auto& empty = Fill(Typed(101, {{"amountTax", ""}, {"companySeal", "有"}, {"remarks", "说明"}}), 2, true, 2);
    EXPECT_EQ(Keys(empty.m_fieldEditors), (QStringList{"amountTax(none)", "companySeal(none)", "remarks"}));
    EXPECT_EQ(Keys(empty.m_fieldLabels), QStringList{"remarks"}) << "no caption for the seal";
    EXPECT_EQ(empty.GetDlgItem<QLineEdit>(CDlgBillInputModifyEdit::ID_AMOUNT_TAX), nullptr);
    EXPECT_TRUE(empty.m_trueAmountEditors.isEmpty()) << "an attachment has no true amount";

    // The counterpart of the case above: the same type with a filled amount gets a real editor, so
    // the stored value decides whether amountTax is shown for this type.
    auto& amount = Fill(Typed(101, {{"amountTax", "12.50"}, {"companySeal", ""}, {"remarks", ""}}));
    EXPECT_EQ(Keys(amount.m_fieldEditors), (QStringList{"amountTax", "companySeal(none)", "remarks"}))
        << "shown though the dictionary hides it";
    EXPECT_EQ(amount.GetDlgItem<QLineEdit>(CDlgBillInputModifyEdit::ID_AMOUNT_TAX)->text(), "12.50");

    // Only three values are supplied, yet seven entries come back: the type decides which fields
    // exist, and a value the type hides, here the remarks, adds none.
    auto& vat = Fill(Typed(1, {{"invoiceCode", "3100"}, {"billingDate", "2024-05-06"}, {"remarks", "hidden"}}));
    EXPECT_EQ(Keys(vat.m_fieldEditors), (QStringList{"invoiceCode", "invoiceNumber", "billingDate", "totalAmount",
                                                     "amountTax", "checkCode", "companySeal(none)"}))
        << "no hidden remarks, nothing for the invoice type, the rows apart";
    // The cast gives null for any other kind of editor, and the assertion ends the test before the
    // pointer is used.
    auto* date = qobject_cast<CDateTimeCtrlEX*>(EditorOf(vat.m_fieldEditors, "billingDate"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetWindowText(), "2024-05-06");
    EXPECT_EQ(vat.GetSelectedTypeName(), TypeName(1));
}

TEST_F(Fields, DatesNumbersAndAWideCaptionThatPushesItsEditor) {
    struct DateCase {
        const char* stored;
        const char* shown;
    };
    // Blanks around the dashes are dropped, so "2024 - 05 - 06" shows as 2024-05-06. A missing
    // day, a zero month or text in another form leaves the control empty instead of showing a
    // guessed date.
    for (const DateCase& c : {DateCase{"2024 - 05 - 06", "2024-05-06"}, DateCase{"", ""}, DateCase{"2024-05", ""},
                              DateCase{"2024-00-06", ""}, DateCase{"2024年5月6日-x", ""}}) {
        SCOPED_TRACE(c.stored);
        auto& editor = Fill(Typed(25, {{"date", c.stored}}));
        EXPECT_EQ(qobject_cast<CDateTimeCtrlEX*>(EditorOf(editor.m_fieldEditors, "date"))->GetWindowText(), c.shown);
    }
    auto& editor = Fill(Typed(25, {{"amountTax", "1"}}));
    QLineEdit* amount = Edit(editor.m_fieldEditors, "amountTax");
    amount->setFocus();
    // Starting from "1", the letter is refused, "2", "." and "5" give "12.5", the second point is
    // refused and the last digit makes "12.51". Real key strokes are needed, because setText would
    // bypass a filter on typing.
    QTest::keyClicks(amount, "a2.5.1");
    EXPECT_EQ(amount->text(), "12.51") << "digits and one point";

    // A dictionary of its own puts a short and a very wide caption in one type, so the two editors
    // can be compared within a single layout.
    const QString wide = QStringLiteral("很长的字段名称");
    LoadDictionary({{25, {{"place", "地点"}, {"date", "日期"}, {"far", wide.toUtf8().constData()}}}});
    auto& pushed = Fill(Typed(25, {}));
    const QRect normal = EditorOf(pushed.m_fieldEditors, "place")->geometry();
    const QRect moved = EditorOf(pushed.m_fieldEditors, "far")->geometry();
    // The width the shares below are taken from is 380. The caption's share is int(0.15 * 380) =
    // 57, and what the text needs beyond that is the excess by which its editor must give way.
    const int w = 400 - 20;
    const int excess = QFontMetrics(pushed.font()).horizontalAdvance(wide + ":") - int(0.15 * w);
    ASSERT_GT(excess, 0);
    // With w = 380 the bound is 106 - 10 = 96. A font that made the excess larger would leave no
    // sensible editor width, and the geometry checks below would then not apply.
    ASSERT_LT(excess, int(0.28 * w) - 10) << "the editor keeps a width";
    // The left edge moves right by the excess while the right edge stays, so the editor becomes
    // narrower by just that amount and does not run over its neighbour.
    EXPECT_EQ(moved.left(), normal.left() + excess);
    EXPECT_EQ(moved.right(), normal.right()) << "the right edge stays";
}

// Type 40 yields 22 marks, one more than the number that is coloured, so both sides of the
// boundary are checked: ids 15000 to 15020 are red and 15021 keeps the ordinary colour.
TEST_F(Fields, TheFirstTwentyOneMandatoryMarksAreRed) {
    auto& editor = Fill(Typed(40, {}));
    QList<int> marks;
    // Marks share m_fieldLabels with the captions and are told apart by their empty key. Their
    // control id is read from the object name.
    for (const FieldControl& entry : editor.m_fieldLabels)
        if (entry.key.isEmpty()) marks.append(entry.control->objectName().toInt());
    ASSERT_EQ(marks.size(), 22);
    EXPECT_EQ(marks.first(), 15000);
    EXPECT_EQ(marks.last(), 15021);
    // The ordinary colour is taken from a fresh label, so the comparison does not depend on the
    // palette of the platform.
    const QColor normal = QLabel().palette().color(QPalette::WindowText);
    for (int id : {15000, 15020})
        EXPECT_EQ(editor.GetDlgItem<QLabel>(id)->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << id;
    EXPECT_EQ(editor.GetDlgItem<QLabel>(15021)->palette().color(QPalette::WindowText), normal);
    EXPECT_EQ(editor.GetDlgItem<QLabel>(15000)->text(), "*");
}

TEST_F(Fields, InAFormTheTrueAmountFollowsTheAmountAndStaysBelowIt) {
    InvoiceInfo invoice = Typed(25, {{"date", ""}, {"amountTax", "100"}});
    // It differs from the amount of 100 on purpose: showing "60" proves that filling the editor
    // does not copy the amount over a stored true amount.
    invoice.trueAmount = "60";
    auto& editor = Fill(invoice, 2, true, 2);
    ASSERT_EQ(editor.m_trueAmountEditors.size(), 1);
    QLineEdit* amount = editor.GetDlgItem<QLineEdit>(CDlgBillInputModifyEdit::ID_AMOUNT_TAX);
    QLineEdit* trueAmount = Edit(editor.m_trueAmountEditors, "trueAmount");
    EXPECT_EQ(trueAmount->text(), "60");
    // One slot is int(1.5 * 20 * scale) high, which is 30 at a scale of 1. The true amount takes
    // the next place after the amount, and as that one stands in the second column, the next place
    // is the first column one slot lower.
    EXPECT_EQ(trueAmount->y(), amount->y() + int(1.5 * 20 * g_AppUtility.GetScale())) << "the slot after the amount";
    EXPECT_LT(trueAmount->x(), amount->x()) << "the amount is in the second column, the true amount in the first";
    EXPECT_EQ(qobject_cast<QLabel*>(editor.m_trueAmountLabels[0].control)->text(), "实报金额:");

    // Typing into the amount carries over to the true amount and replaces the stored 60, so both
    // read 88.5 before the limit is tried.
    amount->clear();
    amount->setFocus();
    QTest::keyClicks(amount, "88.5");
    EXPECT_EQ(trueAmount->text(), "88.5");
    trueAmount->setFocus();
    // The cursor goes to the end without selecting, so the next key would append and make 88.59,
    // just above the amount of 88.5. The stroke is refused and the text stays as it was.
    trueAmount->end(false);
    QTest::keyClicks(trueAmount, "9");
    EXPECT_EQ(trueAmount->text(), "88.5") << "never above the amount";

    // The same invoice, with its true amount, is used again; only the last argument differs, so
    // that argument alone removes the editor.
    auto& purchase = Fill(invoice, 2, true, 1);
    EXPECT_TRUE(purchase.m_trueAmountEditors.isEmpty()) << "only in a form";
}

// Opening an editor as not editable does not lock everything. For type 21 ten listed fields are
// disabled, for type 1 all field controls are, while the true amount and the custom values stay
// open in both meanings of the user's work on them.
TEST_F(Fields, ReadOnlyTypesKeepTheirKeyFieldsUntilTheForcedEdit) {
    g_AppConfig.CustomFieldSetup.openMome = 1;
    auto& type21 = Fill(Typed(21, {}), 2, false, 1);
    QStringList disabled;
    // Entries without a control are skipped, so the list holds only real editors that are locked.
    // Its order is the order of the fields, which the comparison checks too.
    for (const FieldControl& entry : type21.m_fieldEditors)
        if (entry.control != nullptr && !entry.control->isEnabled()) disabled.append(entry.key);
    EXPECT_EQ(disabled, (QStringList{"invoiceCode", "invoiceNumber", "salesTaxNo", "checkCode", "purchaserName",
                                     "salesName", "amountTax", "administrativeDivisionName", "amountTaxCN",
                                     "billingDate"}));
    EXPECT_EQ(type21.m_fieldEditors.size(), 12);

    InvoiceInfo invoice = Typed(1, {});
    // The invoice carries a value for mome1 alone, yet mome2 gets an editor as well, so the custom
    // editors do not depend on the values present.
    invoice.mome = {{"mome1", "P-1"}};
    auto& vat = Fill(invoice, 2, false, 2);
    for (const FieldControl& entry : vat.m_fieldEditors) {
        if (entry.control == nullptr) continue;
        EXPECT_FALSE(entry.control->isEnabled()) << entry.key.toStdString();
    }
    EXPECT_TRUE(vat.m_trueAmountEditors[0].control->isEnabled());
    ASSERT_EQ(Keys(vat.m_customEditors), (QStringList{"mome1", "mome2"})) << "in ascending key order";
    EXPECT_TRUE(vat.m_customEditors[0].control->isEnabled());
    EXPECT_EQ(Edit(vat.m_customEditors, "mome1")->text(), "P-1");
    EXPECT_FALSE(vat.GetDlgItem<QComboBox>(CDlgBillInputModifyEdit::IDC_COMBO_TYPE)->isEnabled());
    // isHidden is asked rather than isVisible, because a child of a window that has not been shown
    // is never visible, even when nobody hid it.
    EXPECT_FALSE(vat.m_forceEditButton.isHidden());
}

TEST_F(Fields, TheForcedEditAsksAndThenOpensEveryFieldAndTheDialogsSave) {
    InvoiceInfo invoice = Typed(1, {{"invoiceCode", "3100"}});
    // With a code of 1 in every check the dialog opens locked: it is not editable and its save
    // button is disabled. The two assertions below make sure of this starting point.
    for (CheckItem& check : invoice.linkInfo) check.code = 1;
    auto dialog = Open(invoice);
    CDlgBillInputModifyEdit& editor = dialog->m_dlgEdit;
    ASSERT_EQ(dialog->m_bEditable, 0);
    ASSERT_FALSE(dialog->m_btnSaveAudit.isEnabled());
    QStringList questions;
    int answer = IDNO;
    // The hook answers in place of a real box, which would block the test. It holds references to
    // the local questions and answer, so changing answer changes the next reply, and the hook must
    // be removed before these locals go.
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        questions.append(box.text());
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        return answer;
    });
    // The address of the control is kept to detect a rebuild: after No the same object must still
    // be in the list. After Yes the editors are looked up again, since this pointer is good only
    // while nothing is rebuilt.
    QWidget* code = EditorOf(editor.m_fieldEditors, "invoiceCode");
    editor.m_forceEditButton.click();
    EXPECT_EQ(questions, QStringList{"强行修改发票存在风险，请谨慎操作！"});
    EXPECT_EQ(EditorOf(editor.m_fieldEditors, "invoiceCode"), code) << "No: nothing is rebuilt";
    EXPECT_FALSE(code->isEnabled());
    EXPECT_FALSE(dialog->m_btnSaveAudit.isEnabled());

    answer = IDYES;
    editor.m_forceEditButton.click();
    SetAppMessageBoxHook({});
    for (const FieldControl& entry : editor.m_fieldEditors) {
        if (entry.control == nullptr) continue;
        EXPECT_TRUE(entry.control->isEnabled()) << entry.key.toStdString();
    }
    // The value is still there in the opened field, so unlocking does not lose the contents of the
    // invoice.
    EXPECT_EQ(Edit(editor.m_fieldEditors, "invoiceCode")->text(), "3100");
    EXPECT_TRUE(editor.GetDlgItem<QComboBox>(CDlgBillInputModifyEdit::IDC_COMBO_TYPE)->isEnabled());
    EXPECT_TRUE(editor.m_forceEditButton.isHidden());
    EXPECT_TRUE(dialog->m_btnSaveAudit.isEnabled());
    // Yes reaches beyond the editor: the owning dialog becomes editable and is also set to verify
    // on saving.
    EXPECT_EQ(dialog->m_bEditable, 1);
    EXPECT_EQ(dialog->m_bVerifyOnSave, 1);
}

TEST_F(Fields, AnotherTypeShowsTheValuesLastCollectedAndItsOwnRowsOnlyForItsOwnType) {
    g_AppConfig.CustomFieldSetup.openMome = 1;
    auto& editor = Fill(Typed(1, {{"invoiceCode", "3100"}, {"amountTax", "50"}, {"invoiceLists", "commodityName:笔"}}));
    auto* combo = editor.GetDlgItem<QComboBox>(CDlgBillInputModifyEdit::IDC_COMBO_TYPE);
    Edit(editor.m_customEditors, "mome1")->setText("typed");
    // Adding a row collects the custom values and rows first and then rebuilds. In the rows text
    // "&&" separates rows and "&0_0&" separates fields, so the new row appears as
    // "commodityName:&0_0&amount:" with empty values.
    editor.OnBnClickedAddDetail();
    EXPECT_EQ(Edit(editor.m_customEditors, "mome1")->text(), "typed") << "a typed custom value survives the rebuild";
    EXPECT_EQ(editor.m_rowsText, "commodityName:笔&&commodityName:&0_0&amount:");
    Edit(editor.m_fieldEditors, "amountTax")->setText("77");  // typed after the last collection

    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is emitted by hand to run the editor's handler.
    const auto choose = [&](int type) {
        combo->setCurrentIndex(combo->findText(TypeName(type)));
        emit combo->activated(combo->currentIndex());
    };
    // The type change does not collect first: the 77 typed since the last collection is dropped
    // and the collected 50 is shown under the new type.
    choose(25);
    EXPECT_EQ(Edit(editor.m_fieldEditors, "amountTax")->text(), "50") << "the value last collected";
    choose(30);
    EXPECT_TRUE(editor.m_rowsText.isEmpty()) << "not the invoice's own type";
    EXPECT_TRUE(editor.m_detailRowEditors.isEmpty());
    // Returning to the invoice's own type reads the rows from the invoice again, so the one stored
    // row comes back and the empty row added above does not.
    choose(1);
    EXPECT_EQ(editor.m_rowsText, "commodityName:笔") << "its own rows as stored";
    ASSERT_EQ(editor.m_detailRowEditors.size(), 1);

    // A type outside the configuration selects nothing, not the previous
    // invoice's type, and shows no field.
    InvoiceInfo unknown = Typed(25, {});
    unknown.invoiceType = 77;
    editor.SetInvoice(unknown, 2, true, 1);
    EXPECT_TRUE(editor.GetSelectedTypeName().isEmpty());
    EXPECT_TRUE(editor.m_fieldEditors.isEmpty());
    EXPECT_TRUE(editor.m_detailRowEditors.isEmpty());
    // A new editor is checked too, because a QComboBox selects its first item when it is filled,
    // and that would look like a chosen type.
    auto& fresh = Fill(unknown);
    EXPECT_TRUE(fresh.GetSelectedTypeName().isEmpty()) << "nothing selected by filling the combo";
}

TEST_F(Fields, KeysReachTheDetailDialogOncePerStroke) {
    auto dialog = Open(Typed(25, {{"place", "上海"}}));
    QList<std::pair<quintptr, qintptr>> posts;
    // Records the shortcut messages and swallows every posted message sent to the dialog. If they
    // went on, an early case such as Esc could change the dialog under the later ones.
    struct Watch : QObject {
        QList<std::pair<quintptr, qintptr>>* posts;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == CPostedMessageEvent::EventType()) {
                auto* message = static_cast<CPostedMessageEvent*>(event);
                if (message->message() == CDlgBillInputModifyEdit::WM_FORM_SHORTCUT)
                    posts->append({message->wParam(), message->lParam()});
                return true;  // counted, not acted on
            }
            return false;
        }
    } watch;
    watch.posts = &posts;
    dialog->installEventFilter(&watch);
    dialog->show();
    // Focus is given only in an active window, and the strokes below have to arrive at a focused
    // field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QLineEdit* place = Edit(dialog->m_dlgEdit.m_fieldEditors, "place");
    place->setFocus();
    QTRY_VERIFY(place->hasFocus());
    // Builds the event directly so that its auto-repeat flag can be set, which a held key needs.
    // sendEvent delivers at once, so an event on the stack is sufficient.
    const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool repeat) {
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        QApplication::sendEvent(place, &event);
    };
    struct Case {
        const char* name;
        std::function<void()> strokes;
        QList<std::pair<quintptr, qintptr>> expected;
    };
    // Each case lists the messages one stroke may cause. Page Down is one press, three repeated
    // release and press pairs and a final release, yet one message is expected. Esc sends no
    // release, so its message has to come from the press. The first number is 17 with Ctrl held
    // and 0 without.
    const QList<Case> cases = {
        {"Page Down held",
         [&] {
             send(QEvent::KeyPress, Qt::Key_PageDown, {}, false);
             for (int i = 0; i < 3; ++i) {
                 send(QEvent::KeyRelease, Qt::Key_PageDown, {}, true);
                 send(QEvent::KeyPress, Qt::Key_PageDown, {}, true);
             }
             send(QEvent::KeyRelease, Qt::Key_PageDown, {}, false);
         },
         {{0, 34}}},
        {"Page Up", [&] { QTest::keyClick(place, Qt::Key_PageUp); }, {{0, 33}}},
        {"Esc on the press", [&] { send(QEvent::KeyPress, Qt::Key_Escape, {}, false); }, {{0, 27}}},
        {"Ctrl+S", [&] { QTest::keyClick(place, Qt::Key_S, Qt::ControlModifier); }, {{17, 'S'}}},
        {"Ctrl+Enter", [&] { QTest::keyClick(place, Qt::Key_Return, Qt::ControlModifier); }, {{17, 13}}},
        {"Delete, Enter and letters", [&] { QTest::keyClick(place, Qt::Key_Delete); QTest::keyClick(place, Qt::Key_Return);
                                            QTest::keyClick(place, Qt::Key_X); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posts.clear();
        c.strokes();
        // The editor posts its messages instead of sending them, so they must be delivered here
        // before the comparison, or each list would still be empty.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(posts, c.expected);
    }
    EXPECT_EQ(place->text(), "上海x") << "Delete went no further; the letter was typed";
    EXPECT_TRUE(dialog->isVisible()) << "Esc and Enter never reached the dialog";
}

TEST_F(Fields, TheViewScrollsByTheStepsOfEachInput) {
    auto& editor = Fill(Typed(40, {}));
    auto* bar = editor.findChild<QScrollBar*>();
    ASSERT_FALSE(bar->isHidden()) << "22 fields do not fit";
    m_window->show();
    const QList<int> start = Positions(editor);
    // Compares every child with its starting place, so a control that stays behind or moves by
    // another step fails the check. Negative values mean that the content went up.
    const auto movedBy = [&](int expected) {
        const QList<int> now = Positions(editor);
        for (int i = 0; i < now.size(); ++i)
            if (now[i] - start[i] != expected) return false;
        return true;
    };
    const QPoint inside(200, 150);
    // An angle of -120 is one notch towards the user. The totals then add up: 10 for the notch, 1
    // for the arrow and 5 for the page area give -16.
    QWheelEvent down(inside, editor.mapToGlobal(inside), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&editor, &down);
    EXPECT_TRUE(movedBy(-10)) << "a wheel notch";
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(movedBy(-11)) << "an arrow";
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_TRUE(movedBy(-16)) << "a page area";
    // The same three inputs in the other direction take back 5, 1 and 10, so the content must end
    // exactly where it began.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QWheelEvent up(inside, editor.mapToGlobal(inside), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&editor, &up);
    EXPECT_TRUE(movedBy(0));

    // With content that fits, the bar is hidden and the same wheel event must leave each control
    // in place.
    auto& small = Fill(Typed(25, {}));
    ASSERT_TRUE(Present(small.findChild<QScrollBar*>(), "the scroll bar")->isHidden());
    const QList<int> before = Positions(small);
    QApplication::sendEvent(&small, &down);
    EXPECT_EQ(Positions(small), before) << "nothing to scroll";
}
