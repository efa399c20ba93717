// Manual entry: the form built from the chosen type's fields, the checks of
// the typed values, key fields handed to a capture worker, typed values stored
// at once as a JSON text, and both owners of the dialog (the purchase view and
// a form's invoice list).
#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <CDateTimeCtrlEX.h>
#include <CDlgBillInputManualInput.h>
#include <CGdipButton.h>
#include <ManualInputFormOpener.h>
#include <WhileOpen.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace {

// Key fields sent by the view's worker go to the first route, typed values of the purchase view to
// the second, and typed values of a form to the third. The tests also check that the routes not
// meant stay unused.
constexpr char kVerifyRoute[] = "/invoicepur/verInvoicePur";
constexpr char kTypedRoute[] = "/invoicepur/otherInvoicePur";
constexpr char kFormTypedRoute[] = "/invoicereim/otherInvoiceReimb";

QString U(const char* text) { return QString::fromUtf8(text); }

// For the taxi type a non-zero imperSort gives the field a star and makes it mandatory. isShow 0
// keeps a field off the form. The types verified by key fields get their stars although imperSort
// is 0 here.
FieldItem Field(const char* key, const char* caption, int imperSort = 0, int isShow = 1) {
    FieldItem field;
    field.field = QString::fromLatin1(key);
    field.fieldCn = U(caption);
    field.imperSort = imperSort;
    field.isShow = isShow;
    return field;
}

InvoiceTypeFields Type(int index, const char* name, const QList<FieldItem>& fields) {
    return {U(name), index, fields};
}

// Field lists as the configuration may hold them: the type shown as a field,
// the total with tax shown where it gets no input, a typed-value type whose
// last field is hidden, and a type with more inputs and stars than the ids
// that report changes or are drawn red.
QList<InvoiceTypeFields> FixtureTypes() {
    const FieldItem code = Field("invoiceCode", "发票代码"), number = Field("invoiceNumber", "发票号码"),
                    date = Field("billingDate", "开票日期"), shownType = Field("invoiceType", "发票类型");
    QList<FieldItem> many;
    // Inputs are numbered from 12020 and stars from 13000. With 52 fields they reach 12071 and
    // 13051, past the limits 12069 and 13020 that the range test looks at.
    for (int i = 1; i <= 52; ++i) {
        const QByteArray key = "field" + QByteArray::number(i), caption = "字段" + QByteArray::number(i);
        many.append(Field(key.constData(), caption.constData(), 1));
    }
    return {
        Type(1, "增值税专用发票",
             {code, number, date, Field("totalAmount", "合计金额"), Field("amountTax", "价税合计"),
              Field("checkCode", "校验码"), shownType}),
        Type(4, "增值税普通发票", {shownType, code, number, date, Field("checkCode", "校验码"), Field("amountTax", "价税合计")}),
        Type(8, "航空运输电子客票行程单",
             {code, Field("invoiceNumber", "电子客票号码"), Field("billingDate", "填开日期"), Field("amountTax", "合计")}),
        Type(9, "区块链电子发票", {code, number, date, Field("totalAmount", "金额")}),
        Type(15, "二手车销售统一发票", {code, number, date, Field("amountTax", "车价合计")}),
        Type(25, "出租车票",
             {shownType, Field("invoiceCode", "发票代码", 1), Field("invoiceNumber", "发票号码", 2),
              Field("billingDate", "开票日期"), Field("totalAmount", "票面金额", 3), Field("remarks", "备注"),
              Field("mileage", "里程", 4, 0)}),
        Type(99, "多字段票", many),
        Type(101, "附件", {Field("remarks", "备注")}),
    };
}

using Values = QList<std::pair<const char*, const char*>>;

// A form's invoice list as the dialog sees it.
class TestFormOpener : public QWidget, public ManualInputFormOpener {
public:
    // Comes back as "bid" in the request that stores a form's typed values.
    int FormId() const override { return 3001; }
    void AddRunningInput() override { ++runningInputs; }
    void StartPollTimer(int id, int milliseconds) override { timers.append({id, milliseconds}); }
    // Only records the batch. No worker runs, so the batch can be examined and no verification
    // request goes out.
    void StartKeyFieldWorker(const ImageBatch& batch) override { batches.append(batch); }

    int runningInputs = 0;
    QList<std::pair<int, int>> timers;
    QList<ImageBatch> batches;
};

