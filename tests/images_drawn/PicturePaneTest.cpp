/*
 * Loads small page files into the picture pane, sends it input events, paints it and checks
 * getters, pixels and recorded draw calls. SetImage and SetImageList set angle, zoom and starting
 * offset; input then changes zoom and offset, and painting clamps the offset, so many tests call
 * RenderToImage before reading GetOffset. The fixture supplies arrow and overlay pictures in
 * colours of their own. Owner receives the move notices of its panes and, when told to, passes the
 * view on to all panes in its list.
 */
#include "PictureFolder.h"

#include <CPageBillInputShowImage.h>
#include <DcRecord.h>
#include <ImageMoveInfo.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// These colours are opaque, so they compare equal to pixels of an RGB32 image, whose alpha reads
// as 255.
const QRgb kRed = qRgb(200, 0, 0);
const QRgb kBlue = qRgb(0, 0, 200);
const QRgb kGreen = qRgb(0, 160, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// Page files written by the test: solid colours, or two halves side by side.
class PageFiles {
public:
    QString Solid(const QString& name, QSize size, QRgb colour) const {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        return Save(name, picture);
    }
    // The left half red, the right half blue.
    QString Halves(const QString& name, QSize size) const {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(kRed);
        // The temporary painter ends with this statement, so the picture is complete before Save
        // reads it. Use an even width: with an odd one the integer halves leave the last column
        // red.
        QPainter(&picture).fillRect(size.width() / 2, 0, size.width() / 2, size.height(), QColor(kBlue));
        return Save(name, picture);
    }
    QString Pdf(const QString& name) const {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The catalog names no pages, so the pane gets no picture from this file and reports an
        // image size of 0 by 0. The destructor of file flushes the bytes when the method returns.
        file.write("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
        return file.fileName();
    }

private:
    QString Save(const QString& name, const QImage& picture) const {
        const QString path = m_folder.filePath(name);
        // PNG is lossless, which the exact pixel comparisons depend on. EXPECT is used because
        // ASSERT needs a function that returns void.
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    QTemporaryDir m_folder;
};

// The owner of one or two panes: records every move notice; when asked, it
// answers a notice by applying the view to every pane it owns.
class Owner : public QWidget {
public:
    struct Notice {
        quintptr pane;
        QPoint offset;
        double zoom;
    };
    QList<Notice> notices;
    // Empty by default, so notices are only recorded; the pointers are not owned and must stay
    // valid while events arrive.
    QList<CPageBillInputShowImage*> synced;
    int escapes = 0;

protected:
    // The tests read notices right after sending an input event, without running the event loop,
    // so they depend on the notice arriving while that event is handled.
    void customEvent(QEvent* event) override {
        if (event->type() != CPostedMessageEvent::EventType()) return;
        const auto* message = static_cast<CPostedMessageEvent*>(event);
        if (message->message() != WM_IMAGE_MOVED) return;
        // The values are copied out at once; the pointer behind lParam is not kept and not freed
        // here.
        const auto* info = reinterpret_cast<const ImageMoveInfo*>(message->lParam());
        notices.append({message->wParam(), info->ptOffset, info->dZoom});
        // The pane that sent the notice is in the list too, so SetView must not send a notice
        // itself: each answer would cause another without end.
        for (CPageBillInputShowImage* pane : synced) pane->SetView(info->ptOffset.x(), info->ptOffset.y(), info->dZoom);
    }
    // Qt offers a key press that a child ignores to its parent, so this count shows whether a pane
    // let Escape through.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) ++escapes;
    }
};

// Angle deltas are in eighths of a degree, so 120 is one notch of a common wheel. sendEvent
// returns after the pane has handled the event, so its effect can be checked at once.
void Wheel(QWidget& pane, QPoint at, int delta) {
    QWheelEvent event(at, pane.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&pane, &event);
}

// Follows Qt's convention: a move has no button of its own but reports the held ones, and a
// release no longer lists the released button as held. A move sent here counts as a move with the
// left button down.
void Mouse(QWidget& pane, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, pane.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&pane, &event);
}

// The whole distance is covered in one move, and the offset changes by to minus from. Keep the
// target inside the pane, since a move outside ends the drag.
void Drag(QWidget& pane, QPoint from, QPoint to) {
    Mouse(pane, QEvent::MouseButtonPress, from);
    Mouse(pane, QEvent::MouseMove, to);
    Mouse(pane, QEvent::MouseButtonRelease, to);
}

QList<DcRecord> Calls(const QList<DcRecord>& records, const char* call) {
    QList<DcRecord> found;
    for (const DcRecord& record : records)
        if (record.call == QLatin1String(call)) found.append(record);
    return found;
}

// Paints the pane once more, which also clamps its offset. The boxes come in drawing order,
// overlay before arrows and left arrow before right; the page picture itself is not drawn by
// DrawPicture and so is not among them.
QList<CRect> PictureBoxes(CPageBillInputShowImage& pane) {
    QList<DcRecord> records;
    pane.RenderToImage(&records);
    QList<CRect> boxes;
    for (const DcRecord& record : Calls(records, "DrawPicture")) boxes.append(record.box);
    return boxes;
}

// The arrows of a 500 × 500 pane: 40 pixels square, 10 in from the sides.
const CRect kUpArrow(10, 230, 50, 270);
// For 500 pixels the left edge is 500 − 10 − 40 = 450 and the top (500 − 40) / 2 = 230. The tests
// click the middles, (470, 250) and (30, 250), so another pane size needs other numbers.
const CRect kDownArrow(450, 230, 490, 270);

class PicturePane : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with a picture
    // that could not be written.
    void SetUp() override {
        // Arrows and overlay of their own colours, so that the tests can see them.
        ASSERT_TRUE(m_pictures.Put(QStringLiteral("ImagePageUp.png"), QSize(8, 8), qRgba(255, 0, 255, 255)));
        ASSERT_TRUE(m_pictures.Put(QStringLiteral("ImagePageDown.png"), QSize(8, 8), qRgba(0, 255, 255, 255)));
        ASSERT_TRUE(m_pictures.Put(QStringLiteral("ImageRedDash.png"), QSize(8, 8), qRgba(255, 0, 0, 255)));
    }
    // A pane with an owner is held both by this pointer and by its Qt parent. Declare the owner
    // first in a test: the pane is then destroyed first and leaves the parent's child list, while
    // the reverse order would delete it twice.
    std::unique_ptr<CPageBillInputShowImage> MakePane(QSize size = QSize(500, 500), QWidget* owner = nullptr) {
        auto pane = std::make_unique<CPageBillInputShowImage>(owner);
        pane->resize(size);
        return pane;
    }
    PictureFolder m_pictures;
    PageFiles m_files;
};

}  // namespace

