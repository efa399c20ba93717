#include "AnnexEditorAnswer.h"
#include "DetailDialogTest.h"

#include <AppMessageBox.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using Frame = DetailDialogTest;

namespace {

// One way of opening the dialog and the state it must then have. The row for type 1 with every
// check passed is the baseline (read-only, save disabled); rows of the same type change one input
// against it.
struct EditableCase {
    const char* name;
    int type;
    int source;
    int openMome;
    // Failed checks to put in place of passed ones. They are matched by checkName, so a label that
    // the invoice does not hold changes nothing.
    QList<CheckItem> extraChecks;
    int examineState;
    // An int because it is compared with m_bEditable directly; the editor's own m_editable is a
    // bool and is compared with editable == 1.
    int editable;
    bool saveEnabled;
    // 0 stands for a save that sends the custom values alone, expected where the custom-field
    // switch is on and the invoice is read-only. The baseline expects 1 although its save button
    // is disabled.
    int verifyOnSave;
};

}  // namespace

// Being editable and being savable are decided apart. A failed red seal check gives 1 and an
// enabled button, the same code on the repeat check leaves 0 and a disabled one, and source 2
// enables saving while the fields stay read-only.
TEST_F(Frame, TheInvoiceIsEditableAndSavableByItsTypeChecksAndSource) {
    const QList<EditableCase> cases = {
        {"type 25 is not verified by key fields", 25, 1, 0, {}, 2, 1, true, 1},
        {"type 1 with every check passed", 1, 1, 0, {}, 2, 0, false, 1},
        {"custom fields on: custom values only", 1, 1, 1, {}, 2, 0, true, 0},
        {"a failed red seal opens the fields", 1, 1, 0, {Check(2, "红章检测")}, 2, 1, true, 1},
        {"a lone failed repeat check does not", 1, 1, 0, {Check(2, "重复录入检测")}, 2, 0, false, 1},
        {"manual review", 1, 1, 0, {}, 3, 1, true, 1},
        {"type 21 saves while read-only", 21, 1, 0, {}, 2, 0, true, 1},
        {"a form's invoice always saves", 1, 2, 0, {}, 2, 0, true, 1},
    };
    for (const EditableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Open, because the flags are read as OnInitDialog left them, and set in every
        // round so that the 1 of the third case does not reach the fourth.
        g_AppConfig.CustomFieldSetup.openMome = c.openMome;
        InvoiceInfo invoice = Invoice(7, c.type);
        // The failed check replaces the passed one of the same label.
        for (const CheckItem& check : c.extraChecks)
            for (CheckItem& present : invoice.linkInfo)
                if (present.checkName == check.checkName) present = check;
        invoice.examineState = c.examineState;
        auto dialog = Open(invoice, c.source);
        EXPECT_EQ(dialog->m_bEditable, c.editable);
        EXPECT_EQ(dialog->m_btnSaveAudit.isEnabled(), c.saveEnabled);
        EXPECT_EQ(dialog->m_bVerifyOnSave, c.verifyOnSave);
        EXPECT_EQ(dialog->m_dlgEdit.m_editable, c.editable == 1) << "the editor is told";
        EXPECT_EQ(dialog->m_loadedInvoice.id, 7);
    }
}

// The expected rectangles are computed from the screen and the scale, so the test holds on any
// display. Each product is cut to int by itself; rounding sums instead could move an edge by a
// pixel.
TEST_F(Frame, OnTheScreensWorkAreaWithTheLayoutOfItsSize) {
    auto dialog = Open(Invoice(7, 1));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(dialog->geometry(), QRect(work.x() + int(work.width() * 0.05), work.y() + int(work.height() * 0.1),
                                        int(work.width() * 0.9), int(work.height() * 0.8)));
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("修改发票信息"));
    // The layout keeps a margin of 10 on each side. A work area of 1000 x 800 gives a dialog of
    // 900 x 640, so W = 880, H = 620, b = 630 and r = 890.
    const int W = dialog->width() - 20, H = dialog->height() - 20;
    const int b = 10 + H, r = 10 + W;
    const double s = g_AppUtility.GetScale();
    const int bw = int(80 * s), bh = int(25 * s), tw = int(30 * s);
    EXPECT_EQ(dialog->m_btnRestore.geometry(), QRect(10 + 4 * tw + 40, 10, tw, tw));
    EXPECT_EQ(dialog->m_tab.geometry(), QRect(10, 10 + tw + 10, int(W * 0.6), H - tw - 10));
    EXPECT_EQ(dialog->m_btnSaveAs.geometry(), QRect(r - 5 * bw - 40, b - bh, bw, bh));
    // With W = 880, H = 620 and a scale of 1 this is x = 10 + 536, y = 10 + 223, width 343 and
    // height 390 - 25: the editor stops a button's height short of its share.
    EXPECT_EQ(dialog->m_dlgEdit.geometry(),
              QRect(10 + int(W * 0.61), 10 + int(H * 0.36), int(W * 0.39), int(H * 0.63) - bh));
    EXPECT_TRUE(dialog->m_btnRotate180.isHidden());
    EXPECT_EQ(dialog->m_tipKeys.GetToolText(&dialog->m_btnSaveAudit), QStringLiteral("Ctrl + Enter"));
    EXPECT_EQ(dialog->m_tipKeys.GetToolText(&dialog->m_btnCancel), QStringLiteral("ESC"));
    // Every tab takes the first one's size.
    const QRect first = dialog->m_tab.GetItemRect(0);
    EXPECT_EQ(dialog->m_tab.GetItemRect(1).size(), first.size());
    const QRect client = dialog->m_tab.rect();
    // A QRect made from two points includes both corners. The page starts at the top and leaves
    // the height of one tab free at the bottom.
    EXPECT_EQ(dialog->m_rcPage, QRect(QPoint(2, 2), QPoint(client.right() - 2, client.bottom() - first.height() - 2)));
    EXPECT_EQ(dialog->m_pageImage.geometry(), dialog->m_rcPage);
}