class ManualInputTest : public EntryViewTest {
protected:
    void SetUp() override {
        EntryViewTest::SetUp();
        OpenView();
        // Stopped after opening, so a poll timer found running later was started by the dialog
        // under test.
        view->KillPollTimer(CViewBillInputPurchase::kTimerPoll);
        g_AppConfig.InvoiceFields = FixtureTypes();
        // Answers each message box with IDOK and keeps its text and icon. Without the hook a
        // refused value would open a modal box and block the test.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            icons.append(box.icon());
            return IDOK;
        });
    }
    void TearDown() override {
        if (view) {
            // The workers report to the view, so they must have ended before the base class takes
            // it down.
            EXPECT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
        }
        // The hook captures this fixture and must not outlive it.
        SetAppMessageBoxHook({});
        EntryViewTest::TearDown();
    }

    // A dialog of the purchase view, as the view opens it.
    void ForView(CDlgBillInputManualInput& dialog, int orgId = 0) {
        // The mode says what kind of owner m_pParentView is: the purchase view here, a
        // ManualInputFormOpener with kModeForm. Both have to be set before the dialog runs.
        dialog.m_nMode = CDlgBillInputManualInput::kModePurchase;
        dialog.m_pParentView = view.get();
        dialog.m_nOrgId = orgId;
    }
    // The type chosen in the box, as the user chooses it.
    static void Choose(CDlgBillInputManualInput& dialog, const char* name) {
        // Controls carry their numeric id as object name, so they are found by its decimal text.
        auto* box = dialog.findChild<QComboBox*>(QString::number(CDlgBillInputManualInput::IDC_COMBO_TYPE));
        const int index = box->findText(U(name));
        // Ends only this helper, not the calling test, which goes on with the type chosen before.
        ASSERT_GE(index, 0) << name;
        box->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand.
        emit box->activated(index);
    }
    // The input beside the caption; null when the form has none.
    static QWidget* Input(const CDlgBillInputManualInput& dialog, const char* caption) {
        // Labels and inputs are parallel lists: the label at i names the input at i. Label texts
        // end in a colon that the captions passed in do not have.
        for (qsizetype i = 0; i < dialog.m_vecLabel.size(); ++i)
            if (static_cast<QLabel*>(dialog.m_vecLabel[i])->text() == U(caption) + ':') return dialog.m_vecInputCtrl[i];
        return nullptr;
    }
    static QStringList Captions(const CDlgBillInputManualInput& dialog) {
        QStringList captions;
        for (QWidget* label : dialog.m_vecLabel) captions.append(static_cast<QLabel*>(label)->text());
        return captions;
    }
    // Types each value into the input of its caption; a date picker takes
    // the date.
    static void Fill(const CDlgBillInputManualInput& dialog, const Values& values) {
        for (const auto& [caption, text] : values) {
            QWidget* input = Input(dialog, caption);
            ASSERT_NE(input, nullptr) << caption;
            if (auto* picker = qobject_cast<CDateTimeCtrlEX*>(input))
                picker->setDate(QDate::fromString(U(text), "yyyy-MM-dd"));
            else
                QTest::keyClicks(input, U(text));
        }
    }
    static CGdipButton* Button(const CDlgBillInputManualInput& dialog, int id) {
        return dialog.findChild<CGdipButton*>(QString::number(id));
    }
    static void Confirm(const CDlgBillInputManualInput& dialog) {
        QTest::mouseClick(Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK), Qt::LeftButton);
    }
    static QString EditText(const CDlgBillInputManualInput& dialog, const char* caption) {
        // The cast is unchecked: the caption must belong to a line edit on the current form, not
        // to a date picker or a field without an input.
        return static_cast<QLineEdit*>(Input(dialog, caption))->text();
    }
    static int SentCount() {
        return int(RequestsTo(kVerifyRoute).size() + RequestsTo(kTypedRoute).size() + RequestsTo(kFormTypedRoute).size());
    }

    QStringList boxes;
    QList<QMessageBox::Icon> icons;
};

}  // namespace