TEST_F(PicturePane, FitsTheWholePictureCentredAndFramesIt) {
    auto pane = MakePane();
    // The smaller ratio wins: 500 / 1000 = 0.5 and 500 / 2000 = 0.25, so the picture is shown 250
    // × 500 and starts at (500 − 250) / 2 = 125.
    pane->SetImage(m_files.Solid(QStringLiteral("tall.png"), QSize(1000, 2000), kGreen), 0, QPoint(0, 0), 1.0);
    EXPECT_EQ(pane->GetFitScale(), 0.25);
    EXPECT_EQ(pane->GetOffset(), QPoint(125, 0));
    const QImage tall = pane->RenderToImage();
    EXPECT_EQ(tall.pixel(124, 250), kWhite);
    EXPECT_EQ(tall.pixel(125, 250), kWhite) << "the outer ring's left edge";
    // The frame lies on the picture's own edge, not around it: of columns 125 to 374 the three
    // outermost on each side belong to the frame, light at the left and dark at the right.
    EXPECT_EQ(tall.pixel(126, 250), qRgb(250, 250, 250));
    EXPECT_EQ(tall.pixel(127, 250), qRgb(227, 227, 227));
    EXPECT_EQ(tall.pixel(128, 250), kGreen);
    EXPECT_EQ(tall.pixel(371, 250), kGreen);
    EXPECT_EQ(tall.pixel(372, 250), qRgb(160, 160, 160));
    EXPECT_EQ(tall.pixel(373, 250), qRgb(130, 130, 130));
    EXPECT_EQ(tall.pixel(374, 250), qRgb(90, 90, 90));
    EXPECT_EQ(tall.pixel(375, 250), kWhite);
    EXPECT_EQ(tall.pixel(250, 499), qRgb(90, 90, 90)) << "the bottom edge is dark";
    EXPECT_EQ(tall.pixel(374, 0), qRgb(90, 90, 90)) << "the top right corner belongs to the dark side";

    // The same pane is loaded again, so scale and offset must be worked out anew: now 500 × 250,
    // with the free space above and below.
    pane->SetImage(m_files.Solid(QStringLiteral("wide.png"), QSize(2000, 1000), kGreen), 0, QPoint(0, 0), 1.0);
    EXPECT_EQ(pane->GetFitScale(), 0.25);
    EXPECT_EQ(pane->GetOffset(), QPoint(0, 125));
    const QImage wide = pane->RenderToImage();
    EXPECT_EQ(wide.pixel(250, 124), kWhite);
    EXPECT_EQ(wide.pixel(250, 371), kGreen);
    EXPECT_EQ(wide.pixel(250, 374), qRgb(90, 90, 90));
    EXPECT_EQ(wide.pixel(250, 375), kWhite);
}