TEST_F(Frame, AnEditorThatFailsToStartClosesTheDialogAtOnceWithTheCancelCode) {
    // The record and its picture can be fetched, so the empty download list below shows that the
    // dialog did not ask for them.
    StorePurchases({PurchaseRecord(7, "main.jpg")});
    StoreJpeg("main.jpg", Qt::red);
    DevService::Instance().InjectFault("/invoicereim/getFeeType", "code", -1, QString::fromUtf8("费用类型读取失败"));
    QStringList boxes;
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        boxes.append(box.text());
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        return IDOK;
    });
    CDlgBillInputModify dialog;
    dialog.m_curInvoice = Invoice(7, 1);
    dialog.m_curInvoice.imgPath = "main.jpg";
    dialog.m_nSource = 1;
    // Nothing in the test closes the dialog: DoModal has to return by itself after the message, or
    // the test would hang here.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The hook refers to the local list, so it is taken off before that list goes out of scope.
    SetAppMessageBoxHook({});
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8("费用类型读取失败")});
    EXPECT_EQ(dialog.m_dlgEdit.m_initialized, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.m_tab.GetItemCount(), 0) << "nothing else is set up";
    EXPECT_TRUE(Downloads().isEmpty());
    EXPECT_TRUE(dialog.m_checkCtrls.isEmpty());
}

TEST_F(Frame, TheTablesKeysAreTakenWhereverTheFocusIs) {
    InvoiceInfo first = Invoice(7, 25), second = Invoice(8, 25);
    auto dialog = Open(first, 1, {first, second});
    // Ctrl+S further down opens the item selection, which would otherwise wait for an answer. The
    // object has to live until the posted messages have been handled.
    const CancelItemSelection cancelSaveAs;
    // A field of the test's own inside the editor, so that the keys take the editor's path
    // whatever fields type 25 shows. Its parent deletes it.
    auto* edit = new QLineEdit(&dialog->m_dlgEdit);
    edit->setText("abcdef");
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QSignalSpy saveAs(&dialog->m_btnSaveAs, &QAbstractButton::clicked);
    QSignalSpy save(&dialog->m_btnSaveAudit, &QAbstractButton::clicked);
    QSignalSpy prev(&dialog->m_btnPrev, &QAbstractButton::clicked);
    QSignalSpy next(&dialog->m_btnNext, &QAbstractButton::clicked);
    // A plain line edit would react to several of these: Delete at position 3 would turn abcdef
    // into abcef, and Ctrl+A would move the cursor to the end. On a tab bar, Left and Right would
    // change the tab.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> silent[] = {
        {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_E, Qt::ControlModifier}, {Qt::Key_P, Qt::ControlModifier},
        {Qt::Key_PageUp, Qt::NoModifier}};
    QWidget* const focuses[] = {edit, &dialog->m_tab.TabBar()};
    for (QWidget* focus : focuses) {
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        edit->setCursorPosition(3);
        const int tab = dialog->m_tab.GetCurSel();
        for (const auto& [key, modifiers] : silent) QTest::keyClick(focus, key, modifiers);
        EXPECT_EQ(edit->text(), QStringLiteral("abcdef"));
        EXPECT_EQ(edit->cursorPosition(), 3);
        EXPECT_EQ(dialog->m_tab.GetCurSel(), tab) << "the tab bar does not move either";
    }
    EXPECT_EQ(saveAs.count() + save.count() + prev.count() + next.count(), 0) << "PageUp on the first invoice";
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // The field editor passes them on as posted messages.
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_PageDown);
    // Page down was sent last and posted messages arrive in order, so once its click is seen the
    // other two have been handled as well.
    QTRY_COMPARE(next.count(), 1);
    EXPECT_EQ(saveAs.count(), 1);
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(prev.count(), 0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Frame, TheEditorsShortcutsRunTheirCommandsWithinTheNavigationBounds) {
    InvoiceInfo first = Invoice(7, 25), second = Invoice(8, 25);
    auto dialog = Open(second, 1, {first, second});
    const CancelItemSelection cancelSaveAs;
    QSignalSpy saveAs(&dialog->m_btnSaveAs, &QAbstractButton::clicked);
    QSignalSpy save(&dialog->m_btnSaveAudit, &QAbstractButton::clicked);
    QSignalSpy prev(&dialog->m_btnPrev, &QAbstractButton::clicked);
    QSignalSpy next(&dialog->m_btnNext, &QAbstractButton::clicked);
    EXPECT_TRUE(dialog->m_btnPrev.isEnabled());
    EXPECT_FALSE(dialog->m_btnNext.isEnabled()) << "the last invoice";
    // The pairs are the modifier and the key of the shortcuts. On the last of two invoices 34 has
    // nowhere to go, with or without 17, so three of the five messages click a button.
    for (const auto& [w, l] : {std::pair{17, 'S'}, {17, 13}, {0, 34}, {0, 33}, {17, 34}})
        PostAppMessage(dialog.get(), CDlgBillInputModify::WM_FORM_SHORTCUT, w, l);
    QTRY_COMPARE(prev.count(), 1);
    EXPECT_EQ(saveAs.count(), 1);
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(next.count(), 0);
    // Puts the dialog on the first entry by hand, whatever the step before has left, to try the
    // other end of the list.
    dialog->m_curInvoice = first;
    PostAppMessage(dialog.get(), CDlgBillInputModify::WM_FORM_SHORTCUT, 0, 33);
    PostAppMessage(dialog.get(), CDlgBillInputModify::WM_FORM_SHORTCUT, 0, 34);
    QTRY_COMPARE(next.count(), 1);
    EXPECT_EQ(prev.count(), 1) << "no previous invoice before the first";
}

