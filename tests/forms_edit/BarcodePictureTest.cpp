/*
 * Checks how a form page fetches the barcode picture named in its bill, keeps it as a temporary
 * file and draws it above the form. The fixture puts a known picture into the test service,
 * SetBill makes the page download it, and the drawing methods then work from the path the page
 * holds. Positions are read from a recording device context, while one test paints into an image
 * and looks at its pixels. The tests share the service and the temporary folder, so both are reset
 * before each test.
 */
#include "FormPageTest.h"

#include <CAppUtility.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTest>

namespace {

// A picture of the given size, left half black and right half white, as JPEG bytes.
QByteArray BarcodeJpeg(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x) picture.setPixel(x, y, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy even at quality 95, so the drawn halves are later compared with grey limits,
    // not with exact black and white.
    picture.save(&buffer, "JPG", 95);
    return bytes;
}

QStringList BarcodeFiles() {
    return QDir(CAppUtility::GetTempFolder()).entryList({"*.jpg"}, QDir::Files);
}

}  // namespace

class BarcodePicture : public FormPageTest {
protected:
    void SetUp() override {
        FormPageTest::SetUp();
        // Leftover pictures would break the later check that exactly one file remains. The name is
        // appended directly, so the folder path must end in a separator.
        for (const QString& name : BarcodeFiles()) QFile::remove(CAppUtility::GetTempFolder() + name);
        // Stored again for each test, because one of them overwrites this name with bytes that are
        // no picture.
        DevService::Instance().StoreFile("reimbill/barcode/900.jpg", BarcodeJpeg(600, 150), false);
    }

    static ReimburseBillInfo FormWithBarcode(int kind = 1) {
        ReimburseBillInfo form = Form(kind, {});
        form.barpath = "reimbill/barcode/900.jpg";
        form.barcode = "BX2019050400001";
        return form;
    }
};

TEST_F(BarcodePicture, IsFetchedIntoANewTemporaryFileAndTheOldOneRemoved) {
    auto page = MakePage(1000, 500);
    page->SetBill(FormWithBarcode());
    const QString first = page->m_strBarcodePath;
    EXPECT_TRUE(first.startsWith(CAppUtility::GetTempFolder()));
    EXPECT_TRUE(first.endsWith(".jpg"));
    ASSERT_TRUE(QFile::exists(first));
    // One SetBill makes one download, already finished when the call returns.
    const QList<QJsonObject> downloads = Requests("/download/downloadImg");
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads[0]["body"].toString(), "fileName=reimbill/barcode/900.jpg");

    // The file is named after the clock. Without this wait the second download could get the same
    // name, and the comparison below would fail.
    QTRY_VERIFY(g_AppUtility.FormatCurrentTime(12) + ".jpg" != QFileInfo(first).fileName());
    page->SetBill(FormWithBarcode(2));
    EXPECT_NE(page->m_strBarcodePath, first);
    // The single entry is the new file, so SetBill has removed the one before it.
    EXPECT_EQ(BarcodeFiles(), QStringList{QFileInfo(page->m_strBarcodePath).fileName()});

    const QString last = page->m_strBarcodePath;
    // Destroying the page deletes its last file too.
    page.reset();
    EXPECT_FALSE(QFile::exists(last));
}

TEST_F(BarcodePicture, IsDrawnAQuarterOfTheClientWideInTheTopRightCorner) {
    auto page = MakePage(1000, 500);
    page->SetBill(FormWithBarcode());
    CDC dc;
    dc.SetRecording(true);
    CRect rc(40, 30, 900, 480);
    const CRect picture = page->DrawBarcodePicture(&dc, page->m_strBarcodePath, rc);
    // The width is 1000 / 4 = 250 and the height trunc(250 × 150 / 600) = 62, set against the
    // right edge 900.
    EXPECT_EQ(picture, CRect(650, 30, 900, 92));
    // The rectangle is also an output: its top moves from 30 to 92, below the picture.
    EXPECT_EQ(rc, CRect(40, 92, 900, 480));
    ASSERT_EQ(dc.GetRecords().size(), 1);
    EXPECT_EQ(dc.GetRecords()[0].call, "DrawPicture");
    EXPECT_EQ(dc.GetRecords()[0].pictureSize, QSize(250, 62));

    // Drawn on the page: black on the left half of the picture, white on the right.
    QImage image(1000, 500, QImage::Format_RGB32);
    {
        CDC onImage(&image);
        page->OnEraseBkgnd(&onImage);
    }
    // The travel canvas (50, 23, 952, 475): the picture at (702, 23) to (952, 85).
    EXPECT_LT(qGray(image.pixel(760, 55)), 40);
    // The halves meet at 702 + 125 = 827, so 760 is in the black one and 900 in the white one.
    EXPECT_GT(qGray(image.pixel(900, 55)), 215);
    EXPECT_EQ(image.pixel(690, 55), qRgb(255, 255, 255));
}

TEST_F(BarcodePicture, TheNumberStandsCentredUnderThePictureAndTheFormMovesDown) {
    auto page = MakePage(1000, 500);
    page->SetBill(FormWithBarcode());
    CDC dc;
    dc.SetRecording(true);
    page->DrawTravelForm(&dc, page->ClientRect());
    const DcRecord* number = nullptr;
    const DcRecord* title = nullptr;
    for (const DcRecord& record : dc.GetRecords()) {
        if (record.text == "BX2019050400001") number = &record;
        if (record.text.endsWith(U("差旅报销"))) title = &record;
    }
    ASSERT_NE(number, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(number->font.face, U("黑体"));
    EXPECT_EQ(number->font.height, 18);  // W 902 / 50
    EXPECT_EQ(number->box.top, 23 + 62);
    EXPECT_EQ((number->box.left + number->box.right) / 2, 702 + 125);
    const int th = number->box.Height();
    // The height of the number depends on the font, so it is taken from the record. With a box 18
    // high the title would start at 85 + trunc(11.7 + 18) = 114.
    EXPECT_EQ(title->box.top, 85 + int((475 - 85) * 0.03 + th));
}

TEST_F(BarcodePicture, AMissingOrUnreadablePictureLeavesThePictureOut) {
    auto page = MakePage(1000, 500);
    // The download succeeds here, but its bytes cannot be decoded as a picture.
    DevService::Instance().StoreFile("reimbill/barcode/900.jpg", "not a picture", false);
    page->SetBill(FormWithBarcode());
    CDC dc;
    dc.SetRecording(true);
    page->DrawTravelForm(&dc, page->ClientRect());
    bool numberAcrossTheCanvas = false;
    for (const DcRecord& record : dc.GetRecords()) {
        EXPECT_NE(record.call, "DrawPicture");
        // Without a picture no room is kept for one: the number starts at the canvas top 23,
        // centred at (50 + 952) / 2 = 501.
        if (record.text == "BX2019050400001")
            numberAcrossTheCanvas = record.box.top == 23 && (record.box.left + record.box.right) / 2 == 501;
    }
    EXPECT_TRUE(numberAcrossTheCanvas);

    // Now the download itself fails, and then the number is left out as well.
    DevService::Instance().InjectFault("/download/downloadImg", "http500");
    page->SetBill(FormWithBarcode());
    CDC missing;
    missing.SetRecording(true);
    page->DrawTravelForm(&missing, page->ClientRect());
    for (const DcRecord& record : missing.GetRecords()) EXPECT_NE(record.text, "BX2019050400001");
}
