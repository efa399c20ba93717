/*
 * Drives the dialog that creates a form or changes its base data against the development service,
 * and judges it by what it sends. A test opens the dialog through WhileOpen, sets the controls as
 * a user would and presses OK; it then reads the requests from the service's log and the message
 * texts from boxes. Creating goes to createdBill, changing to jumpBill. The service, its clock,
 * the configuration and the message box hook are shared by the process, so SetUp prepares them and
 * TearDown clears them.
 */
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgReimburseBaseInfo.h>
#include <DemoSignIn.h>
#include <DevService.h>
#include <WhileOpen.h>

#include <QComboBox>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The demo administrator 张三 (uid 1001, company 1) creates and changes
// forms in March 2024 by the service's clock; the demo templates are 差旅报销
// (301, with barcode) and 日常费用 (302, without).
class FormBaseInfoDialog : public ::testing::Test {
protected:
    void SetUp() override {
        SignInDemoAdministrator();
        // A day in the middle of the month keeps the default month at March 2024 whatever zone the
        // time is converted to.
        DevService::Instance().SetClock(QDateTime(QDate(2024, 3, 15), QTime(4, 0), Qt::UTC).toMSecsSinceEpoch());
        // Done after the clock is set, so that a service time kept from an earlier test is not
        // used in place of the new one.
        ForgetServiceTime();
        g_AppConfig.InvoiceSetup.crossOrg = 0;
        // The hook answers IDOK itself, so a message does not block the test, and it keeps the
        // text for the checks. It captures this, so TearDown has to remove it before the fixture
        // is gone.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            return IDOK;
        });
    }
    void TearDown() override {
        SetAppMessageBoxHook({});
        g_AppConfig.InvoiceSetup.crossOrg = 0;
        DevService::Instance().Reset();
        ForgetServiceTime();
    }
    static void ForgetServiceTime() {
        g_AppUtility.m_llServiceTimeMs = 0;
        g_AppUtility.m_nClockAtFetch = 0;
    }

    // The log grows over a whole test, so loops compare with an earlier size or look at the last
    // entry.
    static QList<QJsonObject> Requests(const QString& route) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : DevService::Instance().Log())
            if (entry["route"].toString() == route) found.append(entry.toObject());
        return found;
    }
    // Going through toVariant turns numbers into text as well, so 1 and "1" read alike. A key that
    // was not sent gives the same empty text as one sent empty.
    static QString Field(const QJsonObject& request, const char* key) {
        return request["fields"].toObject()[key].toVariant().toString();
    }
    // Read from the raw body because a QJsonObject sorts its keys and would lose the order in
    // which they were sent.
    static QStringList BodyKeys(const QJsonObject& request) {
        QStringList keys;
        for (const QString& pair : request["body"].toString().split('&')) keys.append(pair.section('=', 0, 0));
        return keys;
    }

    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is emitted
    // by hand.
    static void Choose(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // A text that is not in the box gives index -1, which clears the selection instead of failing
    // here.
    static void ChooseText(QComboBox* box, const QString& text) { Choose(box, box->findText(text)); }
    static QComboBox* Box(const CDlgReimburseBaseInfo& dialog, int id) { return dialog.GetDlgItem<QComboBox>(id); }
    static QLineEdit* Edit(const CDlgReimburseBaseInfo& dialog, int id) { return dialog.GetDlgItem<QLineEdit>(id); }
    static void ClickOk(const CDlgReimburseBaseInfo& dialog) {
        QTest::mouseClick(dialog.GetDlgItem<QPushButton>(CDlgReimburseBaseInfo::IDC_BTN_OK), Qt::LeftButton);
    }

    // The result of a create dialog in which the action ran.
    int Create(const std::function<void(CDlgReimburseBaseInfo&)>& action, CDlgReimburseBaseInfo** opened = nullptr) {
        // The dialog is destroyed when Create returns, so a pointer stored in opened is good only
        // until then.
        CDlgReimburseBaseInfo dialog;
        if (opened != nullptr) *opened = &dialog;
        // The result is IDOK when the action's click on OK was accepted, and IDCANCEL when the
        // dialog was still open after the action.
        return WhileOpen(dialog, [&] { action(dialog); });
    }

    // A new form of 张三 in January 2024 on template 302, not submitted; the
    // record as the tree hands it to the dialog.
    static ReimburseBillInfo NewForm(int billTypeId = 302, int reimbursementType = 2) {
        // The two parameters go into the returned record only, while the service is given template
        // 302 and type 2 whatever they are. A test can so get a form that exists at the service
        // but whose record names an unknown template.
        ReimburseBillInfo form;
        form.uid = 1001;
        form.subId = 1001;
        form.orgId = 1;
        form.billName = U("一月团建费用");
        form.billTime = "2024-1";
        form.billTypeId = billTypeId;
        form.reimbursementType = reimbursementType;
        QString message;
        EXPECT_EQ(g_ServiceClient.CreatedBill(1001, U("张三"), 1, U("财务部"), 1001, U("张三"), form.billName, 2,
                                              "2024", "1", form.bid, "", 302, message),
                  0);
        return form;
    }

    // The message texts since the test began or last cleared the list. Tests compare the whole
    // list, so an unexpected second box fails too.
    QStringList boxes;
};

