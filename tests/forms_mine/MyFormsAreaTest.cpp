/*
 * Drives the work area that holds the form panes and checks two things in it: where key shortcuts
 * typed in the invoice list end up, and whether the fonts hold the characters that are drawn. The
 * key test sets an event filter on the form pane and another on the list, then compares what they
 * noted. The font test fills the title and form panes with one sample form, lets them draw into
 * recording CDC objects and looks up the recorded texts in the fonts they were drawn with. Both
 * tests open the frame first and take the panes from its splitters.
 */
#include "../shell/FrameTest.h"

#include <CDlgExpenseWorkArea.h>
#include <CPageBillinputReimDetail.h>
#include <CPageBillinputReimMain.h>
#include <CSplitterWndEx.h>
#include <CTabCtrl.h>
#include <CViewExpenseList.h>
#include <CViewExpenseShowTable.h>
#include <CViewReimApprovalReimDetailProcess.h>
#include <FormMessages.h>
#include <PostedMessage.h>
#include <CStampOverlay.h>
#include <CViewExpenseTitle.h>
#include <GdiFont.h>
#include <MineViewClasses.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTabBar>

namespace {

// Work area 3 of the program with a form in its title and form panes (the
// tree and list panes that load it come later). BW_SCREENSHOT names a PNG
// that the screen is saved to, for a look at the area under a real X server.
class MyFormsArea : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        RegisterMineViewClasses();
        recorded.append({"CViewExpenseShowTable", "CViewExpenseTitle", "CViewExpenseList"});
    }

    // Builds the form in memory without asking the service, so its texts are fixed: Chinese names,
    // a JSON error text and three invoices, which gives the drawing code a wide range of
    // characters to show.
    static ReimburseBillInfo SampleForm() {
        ReimburseBillInfo form;
        form.bid = 900;
        form.uid = 1001;
        form.orgId = 1;
        form.billName = QStringLiteral("2024年3月北京出差报销单");
        form.userName = QStringLiteral("张三");
        form.department = QStringLiteral("财务部");
        form.reimbursementType = 2;
        form.reimbursementState = 3;
        form.createTime = QStringLiteral("2024-03-05 10:11:12");
        form.operatorName = QStringLiteral("李审核");
        form.errorInfo = QStringLiteral(R"({"bill":"请补充住宿发票","fee":{"交通费":"超出标准"}})");
        const char* causes[] = {"拜访客户并洽谈年度合同续签事宜", "参加行业展会", "项目现场验收"};
        for (int i = 0; i < 3; ++i) {
            InvoiceInfo invoice;
            invoice.id = i + 1;
            invoice.invoiceType = 10;
            invoice.billingDate = QStringLiteral("2024-03-0%1").arg(i + 1);
            // The amounts grow with the index: 120.00, 240.00 and 360.00, on the dates 2024-03-01
            // to 2024-03-03.
            invoice.amountTax = QStringLiteral("%1.00").arg(120 * (i + 1));
            invoice.trueAmount = invoice.amountTax;
            // The first invoice takes the cost type that errorInfo names under "fee", so the
            // sample holds one invoice whose type has an error and two whose type has none.
            invoice.costType = i == 0 ? QStringLiteral("交通费") : QStringLiteral("会议费");
            invoice.cause = QString::fromUtf8(causes[i]);
            form.invoices.append(invoice);
        }
        return form;
    }

    // The characters of the text that the font cannot show.
    static QString Missing(const QFont& font, const QString& text) {
        const QFontMetrics metrics(font);
        QString missing;
        // The text is taken as whole code points, so a character outside the basic plane is looked
        // up once and not as two surrogates. Spaces and control characters are passed over, as
        // they need no glyph.
        for (const uint code : text.toUcs4())
            if (code > ' ' && !metrics.inFontUcs4(code)) missing += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        return missing;
    }

    // Every text of the drawing in the font it was drawn with.
    static QStringList MissingInDrawing(const CDC& dc) {
        QStringList missing;
        for (const DcRecord& record : dc.GetRecords()) {
            if (record.call != "DrawText" || record.text.isEmpty()) continue;
            // A recorded weight of 0 means in GDI that no weight was asked for, so the normal
            // weight 400 stands in for it.
            const QFont font = MakeGdiFont(record.font.face, record.font.height, record.font.width,
                                           record.font.weight == 0 ? 400 : record.font.weight);
            // An entry names the font face as well as the lost characters, so a failed comparison
            // with the empty list tells which font to look at.
            const QString lost = Missing(font, record.text);
            if (!lost.isEmpty()) missing.append(record.font.face + ": " + lost);
        }
        return missing;
    }
};

// Notes the form shortcuts posted to a window, keeping them from it (Ctrl+P
// would open the print dialog), and the key presses that reach one.
class KeyWitness : public QObject {
public:
    QList<std::pair<quintptr, qintptr>> shortcuts;
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == CPostedMessageEvent::EventType()) {
            const auto* message = static_cast<CPostedMessageEvent*>(event);
            if (message->message() == WM_FORM_SHORTCUT) {
                shortcuts.append({message->wParam(), message->lParam()});
                // Returning true ends the delivery here. Other events get false below and go on to
                // the watched object, so the witness changes nothing else.
                return true;
            }
        }
        // The presses of the modifier keys themselves pass.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Control)
            keys.append(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

}  // namespace

