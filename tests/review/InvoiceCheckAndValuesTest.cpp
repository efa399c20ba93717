/*
 * Tests the panels that list an invoice's checks and show its values, placed in a plain host
 * widget without the dialog around them. The panels reach the fixture through three hooks: one
 * returns the invoice, one tells whether ignoring is allowed, one counts presses of the ignore
 * button. The hooks read the fixture's members when called, so a test can change invoice or
 * showMode after SetUp. The text builders and the segment helpers are static and are tested by
 * their return values.
 */
#include <CAppConfig.h>
#include <CImageButton.h>
#include <InvoiceCheckAndValues.h>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

FieldItem Field(const char* key, const char* caption, const char* value) {
    FieldItem field;
    field.field = QString::fromUtf8(key);
    field.fieldCn = U(caption);
    field.value = U(value);
    return field;
}

CheckItem Check(int code, const char* name, const char* key, const char* msg = "") {
    // The arguments come in the order code, name, key, message; the key is what the tests use to
    // identify the selected check.
    return CheckItem{code, U(name), U(key), U(msg)};
}

// A dialog-sized host with the panels under the review dialog's ids.
class InvoiceCheckAndValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The custom field setup is global, so it is saved here and put back in TearDown.
        m_savedCustom = g_AppConfig.CustomFieldSetup;
        host.resize(1200, 700);
        panels = std::make_unique<InvoiceCheckAndValues>(
            host, InvoiceCheckAndValues::Ids{1686, 1687, 1694, 1308, 1384, 54200},
            InvoiceCheckAndValues::Hooks{[this]() -> const InvoiceInfo& { return invoice; },
                                         [this] { return showMode == 2; }, [this] { ++ignores; }});
        panels->Place(QRect(900, 40, 280, 540), QRect(10, 60, 220, 560));
        // isVisible() is false for a child of a hidden window, so the host must be shown for the
        // ignore button checks to work.
        host.show();
    }
    void TearDown() override { g_AppConfig.CustomFieldSetup = m_savedCustom; }

    QList<int> ButtonTops() const {
        QList<int> tops;
        for (const CImageButton* button : panels->m_checkButtons) tops.append(button->y());
        return tops;
    }

    // Declared before panels and so destroyed after it, as the panels hold on to the host.
    QWidget host;
    InvoiceInfo invoice;
    int showMode = 2;
    int ignores = 0;
    std::unique_ptr<InvoiceCheckAndValues> panels;
    CustomFieldSetupInfo m_savedCustom;
};