TEST_F(PicturePane, ButtonZoomStopsAtItsLimitsAndResetRefits) {
    auto pane = MakePane();
    pane->SetImage(m_files.Solid(QStringLiteral("tall.png"), QSize(1000, 2000), kGreen), 0, QPoint(0, 0), 1.0);
    for (int i = 0; i < 20; ++i) pane->ZoomIn();
    // The exact double pins the arithmetic: 0.1 added twenty times to 1.0 gives this rounding
    // error, while a clamp to 3.0 or a single multiplication would not. The next call must leave
    // the value alone.
    EXPECT_EQ(pane->GetZoom(), 3.0000000000000018);
    pane->ZoomIn();
    EXPECT_EQ(pane->GetZoom(), 3.0000000000000018);
    // At this zoom the picture is 750 wide, and an offset of 125 would leave a white strip at the
    // left.
    pane->RenderToImage();
    EXPECT_NE(pane->GetOffset(), QPoint(125, 0)) << "the zoomed picture is clamped to cover the pane";
    pane->ResetZoom();
    EXPECT_EQ(pane->GetZoom(), 1.0);
    EXPECT_EQ(pane->GetOffset(), QPoint(125, 0));
    // Six steps of 0.1 lead from 1.0 to the lower limit near 0.4, again with the rounding of
    // repeated subtraction.
    for (int i = 0; i < 6; ++i) pane->ZoomOut();
    EXPECT_EQ(pane->GetZoom(), 0.40000000000000013);
    pane->ZoomOut();
    EXPECT_EQ(pane->GetZoom(), 0.40000000000000013);
}

