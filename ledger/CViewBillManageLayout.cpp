// The one-time proportional layout of the ledger view. Products of an integer
// and a fraction are computed in floating point and cut toward zero.
#include "CViewBillManage.h"

#include <DialogUnits.h>

#include <QCheckBox>
#include <QLabel>

namespace {

// With a label height of 13, 1.5 * 13 = 19.5 becomes a row of 19. Positions and sizes are mostly
// cut one by one, so neighbouring controls can differ by a pixel.
int Cut(double value) { return static_cast<int>(value); }

}  // namespace

// The five sizes as the template's font makes them.
CViewBillManage::TemplateSizes CViewBillManage::TemplateSizes::Measured() {
    const QSizeF base = DialogBaseUnits(QStringLiteral("宋体"), 9);
    // The arguments are dialog units, which the base units of the font turn into pixels; the
    // rectangle starts at 0,0 because only its size is kept.
    const auto size = [&base](int width, int height) { return MapDialogRect(QRect(0, 0, width, height), base).size(); };
    // The values are matched to the struct's members by position, so this order and the
    // declaration must change together.
    return {size(37, 8), size(9, 8), size(8, 8), size(56, 10), size(61, 11)};
}

// The looked-up widget is used without a null check, so each id passed in must belong to a control
// that already exists.
void CViewBillManage::Place(int id, int x, int y, int w, int h) { GetDlgItem<QWidget>(id)->setGeometry(x, y, w, h); }

// Runs once; later calls, and resizing, leave every control where it is.
void CViewBillManage::LayoutControls() {
    // The geometry comes from rect() at the first call, so the view needs its real size by then.
    if (m_bLayoutDone) return;
    m_bLayoutDone = 1;
    QRect V = rect().adjusted(5, 5, -5, -5);
    // Nearly every measure derives from the label height. For 13: row R = 19, button Bw = 2080 /
    // 35 = 59 wide and Bh = 26 high, gap G = 11.
    const int Lh = m_templateSizes.codeLabel.height();
    const int R = Cut(Lh * 1.5);
    const int Bw = Cut(Lh * 2 * 80 / 35.0);
    const int Bh = Cut(Lh * 2.0);
    const int G = Cut(Bw * 0.2);
    QRect F(QPoint(V.left(), V.top()), QPoint(V.right(), V.top() + 4 * R - 1));
    const int y1 = Cut(F.top() + 0.5 * R);
    // QRect's right() is the last pixel inside, hence the + 1 to get the outer edge. With Bw 59
    // and G 11, reset starts 70 pixels before that edge and query 140, which leaves 11 between
    // them.
    Place(IDC_BTN_RESET, F.right() + 1 - Bw - G, y1, Bw, Bh);
    Place(IDC_BTN_QUERY, F.right() + 1 - 2 * (Bw + G), y1, Bw, Bh);
    // Done after the buttons, which need the full right edge. The buttons and their gaps take 2 *
    // (Bw + G); the third G separates them from the filters. K is then an eighth of what remains.
    F.setRight(F.right() - (3 * G + 2 * Bw));
    const int K = Cut(F.width() / 8.0);
    PlaceFilterCells(F, K);
    PlaceCustomArea(F, K);

    // From here V shrinks step by step: below the filter band, then right of the tree. The list
    // and the command bar rely on the values left by the steps before.
    V.setTop(V.top() + 4 * R);
    const int treeWidth = Cut(V.width() * 0.125);
    m_treeTime.setGeometry(V.left(), V.top(), treeWidth, V.height());
    V.setLeft(V.left() + treeWidth);
    m_listInvoice.setGeometry(V.left(), V.top(), V.width(), V.height() - 3 * R);
    // The bar begins where the list ends and fills the 3 * R kept free there, inset by 10 on both
    // sides.
    PlaceCommandBar(QRect(QPoint(V.left() + 10, V.top() + V.height() - 3 * R), QPoint(V.right() - 10, V.bottom())));
}