TEST_F(ManualInputTest, ChecksRefuseTheFirstWrongValueWithItsMessageAndSendNothing) {
    struct Case {
        const char* type;
        Values values;
        const char* message;
    };
    // The order of the checks shows in cases with several gaps. With only the code typed, number
    // and check code are both missing, and the number is reported. For the taxi type the missing
    // starred number is reported by the general message about starred fields, before any length is
    // looked at.
    const Case cases[] = {
        {"增值税普通发票", {{"发票代码", "044031900111"}, {"发票号码", "12345678"}, {"校验码", "12345"}}, "校验码为6-20位数字！"},
        {"增值税普通发票", {{"发票代码", "04403190011"}, {"发票号码", "12345678"}, {"校验码", "123456"}},
         "发票代码为10或12位数字组成！"},
        {"增值税普通发票", {{"发票号码", "12345678"}, {"校验码", "123456"}}, "发票代码不能为空！"},
        {"增值税普通发票", {{"发票代码", "044031900111"}}, "发票号码不能为空！"},
        {"增值税普通发票", {{"发票代码", "044031900111"}, {"发票号码", "1234567"}}, "发票号码为8位数字组成！"},
        {"增值税专用发票", {{"发票代码", "3100232130"}, {"发票号码", "04571311"}}, "金额不能为空！"},
        {"区块链电子发票", {{"发票号码", "1234567890123456789"}, {"金额", "1"}}, "发票号码为20-22位数字组成！"},
        {"二手车销售统一发票", {{"发票代码", "3100232130"}, {"发票号码", "04571311"}}, "金额不能为空！"},
        {"航空运输电子客票行程单", {{"发票代码", "3100232130"}, {"电子客票号码", "04571311"}}, "开票日期不能为空！"},
        {"航空运输电子客票行程单", {{"发票代码", "3100232130"}, {"电子客票号码", "04571311"}, {"填开日期", "2020/05/06"}},
         "开票日期为'年-月-日'结构！"},
        {"出租车票", {{"发票代码", "1234567890"}, {"票面金额", "9"}}, "带 * 为必填项, 请确保必填项填写完整! "},
        {"出租车票", {{"发票代码", "12345"}, {"发票号码", "12345678"}, {"票面金额", "9"}}, "发票代码为10或12位数字组成！"},
        {"出租车票", {{"发票代码", "1234567890"}, {"发票号码", "1234567"}, {"票面金额", "9"}}, "发票号码为8位数字组成！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.message);
        boxes.clear();
        icons.clear();
        // A new dialog for each case, so neither a type nor a value is carried over from the one
        // before.
        CDlgBillInputManualInput dialog;
        ForView(dialog);
        WhileOpen(dialog, [&] {
            Choose(dialog, c.type);
            Fill(dialog, c.values);
            Confirm(dialog);
            EXPECT_EQ(boxes, QStringList{U(c.message)});
            EXPECT_EQ(icons, QList{QMessageBox::Critical});
            // A refusal must not empty the form, or the user would have to type everything again.
            EXPECT_EQ(EditText(dialog, c.values.first().first), U(c.values.first().second)) << "kept";
        });
    }
    // Counted once after all cases, over the three routes together.
    EXPECT_EQ(SentCount(), 0);
}

// The worker is held at the service, so what the dialog left behind is seen
// before the worker ends.
TEST_F(ManualInputTest, VerifiedKeyFieldsGoToAWorkerAndTheFormEmptiesForTheNext) {
    // With a single company the button leads straight to the dialog instead of asking for one, and
    // orgId in the request has to be this company's.
    g_AppConfig.Companies = {g_AppConfig.Companies.first()};
    // Moved off the first entry, so the reset to index 0 and the reload without filters can be
    // seen afterwards.
    for (int id : {CViewBillInputPurchase::IDC_COMBO_EXAMINE_STATE, CViewBillInputPurchase::IDC_COMBO_INPUT_WAY})
        view->GetDlgItem<QComboBox>(id)->setCurrentIndex(1);
    const qsizetype logged = Log().size();
    DevService::Instance().InjectHold(kVerifyRoute, 1500);
    // Queued before the click because the click does not return while the modal dialog is open.
    // The steps run inside the dialog's own event loop.
    QTimer::singleShot(0, [this] {
        auto* dialog = qobject_cast<CDlgBillInputManualInput*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), U("手动录入"));
        Choose(*dialog, "增值税普通发票");
        Fill(*dialog, {{"发票代码", "044031900111"}, {"发票号码", "12345678"}, {"开票日期", "2020-05-06"},
                       {"校验码", "12345678901234567890"}});
        EXPECT_TRUE(Button(*dialog, CDlgBillInputManualInput::IDC_BTN_CLEAR)->isEnabled());
        Confirm(*dialog);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        // Emptied at once, although the service is still holding the worker's request.
        EXPECT_EQ(EditText(*dialog, "发票代码"), "");
        EXPECT_EQ(EditText(*dialog, "校验码"), "");
        EXPECT_FALSE(Button(*dialog, CDlgBillInputManualInput::IDC_BTN_OK)->isEnabled());
        EXPECT_FALSE(Button(*dialog, CDlgBillInputManualInput::IDC_BTN_CLEAR)->isEnabled());
        EXPECT_TRUE(dialog->isVisible()) << "open for the next invoice";
        // The input counts as running and the view polls every 3000 ms while the worker has not
        // ended.
        EXPECT_EQ(view->m_nRunningInputs, 1);
        EXPECT_EQ(view->TimerInterval(CViewBillInputPurchase::kTimerPoll), 3000);
        // Closes the dialog, which lets the click below return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(view->GetDlgItem<CGdipButton>(CViewBillInputPurchase::IDC_BTN_MANUAL), Qt::LeftButton);
    EXPECT_EQ(view->m_nInputKind, 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Esc ends the dialog";
    for (int id : {CViewBillInputPurchase::IDC_COMBO_EXAMINE_STATE, CViewBillInputPurchase::IDC_COMBO_INPUT_WAY})
        EXPECT_EQ(view->GetDlgItem<QComboBox>(id)->currentIndex(), 0) << id;
    // Rewritten by each page load in the new part of the log, so the last load decides: it must
    // ask for page 1 with an empty examineState.
    bool reloaded = false;
    const QJsonArray log = Log();
    for (qsizetype i = logged; i < log.size(); ++i)
        if (log[i]["route"].toString() == "/invoicepur/getPur")
            reloaded = RequestField(log[i].toObject(), "page") == "1" && RequestField(log[i].toObject(), "examineState") == "";
    EXPECT_TRUE(reloaded) << "page 1 without filters";

    // The request is held for a while, so its fields are read only when the worker has ended.
    ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
    const QList<QJsonObject> sent = RequestsTo(kVerifyRoute);
    ASSERT_EQ(sent.size(), 1);
    // collectionType 4 stands for manual entry. The check code goes out with all its 20 digits,
    // the longest length allowed.
    const std::pair<const char*, QString> fields[] = {
        {"invId", "0"},          {"invoiceType", "4"},         {"collectionType", "4"},
        {"invoiceCode", "044031900111"}, {"invoiceNumber", "12345678"}, {"billingDate", "2020-05-06"},
        {"checkCode", "12345678901234567890"}, {"orgId", QString::number(g_AppConfig.Companies.first().orgId)},
    };
    for (const auto& [key, value] : fields) EXPECT_EQ(RequestField(sent[0], key), value) << key;
    // The document's shared batch must not keep the typed invoice, or a later capture could send
    // it again.
    EXPECT_TRUE(document->m_batchCapture.typedInvoices.isEmpty());
    EXPECT_TRUE(RequestsTo(kTypedRoute).isEmpty());
}

TEST_F(ManualInputTest, TypesWithoutACodeOrWithTheTotalWithTaxSendWhatTheirInputsHold) {
    struct Case {
        const char* type;
        Values values;
        QList<std::pair<const char*, const char*>> sent;
    };
    // Type 9 is sent with an empty code. For type 15 the input of the field amountTax, 50000.00,
    // is sent as totalAmount. Type 8 has no input for its total, so that goes out empty, and its
    // date comes from a plain edit.
    const Case cases[] = {
        {"区块链电子发票",
         {{"发票号码", "123456789012345678901"}, {"开票日期", "2021-01-31"}, {"金额", "88.00"}},
         {{"invoiceType", "9"}, {"invoiceCode", ""}, {"invoiceNumber", "123456789012345678901"}, {"totalAmount", "88.00"}}},
        {"二手车销售统一发票",
         {{"发票代码", "3100232130"}, {"发票号码", "04571311"}, {"车价合计", "50000.00"}},
         {{"invoiceType", "15"}, {"invoiceCode", "3100232130"}, {"totalAmount", "50000.00"}}},
        {"航空运输电子客票行程单",
         {{"发票代码", "3100232130"}, {"电子客票号码", "04571311"}, {"填开日期", "2020-05-06"}},
         {{"invoiceType", "8"}, {"billingDate", "2020-05-06"}, {"totalAmount", ""}, {"checkCode", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The log grows over the cases, so each one must add exactly one request to the count
        // taken here.
        const qsizetype before = RequestsTo(kVerifyRoute).size();
        CDlgBillInputManualInput dialog;
        ForView(dialog);
        WhileOpen(dialog, [&] {
            Choose(dialog, c.type);
            Fill(dialog, c.values);
            Confirm(dialog);
        });
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        // Waited for inside the loop, so the request of this case cannot be counted in the next
        // one.
        ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
        const QList<QJsonObject> sent = RequestsTo(kVerifyRoute);
        ASSERT_EQ(sent.size(), before + 1);
        for (const auto& [key, value] : c.sent) EXPECT_EQ(RequestField(sent.last(), key), U(value)) << key;
    }
}

TEST_F(ManualInputTest, TheFormShowsOneInputPerShownFieldWithTheStarsOfTheType) {
    struct Case {
        const char* type;
        QStringList captions;
        QStringList starred;
        QStringList datePickers;
    };
    // The field invoiceType gets no input, nor does amountTax for types 1, 4 and 8, while type 15
    // shows it. The taxi's hidden mileage is missing too. Type 1 shows its check code without a
    // star.
    const Case cases[] = {
        {"增值税专用发票",
         {"发票代码:", "发票号码:", "开票日期:", "合计金额:", "校验码:"},
         {"发票代码:", "发票号码:", "开票日期:", "合计金额:"},
         {"开票日期:"}},
        {"增值税普通发票", {"发票代码:", "发票号码:", "开票日期:", "校验码:"}, {"发票代码:", "发票号码:", "开票日期:", "校验码:"}, {"开票日期:"}},
        {"二手车销售统一发票",
         {"发票代码:", "发票号码:", "开票日期:", "车价合计:"},
         {"发票代码:", "发票号码:", "开票日期:", "车价合计:"},
         {"开票日期:"}},
        {"出租车票", {"发票代码:", "发票号码:", "开票日期:", "票面金额:", "备注:"}, {"发票代码:", "发票号码:", "票面金额:"}, {"开票日期:"}},
        {"航空运输电子客票行程单", {"发票代码:", "电子客票号码:", "填开日期:"}, {"发票代码:", "电子客票号码:", "填开日期:"}, {}},
    };
    // One dialog serves all types, so each change of type must also remove the controls of the one
    // before.
    CDlgBillInputManualInput dialog;
    ForView(dialog);
    WhileOpen(dialog, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            Choose(dialog, c.type);
            EXPECT_EQ(Captions(dialog), c.captions);
            QStringList starred, pickers;
            for (qsizetype i = 0; i < dialog.m_vecLabel.size(); ++i) {
                const QString caption = static_cast<QLabel*>(dialog.m_vecLabel[i])->text();
                for (QWidget* star : dialog.m_vecStar)
                    if (star->geometry().top() == dialog.m_vecLabel[i]->geometry().top()) starred.append(caption);
                if (qobject_cast<CDateTimeCtrlEX*>(dialog.m_vecInputCtrl[i]) != nullptr) pickers.append(caption);
                // The ids start again at 12020 after each change of type, without gaps for fields
                // that get no input.
                EXPECT_EQ(dialog.m_vecCtrlId[i], QString::number(12020 + i));
            }
            EXPECT_EQ(starred, c.starred);
            EXPECT_EQ(pickers, c.datePickers);
            EXPECT_FALSE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK)->isEnabled());
        }
        // A date picker holds a date: it never enables the buttons.
        Choose(dialog, "出租车票");
        static_cast<CDateTimeCtrlEX*>(Input(dialog, "开票日期"))->setDate(QDate(2020, 1, 2));
        EXPECT_FALSE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK)->isEnabled());
        // Values typed for one type go with its inputs when the type changes.
        Fill(dialog, {{"发票代码", "1234567890"}});
        EXPECT_TRUE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK)->isEnabled());
        Choose(dialog, "增值税普通发票");
        EXPECT_EQ(EditText(dialog, "发票代码"), "");
        EXPECT_FALSE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK)->isEnabled());
        // The attachment type can be sent without typing.
        Choose(dialog, "附件");
        EXPECT_TRUE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK)->isEnabled());
        EXPECT_TRUE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_CLEAR)->isEnabled());
        // "清 空" empties every input.
        Choose(dialog, "增值税普通发票");
        Fill(dialog, {{"发票代码", "1234567890"}, {"校验码", "123456"}});
        QTest::mouseClick(Button(dialog, CDlgBillInputManualInput::IDC_BTN_CLEAR), Qt::LeftButton);
        EXPECT_EQ(EditText(dialog, "发票代码") + EditText(dialog, "校验码"), "");
        EXPECT_FALSE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_CLEAR)->isEnabled());
    });
}