TEST_F(PicturePane, WheelZoomsByWholeNotchesAboutTheCursorAndAlwaysNotifies) {
    Owner owner;
    owner.resize(500, 500);
    auto pane = MakePane(QSize(500, 500), &owner);
    pane->SetImage(m_files.Solid(QStringLiteral("tall.png"), QSize(1000, 2000), kGreen), 0, QPoint(0, 0), 1.0);
    pane->RenderToImage();
    // The cursor is halfway across and down the picture. The width grows from 250 to 262.5 and the
    // height from 500 to 525, so half of each gain goes to the left and top: 125 − 6.25 = 118.75
    // and 0 − 12.5 = −12.5.
    Wheel(*pane, QPoint(250, 250), 120);
    EXPECT_EQ(pane->GetZoom(), 1.05);
    EXPECT_EQ(pane->GetOffset(), QPoint(118, -12)) << "6.25 and 12.5 pixels taken off, truncated toward zero";
    pane->RenderToImage();
    // Dropping the fraction moves the picture by less than a pixel, and (250 − 118) / 262.5 is
    // about 0.503, so the tolerance of 0.005 covers it.
    const double fractionUnderCursor = (250 - pane->GetOffset().x()) / (1000 * 0.25 * 1.05);
    EXPECT_NEAR(fractionUnderCursor, 0.5, 0.005) << "the centre stays under the cursor";
    ASSERT_EQ(owner.notices.size(), 1);
    EXPECT_EQ(owner.notices[0].pane, reinterpret_cast<quintptr>(pane.get()));
    EXPECT_EQ(owner.notices[0].zoom, 1.05);

    // Neither a double notch in one event, nor a third of a notch, nor zero changes the view, but
    // each still sends a notice: 1 + 4 = 5.
    for (int delta : {240, 40, -40, 0}) {
        const QPoint before = pane->GetOffset();
        Wheel(*pane, QPoint(250, 250), delta);
        EXPECT_EQ(pane->GetZoom(), 1.05) << delta;
        EXPECT_EQ(pane->GetOffset(), before) << delta;
    }
    EXPECT_EQ(owner.notices.size(), 5) << "one notice for every wheel event";

    pane->ResetZoom();
    // Ten notches of 0.05 lead from 1.0 to the wheel's lower limit near 0.5, which is higher than
    // the 0.4 of the buttons. The eleventh changes nothing.
    for (int i = 0; i < 10; ++i) {
        pane->RenderToImage();
        Wheel(*pane, QPoint(250, 250), -120);
    }
    EXPECT_EQ(pane->GetZoom(), 0.4999999999999996);
    Wheel(*pane, QPoint(250, 250), -120);
    EXPECT_EQ(pane->GetZoom(), 0.4999999999999996);
    // Sixty notches add 3.0 to about 0.5, which passes the limit near 3.0 where the buttons stop.
    for (int i = 0; i < 60; ++i) Wheel(*pane, QPoint(250, 250), 120);
    EXPECT_GT(pane->GetZoom(), 3.4) << "the wheel has no upper limit";
}

TEST_F(PicturePane, TheLoadAngleTurnsCounterClockwiseAndAQuarterTurnDropsTheZoom) {
    auto pane = MakePane();
    const QString halves = m_files.Halves(QStringLiteral("halves.png"), QSize(40, 20));
    // zoom and size are what the pane must report after a load with zoom 1.5. Quarter turns swap
    // width and height and fall back to 1.0, half a turn keeps both, and 45 is handled like 0.
    struct Case {
        int angle;
        double zoom;
        QSize size;
        QRgb first, second;  // top and bottom of a standing picture, left and right of a lying one
    };
    // Left red, right blue: a quarter turn counter-clockwise brings the blue half to the top.
    const Case cases[] = {{90, 1.0, QSize(20, 40), kBlue, kRed},  {270, 1.0, QSize(20, 40), kRed, kBlue},
                          {180, 1.5, QSize(40, 20), kBlue, kRed}, {45, 1.5, QSize(40, 20), kRed, kBlue},
                          {0, 1.5, QSize(40, 20), kRed, kBlue}};
    for (const Case& c : cases) {
        pane->SetImage(halves, c.angle, QPoint(0, 0), 1.5);
        EXPECT_EQ(pane->GetZoom(), c.zoom) << c.angle;
        EXPECT_EQ(pane->GetImageSize(), c.size) << c.angle;
        // Comes after the zoom check and brings the whole picture back into the pane; at zoom 1.5
        // the sample points below would not be tied to the fitted picture.
        pane->ResetZoom();
        const QImage image = pane->RenderToImage();
        // A 20 × 40 picture is enlarged 12.5 times to 250 × 500, so y = 60 and y = 440 lie well
        // inside its halves, clear of the frame and of the seam at 250.
        const bool standing = c.size.height() > c.size.width();
        // A standing picture fills the pane's height, a lying one its width.
        EXPECT_EQ(image.pixel(standing ? QPoint(250, 60) : QPoint(60, 250)), c.first) << c.angle;
        EXPECT_EQ(image.pixel(standing ? QPoint(250, 440) : QPoint(440, 250)), c.second) << c.angle;
    }
}