TEST_F(Frame, EscTheCloseBoxAndTheEditorsEscEndWithTheCancelCode) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        CDlgBillInputModify dialog;
        dialog.m_curInvoice = Invoice(7, 25);
        dialog.m_nSource = 1;
        // The timer fires once DoModal runs its event loop. None of the three ways follows an
        // edit, so no question can come up.
        QTimer::singleShot(0, &dialog, [&] {
            if (way == 0) QTest::keyClick(&dialog.m_tab.TabBar(), Qt::Key_Escape);
            else if (way == 1) dialog.close();
            else PostAppMessage(&dialog, CDlgBillInputModify::WM_FORM_SHORTCUT, 0, 27);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST_F(Frame, ChoosingAddAttachmentOpensTheEditorThenReloadsThePageAndRebuildsTheTabsOnTheFreshInvoice) {
    StorePurchases({PurchaseRecord(7, "main.jpg", 25), PurchaseRecord(12, "a12.jpg", 101)});
    // The editor lists the user's attachments; 12 is checked and bound.
    AnswerAnnexEditor editor;
    StoreJpeg("main.jpg", Qt::red);
    StoreJpeg("a12.jpg", Qt::green);
    InvoiceInfo invoice = Invoice(7, 25);
    invoice.imgPath = "main.jpg";
    auto dialog = Open(invoice);
    // Open does not set the page, yet the reload has to ask for the same one: these values come
    // back as "1" and "20" in the request.
    dialog->m_nPage = 1;
    dialog->m_nPageLength = 20;
    ASSERT_EQ(TabCaptions(*dialog), (QStringList{"原始图片", "虚拟图片", "添加附件"}));
    // Going through the second tab first makes the remembered tab 1, which differs from the
    // starting value 0.
    dialog->m_tab.TabBar().setCurrentIndex(1);
    EXPECT_EQ(dialog->m_nPrevTab, 0);
    dialog->m_tab.TabBar().setCurrentIndex(2);
    EXPECT_EQ(dialog->m_nPrevTab, 1) << "the tab left is kept before the change";
    QTRY_COMPARE(RequestsTo("/invoicepur/getPur").size(), 1);
    EXPECT_EQ(editor.title, "关联附件");
    EXPECT_FALSE(editor.hasParent);
    EXPECT_EQ(editor.mode, 1) << "a purchase invoice's attachments";
    EXPECT_EQ(editor.rows, QStringList{"12"});
    ASSERT_EQ(RequestsTo("/invoicepur/updateAnnex").size(), 1);
    EXPECT_EQ(Field(RequestsTo("/invoicepur/updateAnnex")[0], "invId"), "7");
    const QJsonObject reload = RequestsTo("/invoicepur/getPur")[0];
    EXPECT_EQ(Field(reload, "page"), "1");
    EXPECT_EQ(Field(reload, "length"), "20");
    EXPECT_EQ(dialog->m_curInvoice.annexid, "12") << "the invoice as the page now has it";
    EXPECT_EQ(TabCaptions(*dialog), (QStringList{"原始图片", "虚拟图片", "附件1", "添加附件"}));
    // After the rebuild the dialog shows the first tab, not the one that was left for the
    // attachment editor, and the remembered tab starts again at 0.
    EXPECT_EQ(dialog->m_tab.GetCurSel(), 0);
    EXPECT_EQ(dialog->m_nPrevTab, 0);
    EXPECT_FALSE(dialog->m_pageImage.isHidden());
    EXPECT_TRUE(dialog->m_pageVirtual.isHidden());
    EXPECT_TRUE(dialog->m_btnZoomIn.isEnabled());
}