ReimburseBillInfo Named(const char* name) {
    ReimburseBillInfo form;
    form.billName = U(name);
    return form;
}

}  // namespace

TEST_F(FormBaseInfoDialog, DefaultNameCountsOnePastTheHighestNumberOfTheMonth) {
    struct Case {
        QList<ReimburseBillInfo> monthBills;
        const char* expected;
    };
    // The highest number wins: the plain name and (2) give 3. Brackets without a number, or with
    // text after them, count as 0 and give 1. The name is matched inside a longer one as well, so
    // the 旧的 form with 7 gives 8. Another month or person does not match, and without a match no
    // number is added.
    const Case cases[] = {
        {{Named("张三3月差旅报销单"), Named("张三3月差旅报销单(2)")}, "张三3月差旅报销单(3)"},
        {{Named("张三3月差旅报销单(ab)")}, "张三3月差旅报销单(1)"},
        {{Named("张三3月差旅报销单(2)x")}, "张三3月差旅报销单(1)"},
        {{Named("旧的张三3月差旅报销单(7)")}, "张三3月差旅报销单(8)"},
        {{Named("张三4月差旅报销单(2)"), Named("李四3月差旅报销单")}, "张三3月差旅报销单"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDlgReimburseBaseInfo::NumberedName({}, U("张三"), U("3月"), U("差旅报销单"), c.monthBills),
                  U(c.expected));
}

TEST_F(FormBaseInfoDialog, CreateModeOpensOnTheUserAndTheCurrentMonthWithAFetchedBarcode) {
    Create([&](CDlgReimburseBaseInfo& dialog) {
        EXPECT_EQ(dialog.windowTitle(), U("创建报销单"));
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(CDlgReimburseBaseInfo::IDC_STATIC_INPUTER_NAME)->text(), U("张三"));
        EXPECT_EQ(dialog.comboReimbPerson.GetWindowText(), U("张三"));
        EXPECT_EQ(dialog.GetDlgItem<QLabel>(CDlgReimburseBaseInfo::IDC_STATIC_REIMB_DEPT)->text(), U("财务部"));
        EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_YEAR)->currentText(), U("2024年"));
        EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_YEAR)->count(), 3);
        EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_MONTH)->currentText(), U("3月"));
        EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_TYPE)->currentText(), U("差旅报销"));
        EXPECT_EQ(Edit(dialog, CDlgReimburseBaseInfo::IDC_EDIT_NAME)->text(), U("张三3月差旅报销"));
        EXPECT_FALSE(dialog.GetDlgItem<QLabel>(CDlgReimburseBaseInfo::IDC_STATIC_EXISTS)->isVisible());
        EXPECT_FALSE(dialog.GetDlgItem<QWidget>(CDlgReimburseBaseInfo::IDC_COMBO_COMPANY)->isVisible())
            << "no company row without the cross-company switch";
        QLineEdit* barcode = Edit(dialog, CDlgReimburseBaseInfo::IDC_EDIT_BARCODE);
        const QString fetched = barcode->text();
        EXPECT_FALSE(fetched.isEmpty());
        EXPECT_TRUE(barcode->isEnabled());

        // Template 302 takes no barcode, so the field is emptied and disabled. The dialog keeps
        // the fetched code and puts it back for 301 without asking again, which the count of
        // requests below confirms.
        ChooseText(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_TYPE), U("日常费用"));
        EXPECT_EQ(barcode->text(), "");
        EXPECT_FALSE(barcode->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem<QLabel>(CDlgReimburseBaseInfo::IDC_LABEL_BARCODE)->isEnabled());
        EXPECT_EQ(Edit(dialog, CDlgReimburseBaseInfo::IDC_EDIT_NAME)->text(), U("张三3月日常费用"));
        ChooseText(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_TYPE), U("差旅报销"));
        EXPECT_EQ(barcode->text(), fetched);
        EXPECT_TRUE(barcode->isEnabled());
    });
    const QList<QJsonObject> fetches = Requests("/invoicereim/getBarcode");
    ASSERT_EQ(fetches.size(), 1) << "one barcode per dialog";
    EXPECT_EQ(Field(fetches[0], "orgId"), "1") << "the user's company, not the uid";
}