// A square picture keeps its displayed size through every turn, so a
// repaint must not reuse the stretch made before the turn.
TEST_F(PicturePane, ATurnAfterAPaintShowsTheTurnedPicture) {
    auto pane = MakePane();
    pane->SetImage(m_files.Halves(QStringLiteral("square.png"), QSize(40, 40)), 0, QPoint(0, 0), 1.0);
    const QImage before = pane->RenderToImage();
    EXPECT_EQ(before.pixel(60, 250), kRed);
    EXPECT_EQ(before.pixel(440, 250), kBlue);
    pane->Rotate180();
    const QImage half = pane->RenderToImage();
    EXPECT_EQ(half.pixel(60, 250), kBlue);
    EXPECT_EQ(half.pixel(440, 250), kRed);
    // This turn is clockwise and starts from the half turn before it: the left half, blue by now,
    // comes to the top. Turns add up until the next load.
    pane->RotateRight();
    const QImage quarter = pane->RenderToImage();
    EXPECT_EQ(quarter.pixel(250, 60), kBlue);
    EXPECT_EQ(quarter.pixel(250, 440), kRed);
    // Size and zoom stay the same and only the page differs, so a stored stretch must not be
    // recognised by its size alone.
    pane->SetImage(m_files.Solid(QStringLiteral("green.png"), QSize(40, 40), kGreen), 0, QPoint(0, 0), 1.0);
    EXPECT_EQ(pane->RenderToImage().pixel(250, 250), kGreen) << "another page of the same size";
}

TEST_F(PicturePane, ArrowsPageThroughTheListAndEachPageGetsTheListsAngleAndZoom) {
    // Without any load the pane still counts one page, so the text is drawn although there is no
    // picture.
    auto fresh = MakePane();
    QList<DcRecord> records;
    fresh->RenderToImage(&records);
    EXPECT_TRUE(Calls(records, "DrawPicture").isEmpty()) << "one empty page: no arrows";
    ASSERT_EQ(Calls(records, "DrawText").size(), 1);
    EXPECT_EQ(Calls(records, "DrawText")[0].text, QStringLiteral("当前第1页 / 总共1页"));

    auto pane = MakePane();
    const QStringList pages{m_files.Halves(QStringLiteral("p1.png"), QSize(400, 200)),
                            m_files.Solid(QStringLiteral("p2.png"), QSize(400, 200), kGreen),
                            m_files.Halves(QStringLiteral("p3.png"), QSize(400, 200))};
    pane->SetImageList(pages, 180, QPoint(0, 0), 1.5);
    EXPECT_EQ(PictureBoxes(*pane), QList<CRect>{kDownArrow}) << "page 1: only the right arrow";
    // Moves the zoom off the list's 1.5, so that the check after the page change can tell a
    // re-applied zoom from one left untouched.
    pane->ZoomIn();
    QTest::mouseClick(pane.get(), Qt::LeftButton, {}, QPoint(470, 250));
    EXPECT_EQ(pane->GetPageIndex(), 1);
    EXPECT_EQ(pane->GetZoom(), 1.5) << "the page change re-applies the list's zoom";
    // Still holds the calls of the fresh pane, whose text must not be counted for page 2.
    records.clear();
    const QImage page2 = pane->RenderToImage(&records);
    EXPECT_EQ(page2.pixel(250, 250), kGreen);
    EXPECT_EQ(PictureBoxes(*pane), (QList<CRect>{kUpArrow, kDownArrow}));
    const QList<DcRecord> texts = Calls(records, "DrawText");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, QStringLiteral("当前第2页 / 总共3页"));
    // RGB builds a Windows colour value with red in the lowest byte, unlike qRgb, so the two are
    // not interchangeable here.
    EXPECT_EQ(texts[0].textColour, RGB(18, 150, 220));
    EXPECT_EQ(texts[0].font.face, QStringLiteral("华文楷体"));
    EXPECT_EQ(texts[0].font.weight, 600);
    EXPECT_EQ(texts[0].font.height, 15);
    EXPECT_EQ(texts[0].format, UINT(DT_SINGLELINE | DT_RIGHT | DT_BOTTOM));
    EXPECT_EQ(texts[0].box, CRect(10, 0, 490, 500));
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT);

    QTest::mouseClick(pane.get(), Qt::LeftButton, {}, QPoint(470, 250));
    EXPECT_EQ(pane->GetPageIndex(), 2);
    EXPECT_EQ(PictureBoxes(*pane), QList<CRect>{kUpArrow}) << "page 3: only the left arrow";
    // Refits the page to 500 × 250 at y = 125, which puts (100, 250) in its left half: red in the
    // file, blue after half a turn.
    pane->ResetZoom();
    const QImage page3 = pane->RenderToImage();
    EXPECT_EQ(page3.pixel(100, 250), kBlue) << "page 3 is turned half a turn as well";
    QTest::mouseClick(pane.get(), Qt::LeftButton, {}, QPoint(470, 250));
    EXPECT_EQ(pane->GetPageIndex(), 2) << "no next page: the click starts a drag";
    QTest::mouseClick(pane.get(), Qt::LeftButton, {}, QPoint(30, 250));
    EXPECT_EQ(pane->GetPageIndex(), 1);
}