// Only stars up to 13020 are drawn red, and only inputs up to 12069 report
// their changes.
TEST_F(ManualInputTest, StarsAndInputsBeyondTheirIdRangesKeepTheDefaults) {
    // Counts pixels that are clearly red. The limits leave room for the softened edges of the
    // drawn character.
    const auto redPixels = [](QWidget* star) {
        const QImage image = star->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90) ++red;
            }
        return red;
    };
    CDlgBillInputManualInput dialog;
    ForView(dialog);
    WhileOpen(dialog, [&] {
        Choose(dialog, "多字段票");
        // All 52 fields have imperSort 1, so each gets a star and the index gives its id: 20 is
        // 13020, the last red one, and 21 is 13021.
        ASSERT_EQ(dialog.m_vecStar.size(), 52);
        EXPECT_EQ(dialog.m_vecStar[20]->objectName(), "13020");
        EXPECT_GT(redPixels(dialog.m_vecStar[20]), 0);
        EXPECT_EQ(dialog.m_vecStar[21]->objectName(), "13021");
        EXPECT_EQ(redPixels(dialog.m_vecStar[21]), 0);

        // The input beyond the range is tried first. Once 12069 has enabled the button, a change
        // there could no longer be told from one that is not reported.
        auto* beyond = dialog.findChild<QLineEdit*>("12070");
        ASSERT_NE(beyond, nullptr);
        QTest::keyClicks(beyond, "1");
        EXPECT_FALSE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK)->isEnabled());
        QTest::keyClicks(dialog.findChild<QLineEdit*>("12069"), "1");
        EXPECT_TRUE(Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK)->isEnabled());
    });
}