TEST_F(FormBaseInfoDialog, BarcodeLengthsAndEmptyNamesAreRefusedBeforeAnythingIsSent) {
    struct Case {
        QString barcode;
        const char* name;
        const char* refusal;  // null: accepted and sent
    };
    // 14 and 25 are the accepted ends of the range, 13 and 26 the first lengths outside it. An
    // empty barcode has a message of its own although 0 is below 14 too, and a name made of blanks
    // counts as empty.
    const Case cases[] = {
        {QString(13, 'A'), "差旅", "条码值的位数不得小于14位或超出25位！"},
        {QString(26, 'B'), "差旅", "条码值的位数不得小于14位或超出25位！"},
        {QString(), "差旅", "条码值不得为空！"},
        {QString(14, 'C'), "   ", "报销单名称不能为空！"},
        {QString(14, 'D'), "差旅 报销", nullptr},
        {QString(25, 'E'), "差旅", nullptr},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // Accepted cases leave their requests in the log, so a refusal shows as an unchanged size
        // and not as an empty log.
        const qsizetype sentBefore = Requests("/invoicereim/createdBill").size();
        const int result = Create([&](CDlgReimburseBaseInfo& dialog) {
            // Replaces the code fetched on opening. The template stays at the default 差旅报销, which
            // takes a barcode.
            Edit(dialog, CDlgReimburseBaseInfo::IDC_EDIT_BARCODE)->setText(c.barcode);
            Edit(dialog, CDlgReimburseBaseInfo::IDC_EDIT_NAME)->setText(U(c.name));
            ClickOk(dialog);
            if (c.refusal != nullptr) {
                EXPECT_TRUE(dialog.isVisible()) << "a refusal keeps the dialog open";
            }
        });
        const QList<QJsonObject> sent = Requests("/invoicereim/createdBill");
        if (c.refusal != nullptr) {
            EXPECT_EQ(boxes, QStringList{U(c.refusal)}) << c.barcode.size();
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(sent.size(), sentBefore) << c.barcode.size();
            continue;
        }
        EXPECT_EQ(result, IDOK);
        ASSERT_EQ(sent.size(), sentBefore + 1) << c.barcode.size();
        EXPECT_EQ(Field(sent.last(), "barcode"), c.barcode);
        // Blanks inside the name are removed as well: 差旅 报销 is sent as 差旅报销.
        EXPECT_EQ(Field(sent.last(), "billName"), QString(U(c.name)).remove(' '));
    }
}

TEST_F(FormBaseInfoDialog, ATemplateWithoutBarcodeSendsAnEmptyOne) {
    EXPECT_EQ(Create([&](CDlgReimburseBaseInfo& dialog) {
                  // The refusal of an empty barcode holds for templates that use one. Here OK goes
                  // through with the field empty.
                  ChooseText(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_TYPE), U("日常费用"));
                  ClickOk(dialog);
              }),
              IDOK);
    const QList<QJsonObject> sent = Requests("/invoicereim/createdBill");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Field(sent[0], "barcode"), "");
    EXPECT_EQ(Field(sent[0], "billTypeId"), "302");
    EXPECT_EQ(Field(sent[0], "reimbursementType"), "2");
}

TEST_F(FormBaseInfoDialog, MissingTemplatesOrUsersSelectNothingAndOkRefuses) {
    const std::pair<const char*, const char*> cases[] = {{"/setups/getBillTemplate", "请选择报销单类型！"},
                                                         {"/users/getUsersAll", "请选择报销人！"}};
    for (const auto& [route, refusal] : cases) {
        boxes.clear();
        // Injected before Create, because the lists are already fetched when the action runs. The
        // text 服务异常 does not reach boxes: the user learns of the missing list from the refusal on
        // OK.
        DevService::Instance().InjectFault(route, "code", 500, U("服务异常"));
        EXPECT_EQ(Create([&](CDlgReimburseBaseInfo& dialog) {
                      ClickOk(dialog);
                      EXPECT_TRUE(dialog.isVisible());
                  }),
                  IDCANCEL);
        EXPECT_EQ(boxes, QStringList{U(refusal)}) << route;
    }
    EXPECT_TRUE(Requests("/invoicereim/createdBill").isEmpty());
}