TEST_F(PicturePane, AMissingArrowPictureIsNotDrawnButStillPages) {
    // The arrow's box alone decides whether a click changes the page, so paging must work without
    // its picture. The file is removed before the pane exists.
    ASSERT_TRUE(m_pictures.Remove(QStringLiteral("ImagePageDown.png")));
    auto pane = MakePane();
    pane->SetImageList({m_files.Solid(QStringLiteral("p1.png"), QSize(40, 20), kGreen),
                        m_files.Solid(QStringLiteral("p2.png"), QSize(40, 20), kBlue)},
                       0, QPoint(0, 0), 1.0);
    EXPECT_TRUE(PictureBoxes(*pane).isEmpty());
    QTest::mouseClick(pane.get(), Qt::LeftButton, {}, QPoint(470, 250));
    EXPECT_EQ(pane->GetPageIndex(), 1);
    EXPECT_EQ(PictureBoxes(*pane), QList<CRect>{kUpArrow});
}

TEST_F(PicturePane, RedDashOnlyOverAPictureAndAnUnreadablePageDrawsOnlyArrowsAndText) {
    auto pane = MakePane();
    // The switch is set before the load and has to survive it, as the overlay is expected further
    // down without a second call.
    pane->SetRedDash(true);
    EXPECT_TRUE(PictureBoxes(*pane).isEmpty()) << "an empty page gets no overlay";

    pane->SetImageList({m_files.Solid(QStringLiteral("p1.png"), QSize(1000, 2000), kGreen), m_files.Pdf(QStringLiteral("p2.pdf")),
                        m_files.Solid(QStringLiteral("p3.png"), QSize(1000, 2000), kGreen)},
                       0, QPoint(0, 0), 1.0);
    // The overlay takes the picture's fitted box, 250 × 500 from x = 125, and is drawn before the
    // arrow.
    EXPECT_EQ(PictureBoxes(*pane), (QList<CRect>{CRect(125, 0, 375, 500), kDownArrow})) << "the overlay over the picture";
    EXPECT_EQ(pane->RenderToImage().pixel(250, 100), qRgb(255, 0, 0));

    QTest::mouseClick(pane.get(), Qt::LeftButton, {}, QPoint(470, 250));
    ASSERT_EQ(pane->GetPageIndex(), 1);
    // A page that cannot be read still counts as a page: the index moves on and paging works in
    // both directions, but there is no picture to frame or overlay.
    EXPECT_EQ(pane->GetImageSize(), QSize(0, 0));
    QList<DcRecord> records;
    const QImage image = pane->RenderToImage(&records);
    EXPECT_EQ(PictureBoxes(*pane), (QList<CRect>{kUpArrow, kDownArrow})) << "no overlay, both arrows";
    EXPECT_TRUE(Calls(records, "LineTo").isEmpty()) << "no frame";
    ASSERT_EQ(Calls(records, "DrawText").size(), 1);
    EXPECT_EQ(Calls(records, "DrawText")[0].text, QStringLiteral("当前第2页 / 总共3页"));
    EXPECT_EQ(image.pixel(250, 100), kWhite);
    // The button adds 0.1 and the wheel 0.05, giving 1.15 with its rounding error. With a size of
    // zero there is no picture point to hold under the cursor.
    pane->ZoomIn();
    Wheel(*pane, QPoint(250, 250), 120);
    EXPECT_EQ(pane->GetZoom(), 1.1500000000000001) << "only the zoom changes without a picture";
}