TEST_F(ManualInputTest, TypedValuesAreStoredAsAJsonTextAndARefusalKeepsThem) {
    // The remark holds quotes and a backslash. Unescaped they would break the JSON text, so the
    // request must carry them as \"hi\" and \\.
    const Values taxi = {{"发票代码", "1234567890"}, {"发票号码", "12345678"}, {"开票日期", "2020-05-06"},
                         {"票面金额", "12.50"},      {"备注", "say \"hi\" \\ ok"}};
    CDlgBillInputManualInput dialog;
    ForView(dialog, 7);
    WhileOpen(dialog, [&] {
        Choose(dialog, "出租车票");
        Fill(dialog, taxi);
        // Unlike key fields, typed values are stored before Confirm returns, so the outcome is
        // checked without waiting for a worker.
        Confirm(dialog);
        EXPECT_TRUE(boxes.isEmpty()) << "the stand-in read the text as JSON: " << boxes.join('|').toStdString();
        EXPECT_EQ(EditText(dialog, "备注"), "");
        EXPECT_TRUE(view->IsTimerActive(CViewBillInputPurchase::kTimerPoll));
        EXPECT_EQ(view->TimerInterval(CViewBillInputPurchase::kTimerPoll), 3000);

        // A refusal shows the service's message and keeps the invoice.
        const qsizetype pageLoads = RequestsTo("/invoicepur/getPur").size();
        DevService::Instance().InjectFault(kTypedRoute, "code", 20001, U("发票已存在"));
        Fill(dialog, taxi);
        Confirm(dialog);
        EXPECT_EQ(boxes, QStringList{U("发票已存在")});
        EXPECT_EQ(icons, QList{QMessageBox::Critical});
        EXPECT_EQ(EditText(dialog, "备注"), U("say \"hi\" \\ ok"));
        EXPECT_EQ(RequestsTo("/invoicepur/getPur").size(), pageLoads) << "no reload";
    });
    const QList<QJsonObject> sent = RequestsTo(kTypedRoute);
    // The refused attempt reached the service as well, so there are two requests; the fields are
    // read from the first.
    ASSERT_EQ(sent.size(), 2);
    // The type has no field amountTax; the 12.50 typed as totalAmount is sent under that name as
    // well as inside "val". orgId is the 7 given to ForView.
    const std::pair<const char*, const char*> fields[] = {
        {"invId", "0"}, {"invoiceType", "25"}, {"collectionType", "4"}, {"billingDate", "2020-05-06"},
        {"amountTax", "12.50"}, {"orgId", "7"}, {"uid", "1001"},
    };
    for (const auto& [key, value] : fields) EXPECT_EQ(RequestField(sent[0], key), value) << key;
    // Pairs in list order, the shown type and the hidden last field left out.
    EXPECT_EQ(RequestField(sent[0], "val"),
              R"({"invoiceType":"25","invoiceCode":"1234567890","invoiceNumber":"12345678","billingDate":"2020-05-06",)"
              R"("totalAmount":"12.50","remarks":"say \"hi\" \\ ok"})");
    EXPECT_TRUE(RequestsTo(kVerifyRoute).isEmpty());
}