TEST_F(FormBaseInfoDialog, CreatedFormSendsTheTwelveKeysWithTheCompanyTheSwitchPicks) {
    // A second company is needed for the choice to show in the request.
    DevService::Instance().SetData(
        {{"companies", QJsonArray{QJsonObject{{"orgId", 1}, {"setId", 11}, {"parentId", 1}, {"orgName", U("示例科技有限公司")}},
                                  QJsonObject{{"orgId", 2}, {"setId", 21}, {"parentId", 1},
                                              {"orgName", U("北京云帆科技有限公司")}}}}});
    // With the switch off the company box is hidden and the choice made in it has no effect: orgId
    // stays 1 and the name has no prefix. With it on, orgId becomes 2 and the name starts with the
    // company's name less 有限公司.
    for (int crossOrg : {0, 1}) {
        g_AppConfig.InvoiceSetup.crossOrg = crossOrg;
        CDlgReimburseBaseInfo* opened = nullptr;
        EXPECT_EQ(Create(
                      [&](CDlgReimburseBaseInfo& dialog) {
                          EXPECT_EQ(dialog.GetDlgItem<QWidget>(CDlgReimburseBaseInfo::IDC_COMBO_COMPANY)->isVisible(),
                                    crossOrg == 1);
                          ChooseText(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_TYPE), U("日常费用"));
                          ChooseText(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_COMPANY), U("北京云帆科技有限公司"));
                          const QString name = Edit(dialog, CDlgReimburseBaseInfo::IDC_EDIT_NAME)->text();
                          EXPECT_EQ(name, crossOrg == 1 ? U("北京云帆科技-张三3月日常费用") : U("张三3月日常费用"));
                          ClickOk(dialog);
                          // The month has no leading zero, the same form as billTime in the
                          // records.
                          EXPECT_EQ(dialog.strBillMonth, "2024-3");
                      },
                      &opened),
                  IDOK);
        const QList<QJsonObject> sent = Requests("/invoicereim/createdBill");
        ASSERT_EQ(sent.size(), crossOrg + 1);
        // The order of the keys counts here, and mid leaves out whatever follows the twelfth.
        EXPECT_EQ(BodyKeys(sent.last()).mid(0, 12),
                  (QStringList{"uid", "userName", "orgId", "department", "subId", "subName", "billName",
                               "reimbursementType", "year", "month", "barcode", "billTypeId"}));
        EXPECT_EQ(Field(sent.last(), "orgId"), crossOrg == 1 ? "2" : "1");
        EXPECT_EQ(Field(sent.last(), "uid"), "1001");
        EXPECT_EQ(Field(sent.last(), "department"), U("财务部"));
        EXPECT_EQ(Field(sent.last(), "subName"), U("张三"));
        EXPECT_EQ(Field(sent.last(), "year"), "2024");
        EXPECT_EQ(Field(sent.last(), "month"), "3");
    }
}

