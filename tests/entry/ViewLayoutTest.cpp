/*
 * Opens the purchase entry view with seeded invoices and checks what the user sees: which controls
 * are shown and where, the colours of lines and states, and the progress dialog. The tests set the
 * global configuration or the view's own members and then call the view's methods directly.
 * Colours are judged by counting similar pixels in a grabbed image, not by comparing pictures, so
 * small differences in font smoothing do not matter.
 */
#include "EntryViewTest.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <PostedMessage.h>
#include <Present.h>

namespace {

using View = CViewBillInputPurchase;

// Pixels of the image within the rectangle close to the colour.
int PixelsNear(const QImage& image, const QRect& area, QColor colour) {
    // QRect's right() and bottom() are the last pixels inside, hence <=. A pixel counts when each
    // channel differs by less than 40, so pure red does not count as the amber (237, 175, 31): its
    // green is 175 off.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) < 40 && std::abs(pixel.green() - colour.green()) < 40 &&
                     std::abs(pixel.blue() - colour.blue()) < 40;
        }
    return count;
}

}  // namespace

class ViewLayoutTest : public EntryViewTest {};

// With one company the tree and the company button make way; the push
// button follows the organisation's push switch.
TEST_F(ViewLayoutTest, CompaniesAndPushDecideWhatIsShown) {
    Seed(3);
    OpenView();
    const QList<OrgInfo> companies = g_AppConfig.Companies;
    ASSERT_GE(companies.size(), 2);
    struct Case {
        qsizetype companies;
        int openPush;
        bool tree;
        bool push;
    };
    // Only exactly one company hides the tree: none at all shows it, just as two do.
    for (const Case& c : {Case{2, 0, true, false}, Case{1, 1, false, true}, Case{0, 1, true, true}}) {
        // Cut from the saved copy, since the global list is overwritten on each pass.
        g_AppConfig.Companies = companies.mid(0, c.companies);
        g_AppConfig.PushSetup.openPush = c.openPush;
        view->RefillList();
        const std::string name = QStringLiteral("%1 companies, push %2").arg(c.companies).arg(c.openPush).toStdString();
        EXPECT_EQ(view->m_treeCompany.isVisible(), c.tree) << name;
        EXPECT_EQ(view->m_btnCompany.isVisible(), c.tree) << name;
        EXPECT_EQ(view->m_btnPush.isVisible(), c.push) << name;
        const QRect list = view->m_listInvoice.geometry();
        // Truncate at the same steps as the view. At a width of 1400 the area is 830 wide; with
        // the tree the list starts at 171 and is 664 wide, without it the list starts at 5 and
        // takes all 830.
        const int areaWidth = int(view->width() * 0.6 - 10);
        EXPECT_EQ(list.left(), c.tree ? int(5 + areaWidth * 0.2) : 5) << name;
        EXPECT_EQ(list.width(), c.tree ? int(areaWidth * 0.8) : areaWidth) << name;
        // Holds for the hidden tree too: with one company it still has two children.
        EXPECT_EQ(Present(view->m_treeCompany.topLevelItem(0), "the company tree's root")->childCount(), c.companies + 1) << name << ": and 未归属发票";
    }
}

// The rendered view: the two separator lines, a failed row in red and a
// suspected one in amber. The picture is kept beside the test program to look
// at.
TEST_F(ViewLayoutTest, RenderedViewShowsSeparatorsAndStateColours) {
    Seed(6);
    OpenView(QSize(1400, 800));
    ASSERT_EQ(view->m_listInvoice.GetItemCount(), 6);
    const int examineColumn = view->ColumnOfKey("examineState");
    ASSERT_GE(examineColumn, 2) << "the review state is a column of the list";
    InvoiceInfo failed = view->m_vecInvoice[1];
    failed.examineState = 1;
    failed.examineStateDesc = QString::fromUtf8("查验失败");
    failed.linkInfo = {CheckItem{2, {}, {}, QString::fromUtf8("发票代码有误")}};
    view->AddInvoiceRow(failed, false, 1);
    InvoiceInfo suspected = view->m_vecInvoice[2];
    suspected.examineState = 5;
    suspected.examineStateDesc = QString::fromUtf8("识别失败");
    view->AddInvoiceRow(suspected, false, 2);
    // Row 0 carries the selection, so its highlight cannot disturb the colours counted in rows 1
    // to 3.
    view->m_listInvoice.SetItemState(0, 0, LVIS_SELECTED);

    const QImage image = view->grab().toImage();
    image.save(QCoreApplication::applicationDirPath() + "/purchase-entry-view.png");
    // For a height of 800 the band ends at 66, and the strip checked covers 65 to 67, one pixel of
    // slack either way.
    const int band = view->height() / 12;
    const QColor separator(99, 190, 239);
    EXPECT_EQ(PixelsNear(image, QRect(0, band - 1, view->width(), 3), separator) > view->width() / 2, true);
    const int split = int(view->width() * 0.6);
    // Starts at band + 2, just below the strip checked above, so the horizontal line adds nothing
    // to this count.
    EXPECT_GT(PixelsNear(image, QRect(split - 1, band + 2, 3, view->height() - band - 4), separator),
              (view->height() - band) / 2);
    // visualRect answers in viewport coordinates while the image is in those of the view, so each
    // cell is moved by this offset.
    const QPoint list = view->m_listInvoice.viewport()->mapTo(view.get(), QPoint(0, 0));
    const auto row = [&](int r) {
        QRect cell = view->m_listInvoice.visualRect(view->m_listInvoice.Model().index(r, examineColumn));
        return cell.translated(list);
    };
    EXPECT_GT(PixelsNear(image, row(1), QColor(255, 0, 0)), 5) << "the failed row's state in red";
    EXPECT_GT(PixelsNear(image, row(2), QColor(237, 175, 31)), 5) << "the suspected row's state in amber";
    EXPECT_EQ(PixelsNear(image, row(3), QColor(255, 0, 0)), 0) << "a verified row has no red";
}

// The image-file worker's message runs the progress dialog until it ends.
TEST_F(ViewLayoutTest, ProgressMessageRunsTheProgressDialog) {
    Seed(0);
    OpenView();
    bool shownWhileRunning = false;
    // Set up before the message is posted: the timer has to fire while the dialog is running, and
    // its Finish is what ends the dialog.
    QTimer::singleShot(100, [&] {
        shownWhileRunning = view->m_dlgProgress.isVisible();
        view->m_dlgProgress.Finish();
    });
    PostAppMessage(view.get(), View::WM_SHOW_PROGRESS);
    ASSERT_TRUE(WaitUntil([&] { return shownWhileRunning; }));
    EXPECT_TRUE(WaitUntil([&] { return !view->m_dlgProgress.isVisible(); }));
}