TEST_F(ManualInputTest, AFormsInvoiceListGetsTheKeyFieldsAndTheTypedValuesGoToItsForm) {
    TestFormOpener opener;
    CDlgBillInputManualInput dialog;
    dialog.m_nMode = CDlgBillInputManualInput::kModeForm;
    dialog.m_pParentView = &opener;
    WhileOpen(dialog, [&] {
        Choose(dialog, "增值税普通发票");
        Fill(dialog, {{"发票代码", "044031900111"}, {"发票号码", "12345678"}, {"开票日期", "2020-05-06"},
                      {"校验码", "123456"}});
        Confirm(dialog);
        // The same dialog goes on with another type. The first invoice went to the opener as a
        // batch, while this one is stored by the dialog itself.
        Choose(dialog, "出租车票");
        Fill(dialog, {{"发票代码", "1234567890"}, {"发票号码", "12345678"}, {"票面金额", "30.00"}});
        Confirm(dialog);
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    ASSERT_EQ(opener.batches.size(), 1);
    const ImageBatch& batch = opener.batches.first();
    EXPECT_EQ(batch.collectionType, 4);
    EXPECT_EQ(batch.invoiceType, 4);
    EXPECT_EQ(batch.targetView.data(), &opener);
    ASSERT_EQ(batch.typedInvoices.size(), 1);
    EXPECT_EQ(batch.typedInvoices.first().invoiceCode, "044031900111");
    EXPECT_EQ(batch.typedInvoices.first().checkCode, "123456");
    // Only the invoice given to a worker counts as running; the stored one adds nothing.
    EXPECT_EQ(opener.runningInputs, 1);
    EXPECT_TRUE(document->m_batchCapture.typedInvoices.isEmpty());
    EXPECT_TRUE(RequestsTo(kVerifyRoute).isEmpty()) << "the form's worker sends them";

    const QList<QJsonObject> sent = RequestsTo(kFormTypedRoute);
    ASSERT_EQ(sent.size(), 1);
    // The form's id goes along as "bid", and the one typed total fills both amountTax and
    // trueAmount.
    const std::pair<const char*, const char*> fields[] = {
        {"bid", "3001"},          {"invId", "0"},      {"invoiceType", "25"}, {"collectionType", "4"},
        {"amountTax", "30.00"},   {"trueAmount", "30.00"}, {"cause", ""},
    };
    for (const auto& [key, value] : fields) EXPECT_EQ(RequestField(sent[0], key), value) << key;
    // Each of the two confirmations starts timer 1, with 2000 ms where the purchase view uses
    // 3000.
    EXPECT_EQ(opener.timers, (QList<std::pair<int, int>>{{1, 2000}, {1, 2000}}));
    EXPECT_TRUE(RequestsTo(kTypedRoute).isEmpty());
}

TEST_F(ManualInputTest, TheCompanyMenuOpensTheDialogForAWaitingManualEntry) {
    view->m_vecMenuOrgs = g_AppConfig.Companies;
    // The command below picks the first entry of this list, so it must not be empty.
    ASSERT_FALSE(view->m_vecMenuOrgs.isEmpty());
    // The kind a click on the manual button sets; here it waits for the choice of a company.
    view->m_nInputKind = 3;
    QString title;
    QTimer::singleShot(0, [&title] {
        // Without a dialog the title stays empty and the comparison below fails, instead of a null
        // pointer being used.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            title = dialog->windowTitle();
            // Presses the exit button by its id. OnCommand returns only after the dialog has
            // closed.
            QTest::mouseClick(dialog->findChild<CGdipButton*>("1166"), Qt::LeftButton);
        }
    });
    view->OnCommand(CViewBillInputPurchase::ID_COMPANY_MENU_FIRST);
    EXPECT_EQ(title, U("手动录入"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "\"退 出\" ends it";
    // The menu command clears the waiting kind, whereas the direct way through the button leaves
    // it at 3.
    EXPECT_EQ(view->m_nInputKind, 0);
}

// The service keeps a refused attempt as a failed row of the list, so a typed
// invoice the verification refuses is not lost: the polling brings it.
TEST_F(ManualInputTest, ARefusedTypedInvoiceReachesTheListWithItsFailedCheckThroughThePolling) {
    QTimer::singleShot(0, [this] {
        auto* dialog = qobject_cast<CDlgBillInputManualInput*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Choose(*dialog, "增值税普通发票");
        Fill(*dialog, {{"发票代码", "044031900999"}, {"发票号码", "87654321"}, {"开票日期", "2020-05-06"},
                       {"校验码", "123456"}});
        Confirm(*dialog);
        EXPECT_TRUE(boxes.isEmpty()) << "the dialog does not report the outcome";
        QTest::mouseClick(Button(*dialog, CDlgBillInputManualInput::IDC_BTN_EXIT), Qt::LeftButton);
    });
    QTest::mouseClick(view->GetDlgItem<CGdipButton>(CViewBillInputPurchase::IDC_BTN_MANUAL), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this] { return view->InputWorkerCount() == 0; }, 20000));
    // Searches the view's rows anew on each call, because a poll may have replaced them since the
    // last one.
    const auto refused = [this]() -> const InvoiceInfo* {
        for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoice))
            if (invoice.invoiceNumber == "87654321") return &invoice;
        return nullptr;
    };
    // The view polls every 3000 ms, so 10 seconds leave room for about three polls.
    ASSERT_TRUE(WaitUntil([&] { return refused() != nullptr; }, 10000)) << "shown after the next poll";
    // Points into the view's own rows. Nothing below waits or runs events, so no reload can
    // replace them while it is in use.
    const InvoiceInfo& row = *refused();
    // State 1 is a failed verification; the reason is the message of the check with code 2, looked
    // up below.
    EXPECT_EQ(row.examineState, 1);
    EXPECT_EQ(row.invoiceType, 4);
    EXPECT_EQ(row.collectionTypeDesc, U("手动录入"));
    const auto failed = std::find_if(row.linkInfo.cbegin(), row.linkInfo.cend(),
                                     [](const CheckItem& check) { return check.code == 2; });
    ASSERT_NE(failed, row.linkInfo.cend());
    EXPECT_EQ(failed->msg, U("查无此票"));
}

