// The form-template samples of the picture pane: reduced copies of the two
// drawn forms with placeholders, a sample barcode in place of the form's
// picture and no data or editable fields.
#include "CCode128.h"
#include "FormCanvas.h"
#include "FormSkeleton.h"

#include <CPageBillInputShowImage.h>

namespace {

const char* const kSampleNumber = "SNxxxxxxxxx";
const QString kSampleCompany = QStringLiteral("XXXX公司   ");

// The margins of a sample: 5 % beside, 10 % at the top and 10 % at the
// bottom, where a sample with a barcode also leaves its share and the
// number's height, the whole subtraction truncated once.
CRect SampleCanvas(const CRect& client, bool hasCode, double barcodeShare, int numberHeight) {
    CRect rect = client;
    rect.left = static_cast<int>(rect.left + rect.Width() * 0.05);
    const double bottom =
        hasCode ? rect.Height() * 0.1 + rect.Height() * barcodeShare + numberHeight : rect.Height() * 0.1;
    rect.bottom = static_cast<int>(rect.bottom - bottom);
    rect.right = static_cast<int>(rect.right - rect.Width() * 0.05);
    rect.top = static_cast<int>(rect.top + rect.Height() * 0.1);
    return rect;
}

// White bars on black spaces, one pixel a module, at the top right; the
// lines end at the height of the symbol's box, not at its bottom. The number
// is centred under the symbol in the number font, sized by the font the
// sample started with.
void DrawSampleBarcode(FormCanvas& canvas, const CSize& number) {
    CCode128 code;
    code.Encode(kSampleNumber);
    const int w = code.GetWidthInModules();
    CRect& rc = canvas.rc;
    const CRect symbol(rc.right - w, rc.top, rc.right, static_cast<int>(rc.top + rc.Height() * 0.3));
    if (symbol.Width() > 0 && symbol.Height() > 0) {
        code.Draw(&canvas.Dc(), symbol.left, symbol.top, symbol.Height(), symbol.Height(), RGB(255, 255, 255),
                  RGB(0, 0, 0), 1);
        rc.top = static_cast<int>(rc.top + symbol.Height() - rc.Height() * 0.1);
    }
    CFont* previous = canvas.Dc().SelectObject(canvas.barcodeFont);
    const int centre = symbol.left + symbol.Width() / 2;
    canvas.Text(QString::fromLatin1(kSampleNumber),
                CRect(centre - number.cx / 2, rc.top, centre + number.cx / 2, rc.top + number.cy));
    canvas.Dc().SelectObject(previous);
    rc.top = static_cast<int>(rc.top + rc.Height() * 0.03 + number.cy);
}

// Frames, labels and underlines only.
void DrawSampleRemarks(FormCanvas& canvas, bool showPayee) {
    FormSkeleton::DrawRemarks(canvas, showPayee);
    canvas.rc.top = FormSkeleton::RemarksBottom(canvas, showPayee);
}

}  // namespace

void CPageBillInputShowImage::DrawFormTemplatePreview(int mode, int kind, BillTemplate tpl) {
    m_nPreviewMode = mode;
    if (kind != 1 && kind != 2) return;
    // Drawn off screen: a copy of the window would take whatever covers it.
    const CRect rc(0, 0, width(), height());
    QImage sample(rc.Width(), rc.Height(), QImage::Format_RGB32);
    if (!sample.isNull()) {
        CDC dc(&sample);
        if (kind == 1)
            DrawTravelFormPreview(&dc, rc, tpl);
        else
            DrawExpenseFormPreview(&dc, rc, tpl);
    }
    TakePreviewSnapshot(sample);
}

void CPageBillInputShowImage::DrawTravelFormPreview(CDC* dc, CRect rc, BillTemplate tpl) {
    const CSize number = dc->GetTextExtent(QString::fromLatin1(kSampleNumber));
    FormCanvas canvas(*dc, rc, SampleCanvas(rc, tpl.hasCode != 0, 0.45, number.cy), 1.1);
    const int e = canvas.e;
    CRect& area = canvas.rc;
    if (tpl.hasCode) DrawSampleBarcode(canvas, number);
    FormSkeleton::DrawTitle(canvas, kSampleCompany + tpl.name);
    area.top += e;

    canvas.UseFont(canvas.contentFont);
    const CRect claimant(area.left, area.top, area.right, area.top + e);
    canvas.Text(QStringLiteral("出差人: "), claimant, DT_LEFT);
    canvas.Text(QStringLiteral("部门: "), CRect(canvas.X(0.3), area.top, area.right, claimant.bottom), DT_LEFT);
    canvas.Text(QStringLiteral("报销日期: "), claimant, DT_RIGHT);
    area.top += e;
    const int labelWidth = canvas.Extent(QStringLiteral("出差事由: ")).cx;
    canvas.Text(QStringLiteral("出差事由:"), CRect(area.left, area.top, area.left + labelWidth, area.top + e), DT_LEFT);

    const int T = area.top;
    const int n = 6;
    FormSkeleton::DrawTravelTable(canvas, T, n);
    area.top = T + (n + 5) * e;
    DrawSampleRemarks(canvas, tpl.payeeSwitch != 0);

    const QStringList labels{QStringLiteral("总裁:"), QStringLiteral("部门经理/总监:"), QStringLiteral("审核:"),
                             QStringLiteral("出纳:"), QStringLiteral("领款人:")};
    QStringList spacing;
    for (const QString& label : labels) spacing.append(label + QStringLiteral(" ****"));
    QStringList texts = labels;
    if (tpl.approvalSignature) texts[2] = spacing[2];
    FormSkeleton::DrawTravelSignatures(canvas, texts, spacing);
}

void CPageBillInputShowImage::DrawExpenseFormPreview(CDC* dc, CRect rc, BillTemplate tpl) {
    const CSize number = dc->GetTextExtent(QString::fromLatin1(kSampleNumber));
    FormCanvas canvas(*dc, rc, SampleCanvas(rc, tpl.hasCode != 0, 0.43, number.cy), 1.1);
    const int e = canvas.e;
    CRect& area = canvas.rc;
    if (tpl.hasCode) DrawSampleBarcode(canvas, number);
    area.top += FormSkeleton::DrawTitle(canvas, kSampleCompany + tpl.name);

    canvas.UseFont(canvas.contentFont);
    const CRect claimant(area.left, area.top, area.right, area.top + e);
    canvas.Text(QStringLiteral("报销人员:"), claimant, DT_LEFT);
    canvas.Text(QStringLiteral("报销日期:"), claimant, DT_RIGHT);
    area.top += e;

    const int T = area.top;
    const int n = 6;
    FormSkeleton::DrawExpenseTable(canvas, T, n);
    FormSkeleton::DrawExpenseAmount(canvas, T, n, 0, QString());
    area.top = T + (n + 6) * e;
    DrawSampleRemarks(canvas, tpl.payeeSwitch != 0);
    FormSkeleton::DrawExpenseSignatures(canvas, tpl.approvalSignature ? QStringLiteral("审核:****")
                                                                      : QStringLiteral("审核:"));
}