TEST_F(InvoiceCheckAndValuesTest, OneCheckPerRowAndTheFirstFailureOrWarningSelected) {
    struct Case {
        const char* name;
        QList<CheckItem> checks;
        int buttons;
        QString selectedKey;  // empty: none selected, empty detail
        bool ignoreShown;
    };
    // Codes 1, 3 and 5 select nothing, 2 is a failure and 6 a warning. In the last case 6 stands
    // before 2 and wins by its place in the list, not by its code.
    const QList<Case> cases = {
        {"no failure or warning", {Check(1, "真伪", "a", "ok"), Check(3, "重复", "b", "not run")}, 2, {}, false},
        {"code 0 leaves no gap", {Check(0, "隐藏", "z"), Check(1, "真伪", "a"), Check(2, "抬头", "b", "bad")}, 2, "b",
         false},
        {"warning offers ignore", {Check(5, "真伪", "a"), Check(6, "疑票", "w", "warn"), Check(2, "抬头", "b")}, 3,
         "w", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        invoice.linkInfo = c.checks;
        // The same panels serve all cases, so buttons of the previous case must be gone or the
        // count below is wrong.
        panels->BuildCheckButtons(invoice.linkInfo);
        ASSERT_EQ(panels->m_checkButtons.size(), c.buttons);
        const QList<int> tops = ButtonTops();
        for (int r = 1; r < tops.size(); ++r) EXPECT_GT(tops[r], tops[r - 1]);
        const int rowHeight = tops.size() > 1 ? tops[1] - tops[0] : 0;
        for (int r = 1; r < tops.size(); ++r) EXPECT_EQ(tops[r] - tops[r - 1], rowHeight);
        // The detail starts two rows below the place after the last button: with 2 buttons, 4 row
        // heights under the top of the first.
        EXPECT_EQ(panels->m_rcCheckDetail.top(), tops[0] + (c.buttons + 2) * rowHeight);
        EXPECT_EQ(panels->m_checkSelected.checkKey, c.selectedKey);
        if (c.selectedKey.isEmpty()) EXPECT_TRUE(panels->m_editCheckDetail.toPlainText().isEmpty());
        int selected = 0;
        for (const CImageButton* button : panels->m_checkButtons) selected += button->IsSelected() ? 1 : 0;
        EXPECT_EQ(selected, c.selectedKey.isEmpty() ? 0 : 1);
        EXPECT_EQ(panels->m_btnIgnore.isVisible(), c.ignoreShown);
        if (c.ignoreShown) {
            EXPECT_EQ(panels->m_btnIgnore.geometry().right(), panels->m_rcCheckDetail.right());
            // When the ignore button shares the row, the text keeps 80 percent of the width, cut
            // to a whole number; otherwise it fills the rectangle.
            EXPECT_EQ(panels->m_editCheckDetail.width(), int(panels->m_rcCheckDetail.width() * 0.8));
        } else {
            EXPECT_EQ(panels->m_editCheckDetail.geometry(), panels->m_rcCheckDetail);
        }
    }
}

TEST_F(InvoiceCheckAndValuesTest, AWarningOutsideTheReviewOffersNoIgnoreAndAClickShowsItsCheck) {
    showMode = 0;
    invoice.linkInfo = {Check(6, "疑票", "w", "warn"), Check(2, "抬头", "b", "bad")};
    panels->BuildCheckButtons(invoice.linkInfo);
    EXPECT_FALSE(panels->m_btnIgnore.isVisible());
    QTest::mouseClick(panels->m_checkButtons[1], Qt::LeftButton);
    EXPECT_EQ(panels->m_checkSelected.checkKey, "b");
    EXPECT_EQ(panels->m_editCheckDetail.toPlainText(), "bad");
    EXPECT_FALSE(panels->m_checkButtons[0]->IsSelected());
    EXPECT_TRUE(panels->m_checkButtons[1]->IsSelected());

    // Changing the mode alone redraws nothing; clicking the warning again selects it anew and asks
    // the hook again.
    showMode = 2;
    QTest::mouseClick(panels->m_checkButtons[0], Qt::LeftButton);
    ASSERT_TRUE(panels->m_btnIgnore.isVisible());
    QTest::mouseClick(&panels->m_btnIgnore, Qt::LeftButton);
    EXPECT_EQ(ignores, 1);
}

TEST_F(InvoiceCheckAndValuesTest, ShortAndFullMainValues) {
    invoice.invoiceTypeDesc = U("增值税普通发票");
    invoice.billingDate = "2022-05-01";
    invoice.trueAmount = "90.00";
    invoice.amountTax = "100.00";
    invoice.cause = U("出差");
    // The date is both a member and a field but must be printed once. In the list value, &&
    // separates items and &0_0& separates the parts of one item.
    invoice.fields = {Field("billingDate", "开票日期", "2022-05-01"), Field("companySeal", "是否有公章", "1"),
                      Field("state", "状态", "1"), Field("sellerName", "销方", "甲"),
                      Field("invoiceLists", "明细", "commodityName:笔&0_0&amount:1&&commodityName:纸&&commodityName:墨")};
    g_AppConfig.CustomFieldSetup = {1, QString::fromUtf8(R"({"p":"项目","q":"部门"})")};
    // Has a value for p and none for q, so the second custom field must appear with its caption
    // and an empty value.
    invoice.mome = {{"p", U("甲项目")}};

    EXPECT_EQ(InvoiceCheckAndValues::ShortInfoText(invoice),
              U("开票日期: 2022-05-01\r\n\r\n实报金额: 90.00\r\n\r\n票面金额: 100.00\r\n\r\n事由: 出差"));
    EXPECT_EQ(InvoiceCheckAndValues::FullInfoText(invoice),
              U("发票类型: 增值税普通发票\r\n\r\n开票日期: 2022-05-01\r\n\r\n实报金额: 90.00\r\n\r\n"
                "票面金额: 100.00\r\n\r\n事由: 出差\r\n\r\n是否有公章: 是\r\n\r\n状态: 疑票\r\n\r\n销方: 甲\r\n\r\n"
                "====== 明细列表 ======\r\n货物名称:笔\r\n金额:1\r\n===================\r\n"
                "货物名称:纸\r\n===================\r\n货物名称:墨\r\n===================\r\n\r\n\r\n"
                "====== 自定义字段 ======\r\n项目:甲项目\r\n部门:\r\n"));

    panels->ShowInvoiceInfo(false);
    EXPECT_EQ(panels->m_btnMoreInfo.text(), U("更多信息"));
    // Four entries have three gaps of two line breaks each, which makes 6; the edit turns each CR
    // LF into one line break.
    EXPECT_EQ(panels->m_editInfo.toPlainText().count('\n'), 6);
    QTest::mouseClick(&panels->m_btnMoreInfo, Qt::LeftButton);
    EXPECT_TRUE(panels->m_bMoreInfo);
    EXPECT_EQ(panels->m_btnMoreInfo.text(), U("收  起"));
    EXPECT_TRUE(panels->m_editInfo.toPlainText().contains(U("部门:\n")));
}

TEST(InvoiceCheckAndValuesSegments, CountAndSplit) {
    EXPECT_EQ(InvoiceCheckAndValues::CountSegments(""), 0);
    EXPECT_EQ(InvoiceCheckAndValues::CountSegments("a"), 1);
    // Splitting takes the first segment and its separator out of the text passed in. The last call
    // leaves it empty, which counts as 0 segments, so a caller can loop until nothing is left.
    QString text = "a&&b&&c";
    EXPECT_EQ(InvoiceCheckAndValues::CountSegments(text), 3);
    EXPECT_EQ(InvoiceCheckAndValues::SplitFirstSegment(text), "a");
    EXPECT_EQ(InvoiceCheckAndValues::SplitFirstSegment(text), "b");
    EXPECT_EQ(InvoiceCheckAndValues::SplitFirstSegment(text), "c");
    EXPECT_TRUE(text.isEmpty());
}

}  // namespace