TEST_F(ManualInputTest, TheExitButtonShowsItsOwnCaptionNotTheSharedCancel) {
    CDlgBillInputManualInput dialog;
    ForView(dialog);
    WhileOpen(dialog, [&] {
        CGdipButton* exit = Button(dialog, CDlgBillInputManualInput::IDC_BTN_EXIT);
        EXPECT_EQ(exit->text(), U("退 出"));
        // Paints a standard picture at the size of the exit button. With different sizes the
        // images would be unequal anyway and the comparisons would show nothing.
        const auto drawn = [exit](int picture) {
            CGdipButton button;
            button.resize(exit->size());
            button.LoadStdImage(picture);
            return button.grab().toImage();
        };
        const QImage shown = exit->grab().toImage();
        EXPECT_NE(shown, drawn(478)) << "the shared grey button reads 取消";
        EXPECT_NE(shown, drawn(0)) << "a picture is drawn";
    });
}

// Disabled, "确 定" and "清 空" are drawn grey; typing brings their colours back.
TEST_F(ManualInputTest, DisabledSendAndClearButtonsShowTheirDisabledPictures) {
    // The share of clearly coloured pixels of the button as it paints itself.
    const auto colouredShare = [](CGdipButton* button) {
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int coloured = 0, drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Mostly transparent pixels belong to no part of the picture and would lower the
                // share.
                if (pixel.alpha() < 128) continue;
                ++drawn;
                if (pixel.hsvSaturation() > 60) ++coloured;
            }
        }
        // Avoids dividing by zero when nothing is painted. A blank button counts as grey here, but
        // then fails the later check for more than half coloured.
        return drawn == 0 ? 0.0 : double(coloured) / drawn;
    };
    CDlgBillInputManualInput dialog;
    ForView(dialog);
    WhileOpen(dialog, [&] {
        Choose(dialog, "增值税普通发票");
        CGdipButton* ok = Button(dialog, CDlgBillInputManualInput::IDC_BTN_OK);
        CGdipButton* clear = Button(dialog, CDlgBillInputManualInput::IDC_BTN_CLEAR);
        ASSERT_FALSE(ok->isEnabled());
        EXPECT_TRUE(ok->IsDisabledLook());
        EXPECT_TRUE(clear->IsDisabledLook());
        // The limits 0.02 and 0.5 lie far apart, so small differences in drawing do not decide the
        // result.
        EXPECT_LT(colouredShare(ok), 0.02) << "grey while disabled";
        // Four digits are no valid code, yet they enable the buttons: typed text is enough, and
        // its form is checked only on confirming.
        Fill(dialog, {{"发票代码", "0440"}});
        ASSERT_TRUE(ok->isEnabled());
        EXPECT_FALSE(ok->IsDisabledLook());
        EXPECT_FALSE(clear->IsDisabledLook());
        EXPECT_GT(colouredShare(ok), 0.5) << "its blue picture once enabled";
        // Emptying the form disables both buttons, including the one just clicked.
        QTest::mouseClick(clear, Qt::LeftButton);
        EXPECT_TRUE(ok->IsDisabledLook()) << "emptied, grey again";
    });
}