// Five cells of label and field in two rows, then the amount and date ranges
// and the direction.
void CViewBillManage::PlaceFilterCells(const QRect& F, int K) {
    const int Lw = m_templateSizes.codeLabel.width();
    const int R = Cut(m_templateSizes.codeLabel.height() * 1.5);
    // For R = 19 the rows start 9 and 41 below the band's top, so the second ends at 60, inside
    // the band's 76.
    const int y1 = Cut(F.top() + 0.5 * R);
    const int y2 = Cut(F.top() + 2.2 * R);
    const int cells[5][4] = {{IDC_STATIC_CODE, IDC_EDIT_CODE, IDC_STATIC_NUMBER, IDC_EDIT_NUMBER},
                             {IDC_STATIC_INPUT_WAY, IDC_COMBO_INPUT_WAY, IDC_STATIC_INPUTER, IDC_EDIT_INPUTER},
                             {IDC_STATIC_INVOICE_TYPE, IDC_COMBO_INVOICE_TYPE, IDC_STATIC_BILL_KIND, IDC_COMBO_BILL_KIND},
                             {IDC_STATIC_SELLER, IDC_EDIT_SELLER, IDC_STATIC_BUYER, IDC_EDIT_BUYER},
                             {IDC_STATIC_GOODS, IDC_EDIT_GOODS, IDC_STATIC_RECHECK, IDC_COMBO_RECHECK}};
    for (int k = 0; k < 5; ++k) {
        int left = F.left() + k * K;
        const int right = F.left() + (k + 1) * K;
        // Seven percent of each cell is the gap before its label. With K = 100 the label starts at
        // 7 and label plus field share 93.
        left += Cut(0.07 * (right - left));
        const int width = right - left;
        Place(cells[k][0], left, y1, Lw, R);
        Place(cells[k][1], left + Lw, y1, width - Lw, R);
        Place(cells[k][2], left, y2, Lw, R);
        Place(cells[k][3], left + Lw, y2, width - Lw, R);
    }

    // The ranges take one and a half cells, from 5 K to 6.5 K.
    int left = F.left() + 5 * K;
    const int right = Cut(F.left() + 6.5 * K);
    left += Cut(0.05 * (right - left));
    const int D = m_templateSizes.amountDash.width();
    // Kept as a fraction so that the halves are cut only when placed. With 143 pixels, a label of
    // 40 and a dash of 10, h is 46.5: each field is 46 wide and the dash starts at offset 86.
    const double h = (right - left - Lw - D) * 0.5;
    const int rows[2][4] = {{IDC_STATIC_AMOUNT, IDC_EDIT_AMOUNT_FROM, IDC_STATIC_AMOUNT_DASH, IDC_EDIT_AMOUNT_TO},
                            {IDC_STATIC_BILLING_DATE, IDC_DATE_FROM, IDC_STATIC_DATE_DASH, IDC_DATE_TO}};
    for (int r = 0; r < 2; ++r) {
        const int y = r == 0 ? y1 : y2;
        Place(rows[r][0], left, y, Lw, R);
        Place(rows[r][1], left + Lw, y, Cut(h), R);
        Place(rows[r][2], Cut(left + Lw + h), y, D, R);
        Place(rows[r][3], Cut(left + Lw + h + D), y, Cut(h), R);
    }

    // The direction takes only the first row of its cell; the second row below it belongs to
    // PlaceCustomArea.
    const int directionRight = Cut(F.left() + 7.5 * K);
    int directionLeft = Cut(F.left() + 6.5 * K);
    directionLeft += Cut(0.07 * (directionRight - directionLeft));
    Place(IDC_STATIC_BUY_SALE, directionLeft, y1, Lw, R);
    Place(IDC_COMBO_BUY_SALE, directionLeft + Lw, y1, directionRight - directionLeft - Lw, R);
}

// The custom-field combo and its colon in the second row; the rest of that
// row is where the value editors go.
void CViewBillManage::PlaceCustomArea(const QRect& F, int K) {
    const int Lw = m_templateSizes.codeLabel.width();
    const int Lh = m_templateSizes.codeLabel.height();
    const int R = Cut(Lh * 1.5);
    const int Bw = Cut(Lh * 2 * 80 / 35.0);
    const int directionLeft = Cut(F.left() + 6.5 * K);
    const int directionRight = Cut(F.left() + 7.5 * K);
    // This repeats the direction cell's arithmetic from PlaceFilterCells; change the two together.
    const int directionWidth = directionRight - (directionLeft + Cut(0.07 * (directionRight - directionLeft)));
    int left = directionLeft + Cut(0.07 * directionWidth);
    int top = F.top();
    // The area reaches past the eight cells, beneath the query and reset buttons, which end above
    // the second row.
    const int right = F.left() + 8 * K + 2 * Bw;
    const int Cw = m_templateSizes.customColon.width();
    const int y = Cut(top + 2.2 * R);
    // Combo and colon together are exactly two label widths wide.
    m_comboCustomField.setGeometry(left, y, 2 * Lw - Cw, R);
    left += 2 * Lw - Cw;
    Place(IDC_STATIC_CUSTOM_COLON, left, y, Cw, R);
    left += Cw;
    top += Cut(2.2 * R);
    // Only the rectangle is stored here. The - 1 on both corners makes up for QRect's inclusive
    // corners, so the height is R.
    m_rcCustomValue = QRect(QPoint(left, top), QPoint(right - 1, top + R - 1));
}

// The check box and the command buttons from the left, the paging controls
// and the page label from the right.
void CViewBillManage::PlaceCommandBar(QRect bar) {
    const int Lh = m_templateSizes.codeLabel.height();
    const int R = Cut(Lh * 1.5);
    const int Bw = Cut(Lh * 2 * 80 / 35.0);
    const int Bh = Cut(Lh * 2.0);
    const int G = Cut(Bw * 0.2);
    // The buttons are centred on the middle of the bar's three rows. They are higher than a row,
    // so the offset is negative: (19 - 26) / 2 = -3.
    const int yB = bar.top() + R + (R - Bh) / 2;
    const QSize box = m_templateSizes.allPages;
    Place(IDC_CHECK_ALL_PAGES, bar.left(), bar.top() + R + (R - box.height()) / 2, box.width(), box.height());
    int left = bar.left() + box.width() + 10;
    for (int id : {IDC_BTN_REVERIFY, IDC_BTN_EXPORT, IDC_BTN_PRINT, IDC_BTN_DELETE, IDC_BTN_PUSH}) {
        Place(id, left, yB, Bw, Bh);
        left += Bw + G;
    }
    Place(IDC_STATIC_EXPORT_STATUS, left, yB, 3 * Bw, Bh);

    // Placed from the right edge inwards, so the ids run backwards; on screen they read first,
    // previous, page field, next, last, with the page label before them.
    int right = bar.right() + 1;
    for (int id : {IDC_BTN_LAST, IDC_BTN_NEXT}) {
        Place(id, right - Bw, yB, Bw, Bh);
        right -= Bw + G;
    }
    Place(IDC_EDIT_PAGE, right - Bw / 2, bar.top() + R, Bw / 2, R);
    right -= Bw / 2 + G;
    for (int id : {IDC_BTN_PREV, IDC_BTN_FIRST}) {
        Place(id, right - Bw, yB, Bw, Bh);
        right -= Bw + G;
    }
    const int W = m_templateSizes.pageLabel.width();
    Place(IDC_STATIC_PAGE, right - W, bar.top() + R, W, R);
}