TEST_F(MyFormsArea, TheInvoiceListsShortcutsReachTheFormPaneAndCtrlNDoesNothing) {
    OpenAdminFrame(3);
    ASSERT_NE(frame->m_pExpenseWorkArea, nullptr);
    auto* list = qobject_cast<CViewExpenseList*>(frame->m_pExpenseWorkArea->m_pSplitterBody->GetPane(0, 0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_pFormPane, frame->m_pExpenseWorkArea->FormPane());
    EXPECT_EQ(list->m_pTitlePane, frame->m_pExpenseWorkArea->m_pSplitterTitle->GetPane(0, 0));
    KeyWitness formPane, listControl;
    frame->m_pExpenseWorkArea->FormPane()->installEventFilter(&formPane);
    // The second filter sits on the list control itself. It notes presses that the pane lets
    // through, which the test expects to be none.
    list->m_listInvoice.installEventFilter(&listControl);

    // The tree's first load chooses the current month, which holds no form
    // and so hides the list; a form shows it again.
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    list->ShowBill(SampleForm(), false);
    frame->activateWindow();
    list->m_listInvoice.setFocus();
    ASSERT_TRUE(WaitUntil([&] { return list->m_listInvoice.hasFocus(); }));
    // Ctrl+N and the plain Enter must leave no trace, while Ctrl+Enter gives the pair 17, 13 and
    // Ctrl+P the pair 17, 80, in the order typed.
    QTest::keyClick(&list->m_listInvoice, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&list->m_listInvoice, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(&list->m_listInvoice, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(&list->m_listInvoice, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return formPane.shortcuts.size() >= 2; }));
    // The wait ends at two shortcuts. One more round of events lets a surplus one arrive, so that
    // the comparison below would show it.
    QCoreApplication::processEvents();
    EXPECT_EQ(formPane.shortcuts, (QList<std::pair<quintptr, qintptr>>{{17, 13}, {17, 80}}));
    EXPECT_TRUE(listControl.keys.isEmpty()) << "the pane keeps its keys from the list";
}

TEST_F(MyFormsArea, EveryCharacterOfTitleAndCaptionsIsInItsFont) {
    OpenAdminFrame(3);
    ASSERT_NE(frame->m_pExpenseWorkArea, nullptr);
    auto* title = qobject_cast<CViewExpenseTitle*>(frame->m_pExpenseWorkArea->m_pSplitterTitle->GetPane(0, 0));
    auto* pane = qobject_cast<CViewExpenseShowTable*>(frame->m_pExpenseWorkArea->FormPane());
    ASSERT_NE(title, nullptr);
    ASSERT_NE(pane, nullptr);
    const ReimburseBillInfo form = SampleForm();
    title->SetTitleText(form.billName);
    title->ShowStamp(form.reimbursementState);
    pane->ShowBill(form, form.invoices, true);

    CDC titleDc;
    // Recording has to be on before the pane draws, since MissingInDrawing reads the records
    // afterwards.
    titleDc.SetRecording(true);
    title->OnPaint(&titleDc);
    EXPECT_EQ(MissingInDrawing(titleDc), QStringList());
    CDC formDc;
    formDc.SetRecording(true);
    pane->m_pageMain->DrawExpenseForm(&formDc, pane->m_pageMain->ClientRect());
    EXPECT_EQ(MissingInDrawing(formDc), QStringList());
    CDC sheetDc;
    sheetDc.SetRecording(true);
    // The sheet is drawn straight into a rectangle of 1000 × 600 from the bill that ShowBill left
    // in the detail page, so that page need not be the tab in front.
    pane->m_pageDetail->DrawDetailSheet(&sheetDc, CRect(0, 0, 1000, 600), pane->m_pageDetail->m_bill);
    EXPECT_EQ(MissingInDrawing(sheetDc), QStringList());
    for (int tab = 0; tab < 2; ++tab)
        EXPECT_EQ(Missing(pane->m_tabBill->TabBar().font(), pane->m_tabBill->GetItemText(tab)), "");
    for (QLabel* label : pane->findChildren<QLabel*>()) EXPECT_EQ(Missing(label->font(), label->text()), "");

    const QString shot = qEnvironmentVariable("BW_SCREENSHOT");
    // Without BW_SCREENSHOT the test ends here, with the font checks done. The wait for the stamp
    // window below serves the picture alone.
    if (shot.isEmpty()) return;
    ASSERT_TRUE(WaitUntil([&] { return title->m_pStampWnd != nullptr && title->m_pStampWnd->isVisible(); }));
    QCoreApplication::processEvents();
    // Window 0 stands for the whole screen, which takes in separate windows such as the stamp.
    // Where the platform gives no such picture, the frame draws itself instead.
    QPixmap screen = frame->screen()->grabWindow(0);
    if (screen.isNull()) screen = frame->grab();
    EXPECT_TRUE(screen.save(shot));
}