TEST_F(FormBaseInfoDialog, ModifyModeMovesTheInvoicesOnlyWhenClaimantTemplateOrCompanyChange) {
    ReimburseBillInfo form = NewForm();
    for (int id : {9051, 9052}) {
        InvoiceInfo invoice;
        invoice.id = id;
        form.invoices.append(invoice);
    }
    struct Case {
        const char* claimant;  // null: unchanged
        const char* delflag;
        const char* invIds;
    };
    // A mere renaming sends delflag 0 and no ids. A new claimant sends 1 and the ids of the form's
    // invoices joined by commas.
    const Case cases[] = {{nullptr, "0", ""}, {"李四", "1", "9051,9052"}};
    for (const Case& c : cases) {
        // Each case gets a new dialog on the same record. Mode and record are set before it opens,
        // since the controls already show them when the action runs.
        CDlgReimburseBaseInfo dialog;
        dialog.nEditMode = 1;
        dialog.billInfo = form;
        EXPECT_EQ(WhileOpen(dialog,
                            [&] {
                                EXPECT_EQ(dialog.windowTitle(), U("修改报销单"));
                                EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_YEAR)->currentText(), U("2024年"));
                                EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_MONTH)->currentText(), U("1月"));
                                EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_TYPE)->currentText(), U("日常费用"));
                                if (c.claimant != nullptr) {
                                    dialog.comboReimbPerson.SetCurSel(dialog.comboReimbPerson.findText(U(c.claimant)));
                                    // Emitted by hand after SetCurSel, as in Choose, so that the
                                    // dialog learns of the new claimant.
                                    emit dialog.comboReimbPerson.CBN_SELCHANGE();
                                }
                                Edit(dialog, CDlgReimburseBaseInfo::IDC_EDIT_NAME)->setText(U("团建"));
                                ClickOk(dialog);
                            }),
                  IDOK)
            << boxes.join('|').toStdString();
        EXPECT_EQ(dialog.nBillId, form.bid);
        // Year and month were not touched, so they come back as billTime had them.
        EXPECT_EQ(dialog.strBillMonth, "2024-1");
        const QList<QJsonObject> sent = Requests("/invoicereim/jumpBill");
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(Field(sent.last(), "delflag"), c.delflag);
        EXPECT_EQ(Field(sent.last(), "invIds"), c.invIds);
        EXPECT_EQ(Field(sent.last(), "billName"), U("团建"));
        EXPECT_EQ(Field(sent.last(), "uid"), c.claimant == nullptr ? "1001" : "1002");
    }
}

TEST_F(FormBaseInfoDialog, AFormOfNoKnownTemplateKeepsItsOwnTypeWhenOnlyRenamed) {
    // Template 999 is not in the list, so the type box selects nothing and shows the record's
    // description as its placeholder. In create mode OK refuses that; here it is accepted, and the
    // record's own template and type are sent back.
    ReimburseBillInfo form = NewForm(999, 1);
    form.reimbursementTypeDesc = U("差旅报销单");
    CDlgReimburseBaseInfo dialog;
    dialog.nEditMode = 1;
    dialog.billInfo = form;
    EXPECT_EQ(WhileOpen(dialog,
                        [&] {
                            QComboBox* type = Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_TYPE);
                            EXPECT_EQ(type->currentIndex(), -1);
                            EXPECT_EQ(type->placeholderText(), U("差旅报销单"));
                            Edit(dialog, CDlgReimburseBaseInfo::IDC_EDIT_NAME)->setText(U("团建"));
                            ClickOk(dialog);
                        }),
              IDOK);
    const QList<QJsonObject> sent = Requests("/invoicereim/jumpBill");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Field(sent[0], "billTypeId"), "999");
    EXPECT_EQ(Field(sent[0], "reimbursementType"), "1");
    EXPECT_EQ(Field(sent[0], "delflag"), "0");
}

TEST_F(FormBaseInfoDialog, AServiceRefusalKeepsTheDialogOpenWithItsMessage) {
    // The entries pass the dialog's own checks, so the refusal comes from the service. Its text is
    // shown as it is, nBillId stays 0 and the user can correct the entry and try again.
    DevService::Instance().InjectFault("/invoicereim/createdBill", "code", 31014, U("条码已被使用"));
    EXPECT_EQ(Create([&](CDlgReimburseBaseInfo& dialog) {
                  ClickOk(dialog);
                  EXPECT_TRUE(dialog.isVisible());
                  EXPECT_EQ(dialog.nBillId, 0);
              }),
              IDCANCEL);
    EXPECT_EQ(boxes, QStringList{U("条码已被使用")});
}

TEST_F(FormBaseInfoDialog, AFormOfAYearNotOfferedOpensWithoutYearAndSendsAnEmptyOne) {
    ReimburseBillInfo form = NewForm();
    // The year box offers three years, and 2019 is not among them, while the month can still be
    // selected.
    form.billTime = "2019-5";
    CDlgReimburseBaseInfo dialog;
    dialog.nEditMode = 1;
    dialog.billInfo = form;
    WhileOpen(dialog, [&] {
        EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_YEAR)->currentIndex(), -1);
        EXPECT_EQ(Box(dialog, CDlgReimburseBaseInfo::IDC_COMBO_MONTH)->currentText(), U("5月"));
        ClickOk(dialog);
    });
    const QList<QJsonObject> sent = Requests("/invoicereim/jumpBill");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Field(sent[0], "year"), "");
    // An empty year, the dash and the month. The value is set even though the service refused the
    // request.
    EXPECT_EQ(dialog.strBillMonth, "-5");
    EXPECT_EQ(boxes.size(), 1) << "the service's refusal is shown";
}
