/*
 * Draws sample travel and expense forms for a template and checks their layout, texts and barcode.
 * The same drawing is examined in two ways: as pixels, through the pane's preview picture or
 * Sample, and as a list of drawing calls, through Records. Kind 1 selects the travel form and kind
 * 2 the expense form. The expected coordinates hold for a 735 × 500 pane alone, so the fixture
 * sizes it before each test and the helpers draw at that size.
 */
#include "BarcodeReader.h"
#include "FormPageTest.h"

#include <CPageBillInputShowImage.h>

namespace {

// The name reaches the drawn title, so changing it here also changes the text that the title check
// looks for.
BillTemplate Template(int hasCode, int payeeSwitch = 0, int approvalSignature = 0) {
    BillTemplate tpl;
    tpl.name = QStringLiteral("差旅报销单");
    tpl.hasCode = hasCode;
    tpl.payeeSwitch = payeeSwitch;
    tpl.approvalSignature = approvalSignature;
    return tpl;
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// A 735 × 500 pane: the samples' canvas is 36 to 700 wide, W 664.
class FormTemplatePreview : public ::testing::Test {
protected:
    // The attribute has to be set before show(), or a real window would appear during the test.
    void SetUp() override {
        pane.setAttribute(Qt::WA_DontShowOnScreen);
        pane.show();
        pane.resize(735, 500);
    }
    // The sample drawn onto a picture of the pane's size.
    QImage Sample(int kind, const BillTemplate& tpl) {
        // Filled with gray first, so that a spot the drawing fails to cover differs from the white
        // expected there.
        QImage picture(735, 500, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        CDC dc(&picture);
        if (kind == 1)
            pane.DrawTravelFormPreview(&dc, CRect(0, 0, 735, 500), tpl);
        else
            pane.DrawExpenseFormPreview(&dc, CRect(0, 0, 735, 500), tpl);
        return picture;
    }
    // Recording gives exact boxes, fonts and texts, which could not be read back from pixels.
    QList<DcRecord> Records(int kind, const BillTemplate& tpl) {
        CDC dc;
        dc.SetRecording(true);
        if (kind == 1)
            pane.DrawTravelFormPreview(&dc, CRect(0, 0, 735, 500), tpl);
        else
            pane.DrawExpenseFormPreview(&dc, CRect(0, 0, 735, 500), tpl);
        return dc.GetRecords();
    }
    // Matches the whole text, so "审核:" does not find "审核: ****". The pointer refers into the given
    // list, which must stay alive and unchanged while it is used; null means no match.
    static const DcRecord* Find(const QList<DcRecord>& records, const QString& text) {
        for (const DcRecord& record : records)
            if (record.call == "DrawText" && record.text == text) return &record;
        return nullptr;
    }
    static QList<DcRecord> BarcodeLines(const QList<DcRecord>& records) {
        QList<DcRecord> lines;
        for (const DcRecord& record : records)
            if (record.call == "LineTo" && record.pen.colour == RGB(255, 255, 255)) lines.append(record);
        return lines;
    }

    CPageBillInputShowImage pane;
};

TEST_F(FormTemplatePreview, TheSampleBarcodeStandsWhiteOnBlackAtTheTopRightWithTheNumberUnderIt) {
    pane.DrawFormTemplatePreview(1, 1, Template(1));
    const QImage preview = pane.m_imgPreview.Pixels().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(preview.size(), QSize(735, 500));
    const QList<DcRecord> records = Records(1, Template(1));
    const DcRecord* number = Find(records, "SNxxxxxxxxx");
    ASSERT_NE(number, nullptr);
    const int sh = number->box.Height();  // the layer's default font
    // The expected layout follows from the height of the number's text. Were sh 20, bottom would
    // be 500 - 295 = 205, top int(20.5) = 20 and symbolHeight int(20 + 55.5) - 20 = 55. The
    // truncation comes before the subtraction, and a different order could shift the result by a
    // pixel.
    const int bottom = int(500 - (50 + 225 + sh));
    const int top = int(bottom * 0.1);
    const int symbolHeight = int(top + (bottom - top) * 0.3) - top;

    // Every module a one-pixel line from the symbol's top to y = its height, the bars white.
    QList<DcRecord> modules;
    // Vertical lines from x = 544 on that start at the symbol's top are its modules. The symbol
    // ends at the canvas edge: 700 - 156 = 544, so the last module stands at 699.
    for (const DcRecord& record : records)
        if (record.call == "LineTo" && record.box.left == record.box.right && record.box.left >= 544 && record.box.top == top)
            modules.append(record);
    ASSERT_EQ(modules.size(), 156);
    EXPECT_EQ(modules.first().box, CRect(544, top, 544, symbolHeight));
    EXPECT_EQ(modules.last().box.left, 699);
    ASSERT_GT(symbolHeight, top);
    // The lines end at y = symbolHeight, so the copied strip is symbolHeight - top pixels high.
    QImage symbol(156, symbolHeight - top, QImage::Format_RGB32);
    for (int y = top; y < symbolHeight; ++y)
        for (int x = 0; x < 156; ++x) {
            const QRgb pixel = preview.pixel(544 + x, y);
            // A blended shade would mean that modules run into each other, so pure black and pure
            // white alone are accepted.
            ASSERT_TRUE(pixel == qRgb(255, 255, 255) || pixel == qRgb(0, 0, 0)) << x << ", " << y;
            // The XOR flips the three colour bytes and leaves the alpha byte as it is.
            symbol.setPixel(x, y - top, pixel ^ 0x00FFFFFF);  // dark bars for the reader
        }
    EXPECT_EQ(preview.pixel(543, top + 1), qRgb(255, 255, 255)) << "no quiet zone drawn";
    // The pixel left of the symbol is plain page white, so the margin a reader needs is added to
    // the copy here.
    EXPECT_EQ(ReadBarcode(WithQuietZone(symbol, 3)), "SNxxxxxxxxx");

    // The number centred under the symbol's middle, in 黑体 of W / 50.
    EXPECT_EQ(number->box.left, 544 + 78 - number->box.Width() / 2);
    EXPECT_EQ(number->box.right, 544 + 78 + number->box.Width() / 2);
    // W / 50 is 664 / 50 = 13.28, cut to 13.
    EXPECT_EQ(number->font, (FontSpec{U("黑体"), 13, 0, 600, false, false, 0}));
    // With the example of sh 20 from above this is int(20 + 55 - 18.5) = 56.
    EXPECT_EQ(number->box.top, int(top + symbolHeight - (bottom - top) * 0.1));
    EXPECT_EQ(number->format, UINT(DT_CENTER | DT_SINGLELINE | DT_VCENTER));
}

TEST_F(FormTemplatePreview, WithoutABarcodeTheCanvasKeepsTenPercentAtTheBottom) {
    for (int kind : {1, 2}) {
        const QList<DcRecord> records = Records(kind, Template(0));
        EXPECT_TRUE(BarcodeLines(records).isEmpty());
        EXPECT_EQ(Find(records, "SNxxxxxxxxx"), nullptr);
        // The part after the spaces is the template's name, so this also shows that the name is
        // drawn for both kinds.
        const DcRecord* title = Find(records, U("XXXX公司   差旅报销单"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->box.left, 36);
        EXPECT_EQ(title->box.right, 700);
        EXPECT_EQ(title->box.top, 45) << "10 % of the 450 left by the bottom margin";
        EXPECT_EQ(title->font.face, U("华文楷体"));
        EXPECT_EQ(title->font.height, 18);
    }
}

TEST_F(FormTemplatePreview, TheSwitchesChooseTheReviewerTextAndTheRemarksVariant) {
    const QStringList travelLabels{U("总裁:"), U("部门经理/总监:"), U("审核:"), U("出纳:"), U("领款人:")};
    QList<int> positionsOff;
    // Approval 0 has to run first, because it stores the positions that the second pass compares
    // with.
    for (int approval : {0, 1}) {
        const QList<DcRecord> travel = Records(1, Template(0, 0, approval));
        QList<int> positions;
        for (const QString& label : travelLabels) {
            // The signature switch changes this one label. The travel form puts a space before the
            // asterisks and the expense form does not, so the two need different search texts.
            const QString text = label == U("审核:") && approval ? U("审核: ****") : label;
            const DcRecord* record = Find(travel, text);
            ASSERT_NE(record, nullptr) << text.toStdString();
            positions.append(record->box.left);
        }
        if (approval)
            EXPECT_EQ(positions, positionsOff) << "the labels keep their places";
        else
            positionsOff = positions;
        EXPECT_EQ(Find(travel, U("审核: ****")) != nullptr, approval == 1);
        const QList<DcRecord> expense = Records(2, Template(0, 0, approval));
        EXPECT_NE(Find(expense, approval ? U("审核:****") : U("审核:")), nullptr);
        EXPECT_EQ(Find(expense, U("审核:")) != nullptr, approval == 0);
    }
    for (int kind : {1, 2})
        for (int payee : {0, 1}) {
            // With the payee switch on, the remarks are a numbered list with the bank account
            // first and other information third. With it off, other information stands alone
            // without a number. Whole-text matching keeps the two variants apart.
            const QList<DcRecord> records = Records(kind, Template(0, payee));
            EXPECT_EQ(Find(records, U("1、开户银行及账号:")) != nullptr, payee == 1) << kind;
            EXPECT_EQ(Find(records, U("3、其他信息:")) != nullptr, payee == 1) << kind;
            EXPECT_EQ(Find(records, U("其他信息:")) != nullptr, payee == 0) << kind;
            for (const DcRecord& record : records)
                EXPECT_FALSE(record.call == "FillRect" && record.brush.colour == RGB(200, 255, 255)) << "no field";
        }
}

TEST_F(FormTemplatePreview, TheExpenseSampleShowsYuanAndZeroInTheLastTwoDigitBoxes) {
    const QList<DcRecord> records = Records(2, Template(1, 1, 1));
    // Nine boxes, each 20 wide, fill the space from 520 to the canvas edge at 700. 佰 and 拾 each
    // name two boxes, so texts are assigned by box edges and not by their unit.
    const int edges[10] = {520, 540, 560, 580, 600, 620, 640, 660, 680, 700};
    const QString units[9] = {U("佰"), U("拾"), U("万"), U("仟"), U("佰"), U("拾"), U("元"), U("角"), U("分")};
    for (int i = 0; i < 9; ++i) {
        QStringList texts;
        for (const DcRecord& record : records)
            if (record.call == "DrawText" && record.box.left == edges[i] && record.box.right == edges[i + 1])
                texts.append(record.text);
        // Each box shows its unit twice. The sample amount adds ¥ in the 角 box and 0 in the 分 box,
        // and the comparison also fixes the drawing order, units first.
        QStringList expected{units[i], units[i]};
        if (i == 7) expected.append(U("¥"));
        if (i == 8) expected.append(U("0"));
        EXPECT_EQ(texts, expected) << "box " << i;
    }
    // An exact match on the label alone shows that no amount in words is appended to it.
    EXPECT_NE(Find(records, U("申请金额（大写）:")), nullptr) << "no capitals";
    for (const char* placeholder : {"报销人员:", "报销日期:", "财务审核金额（大写）:", "负责人签字", "出纳:", "领款人:"})
        EXPECT_NE(Find(records, U(placeholder)), nullptr) << placeholder;
}

TEST_F(FormTemplatePreview, ThePreviewReplacesThePictureFittedAtZoomOneAndAnotherKindKeepsIt) {
    // A moved and zoomed view is set first, since a fresh pane might pass the checks below without
    // any reset.
    pane.SetView(40, 30, 2.0);
    pane.DrawFormTemplatePreview(1, 2, Template(1, 1, 0));
    EXPECT_EQ(pane.m_nPreviewMode, 1);
    EXPECT_DOUBLE_EQ(pane.GetZoom(), 1.0);
    EXPECT_EQ(pane.GetImageSize(), QSize(735, 500));
    EXPECT_DOUBLE_EQ(pane.GetFitScale(), 1.0);
    EXPECT_EQ(pane.GetOffset(), QPoint(0, 0));
    const QImage expense = Sample(2, Template(1, 1, 0));
    // Both sides are brought to one format because QImage's comparison fails for images of
    // different formats.
    EXPECT_EQ(pane.m_imgPreview.Pixels().convertToFormat(QImage::Format_RGB32), expense);
    EXPECT_EQ(expense.pixel(0, 0), qRgb(255, 255, 255)) << "the whole client filled white";

    // Kind 3 is neither of the two forms: the mode still changes to 2, but the expense picture
    // stays, although the template differs too.
    pane.DrawFormTemplatePreview(2, 3, Template(0));
    EXPECT_EQ(pane.m_nPreviewMode, 2);
    EXPECT_EQ(pane.m_imgPreview.Pixels().convertToFormat(QImage::Format_RGB32), expense);
    // A known kind replaces the picture again, so the previous call did not block later previews.
    pane.DrawFormTemplatePreview(1, 1, Template(0));
    EXPECT_NE(pane.m_imgPreview.Pixels().convertToFormat(QImage::Format_RGB32), expense);
    // The pane shows the sample it holds.
    EXPECT_EQ(pane.RenderToImage().pixel(367, 250), pane.m_imgPreview.Pixels().pixel(367, 250));
}