TEST_F(PicturePane, ViewIsExchangedRelativeToTheLoadAndClampedWhenPainted) {
    // The pane is wider than high, so the fitted picture starts at (600 − 250) / 2 = 175. Views
    // count from that point, even with a load zoom of 1.2.
    auto pane = MakePane(QSize(600, 500));
    pane->SetImage(m_files.Solid(QStringLiteral("tall.png"), QSize(1000, 2000), kGreen), 0, QPoint(0, 0), 1.2);
    // Starting values that differ from the expected ones expose a GetView that writes nothing.
    QPoint offset(-1, -1);
    double zoom = 0;
    pane->GetView(offset, zoom);
    EXPECT_EQ(offset, QPoint(0, 0));
    EXPECT_EQ(zoom, 1.2);
    pane->SetView(10, -5, 1.5);
    pane->RenderToImage();
    EXPECT_EQ(pane->GetOffset(), QPoint(185, -5)) << "10 right and 5 up of the loaded (175, 0)";
    // At 1.5 the picture is 375 × 750. The asked x of 175 + 500 = 675 is cut to 600 − 375 = 225,
    // and y = 300 to 0, so the view read back is 225 − 175 = 50.
    pane->SetView(500, 300, 1.5);
    pane->RenderToImage();
    EXPECT_EQ(pane->GetOffset(), QPoint(225, 0)) << "clamped: the narrow picture stays inside, the tall one covers";
    pane->GetView(offset, zoom);
    EXPECT_EQ(offset, QPoint(50, 0));
    EXPECT_EQ(zoom, 1.5);
}

TEST_F(PicturePane, DragsStayInsideOrCoverAndEndOutsideThePane) {
    Owner owner;
    owner.resize(500, 500);
    auto pane = MakePane(QSize(500, 500), &owner);
    pane->SetImage(m_files.Solid(QStringLiteral("tall.png"), QSize(1000, 2000), kGreen), 0, QPoint(0, 0), 1.0);
    // Five steps down give 0.5, a picture of 125 × 250 that fits inside the pane; its far limits
    // are 500 − 125 = 375 and 500 − 250 = 250.
    for (int i = 0; i < 5; ++i) pane->ZoomOut();
    Drag(*pane, QPoint(250, 250), QPoint(10, 10));
    pane->RenderToImage();
    EXPECT_EQ(pane->GetOffset(), QPoint(0, 0)) << "a small picture stops at the top left";
    Drag(*pane, QPoint(10, 10), QPoint(490, 490));
    pane->RenderToImage();
    EXPECT_EQ(pane->GetOffset(), QPoint(375, 250)) << "and at the bottom right";

    pane->ResetZoom();
    // At 3.0 the picture is 750 × 1500 and the rule turns round: the offset may not be positive,
    // nor leave a gap at the right or bottom.
    for (int i = 0; i < 20; ++i) pane->ZoomIn();
    Drag(*pane, QPoint(10, 10), QPoint(490, 490));
    EXPECT_EQ(pane->RenderToImage().pixel(0, 0), kWhite) << "the frame's white outer ring";
    EXPECT_EQ(pane->GetOffset(), QPoint(0, 0));
    // Four drags of −480 make 1920 pixels, more than the 1000 needed to reach the bottom limit.
    for (int i = 0; i < 4; ++i) Drag(*pane, QPoint(490, 490), QPoint(10, 10));
    const QImage covered = pane->RenderToImage();
    EXPECT_EQ(pane->GetOffset(), QPoint(500 - 750, 500 - 1500));
    EXPECT_EQ(covered.pixel(480, 480), kGreen) << "no white gap at the far side";

    // The drags above have sent notices of their own, and the counts below start from none.
    owner.notices.clear();
    Mouse(*pane, QEvent::MouseButtonPress, QPoint(250, 250));
    Mouse(*pane, QEvent::MouseMove, QPoint(260, 240));
    ASSERT_EQ(owner.notices.size(), 1);
    // −250 + 10 and −1000 − 10: y is already past its limit of −1000, which shows that clamping
    // waits for the next paint.
    EXPECT_EQ(pane->GetOffset(), QPoint(-240, -1010)) << "the offset before clamping";
    // x = 600 lies outside the 500 wide pane, so this move ends the drag without moving the
    // picture. The next one is inside with the button still held, yet must not take the drag up
    // again.
    Mouse(*pane, QEvent::MouseMove, QPoint(600, 240));
    Mouse(*pane, QEvent::MouseMove, QPoint(300, 240));
    EXPECT_EQ(owner.notices.size(), 1) << "the move outside the pane ended the drag";
    EXPECT_EQ(pane->GetOffset(), QPoint(-240, -1010));
    Mouse(*pane, QEvent::MouseButtonRelease, QPoint(300, 240));
}

TEST_F(PicturePane, TwoPanesWhoseOwnerForwardsTheViewMoveAndZoomTogether) {
    Owner owner;
    owner.resize(1000, 500);
    auto left = MakePane(QSize(500, 500), &owner);
    auto right = MakePane(QSize(500, 500), &owner);
    right->move(500, 0);
    // Both panes are listed, so the left one gets its own view back as well and has to come out
    // unchanged.
    owner.synced = {left.get(), right.get()};
    const QString page = m_files.Solid(QStringLiteral("tall.png"), QSize(1000, 2000), kGreen);
    left->SetImage(page, 0, QPoint(0, 0), 1.0);
    right->SetImage(page, 0, QPoint(0, 0), 1.0);
    left->RenderToImage();
    Wheel(*left, QPoint(250, 250), 120);
    Drag(*left, QPoint(250, 250), QPoint(270, 230));
    QPoint leftView, rightView;
    double leftZoom = 0, rightZoom = 0;
    left->GetView(leftView, leftZoom);
    right->GetView(rightView, rightZoom);
    EXPECT_EQ(rightZoom, 1.05);
    EXPECT_EQ(rightView, leftView);
    // The wheel gives (118 − 125, −12) = (−7, −12) and the drag adds (20, −20). This is read
    // before painting: a picture 525 high in a pane of 500 allows about −25, so the paints below
    // still clamp y in both panes.
    EXPECT_EQ(rightView, QPoint(13, -32));
    left->RenderToImage();
    right->RenderToImage();
    EXPECT_EQ(right->GetOffset(), left->GetOffset());
}

TEST_F(PicturePane, EscapeReachesTheOwnerAndWhiteShowsTheOwnerThrough) {
    Owner owner;
    owner.resize(500, 500);
    // Without this the owner would not fill itself with the palette colour that has to show
    // through the pane.
    owner.setAutoFillBackground(true);
    QPalette palette = owner.palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 255));
    owner.setPalette(palette);
    auto pane = MakePane(QSize(500, 500), &owner);
    pane->SetImage(m_files.Solid(QStringLiteral("tall.png"), QSize(1000, 2000), kRed), 0, QPoint(0, 0), 1.0);
    owner.show();
    // The window has to be on screen before setFocus and the key press, so that the pane really
    // takes part in key handling.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    pane->setFocus();
    QTest::keyClick(pane.get(), Qt::Key_Escape);
    // Escape must not hide the pane as it would close a dialog; the key goes on to the owner
    // instead.
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(owner.escapes, 1);

    const QImage composed = owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // x = 50 is left of the picture, which starts at 125, so the pane paints plain white there.
    EXPECT_EQ(composed.pixel(50, 250), qRgb(0, 128, 255)) << "the pane's white is its colour key";
    // Red is 200 × 150 / 255, about 117.6; green is 128 × 105 / 255, about 52.7; blue is 255 × 105
    // / 255 = 105. The tolerance of 1 allows for either way of rounding.
    const QRgb blended = composed.pixel(250, 250);
    // 150 / 255 of the picture's red over the owner's colour.
    EXPECT_NEAR(qRed(blended), 117, 1);
    EXPECT_NEAR(qGreen(blended), 52, 1);
    EXPECT_NEAR(qBlue(blended), 105, 1);
}
