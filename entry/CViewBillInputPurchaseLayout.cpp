/*
 * Places the purchase view's controls by arithmetic on the client size and paints the background
 * and separator lines. LayoutListArea drives the left side: it sets the filter row, company tree
 * and list, then hands the list height to the paging row, which uses what remains below, and
 * finally refills the filter boxes. The input buttons, the check group and the preview tab have
 * their own routines. The 60 % split is written out wherever it is used, paintEvent included, so a
 * change must reach all those places.
 */
#include "CViewBillInputPurchase.h"

#include <CAppConfig.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

// Sizes follow the client size as it is when a routine runs: B is a twelfth
// of the height, the list side takes 60 % of the width, products are cut to
// whole pixels.

namespace {

constexpr COLORREF kSeparatorColour = RGB(99, 190, 239);

QRect Rect(double x, double y, double width, double height) {
    return QRect(int(x), int(y), int(width), int(height));
}

}  // namespace

int CViewBillInputPurchase::BandHeight() const { return height() / 12; }

void CViewBillInputPurchase::LayoutInputButtons() {
    const int nBand = BandHeight();
    const int h = int(nBand * 0.6);
    const int w = int(h * 2.173913);
    const int y = (nBand - h) / 2;
    int x = 15;
    // At height 900 the band is 75, h 45, w 97 and y 15, so the buttons start at x 15, 132, 249
    // and 366. m_btnInput[1] gets no place here.
    for (CGdipButton* button : {&m_btnInput[0], &m_btnInput[2], &m_btnInput[3], &m_btnInput[4]}) {
        button->setGeometry(x, y, w, h);
        x += w + 20;
    }
}

void CViewBillInputPurchase::LayoutListArea() {
    const int W = width();
    const int H = height();
    const int nBand = BandHeight();
    LayoutFilterRow(nBand);

    const int top = 2 * nBand;
    const int aw = int(W * 0.6 - 10);
    // Division comes first, in whole numbers: at height 900 with a band of 75, 750 / 11 gives 68
    // and the list height is 680, leaving 70 below for the paging row.
    const int lh2 = ((H - 2 * nBand) / 11) * 10;
    // An empty company list counts like several: the tree shows. At width 1000 aw is 590, of which
    // the tree takes 118 and the list 472.
    const bool oneCompany = g_AppConfig.Companies.size() == 1;
    m_treeCompany.setVisible(!oneCompany);
    if (oneCompany) {
        m_listInvoice.setGeometry(5, top, aw, lh2);
    } else {
        m_treeCompany.setGeometry(Rect(5, top, aw * 0.2, lh2));
        m_listInvoice.setGeometry(Rect(5 + aw * 0.2, top, aw * 0.8, lh2));
    }
    LayoutPagingRow(nBand, lh2);
    FillFilterBoxes();
}

void CViewBillInputPurchase::LayoutFilterRow(int nBand) {
    // Centres a 25-pixel box in the second band: with a band of 75, y0 is 100, and the box spans
    // 100 to 125 within 75 to 150.
    const int y0 = (3 * nBand - 25) / 2;
    const int cw = int(width() * 0.1);
    auto* allPages = GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES);
    allPages->move(5, y0);
    int x = 5 + allPages->width() + 40;
    auto* stateLabel = GetDlgItem<QLabel>(IDC_STATIC_EXAMINE_STATE);
    const QSize label = stateLabel->size();
    stateLabel->move(x, y0 + 2);
    x += label.width() + 3;
    GetDlgItem<QComboBox>(IDC_COMBO_EXAMINE_STATE)->setGeometry(x, y0, cw, 25);
    x += cw + 40;
    GetDlgItem<QLabel>(IDC_STATIC_INPUT_WAY)->setGeometry(x, y0 + 2, label.width(), label.height());
    x += label.width() + 3;
    GetDlgItem<QComboBox>(IDC_COMBO_INPUT_WAY)->setGeometry(x, y0, cw, 25);
}

// The page buttons from the left and the action buttons from the list side's
// right edge, centred in the band below the list.
void CViewBillInputPurchase::LayoutPagingRow(int nBand, int nListHeight) {
    const int W = width();
    const int H = height();
    // With height 900, band 75 and list height 680, 70 pixels remain: bh is 28, bw 64, g 8 and y
    // 851, which leaves 21 above and below.
    const int bh = int((H - 2 * nBand - nListHeight) * 0.4);
    const int bw = int(bh * 2.2857144);
    const int g = bw / 8;
    const int y = (H + nListHeight + 2 * nBand - bh) / 2;
    int x = 10;
    for (CGdipButton* button : {&m_btnFirst, &m_btnPrev}) {
        button->setGeometry(x, y, bw, bh);
        x += bw + g;
    }
    const int editHeight = bh / 3 * 2;
    const int editWidth = int(editHeight * 2.2857144);
    GetDlgItem<QLineEdit>(IDC_EDIT_PAGE)->setGeometry(x, y + 3, editWidth, editHeight);
    x += editWidth + g;
    for (CGdipButton* button : {&m_btnNext, &m_btnLast}) {
        button->setGeometry(x, y, bw, bh);
        x += bw + g;
    }
    GetDlgItem<QLabel>(IDC_STATIC_PAGE)->move(x, y + 5);

    // Filled from right to left, m_btnPutIn outermost; after the loop right is the next free
    // place, which m_btnCompany takes when it is shown.
    int right = int(W * 0.6 - bw - g);
    for (CGdipButton* button : {&m_btnPutIn, &m_btnAutoBind, &m_btnDelete, &m_btnReverify, &m_btnExport}) {
        button->setGeometry(right, y, bw, bh);
        right -= bw + g;
    }
    const bool oneCompany = g_AppConfig.Companies.size() == 1;
    m_btnCompany.setVisible(!oneCompany);
    if (!oneCompany) m_btnCompany.setGeometry(right, y, bw, bh);

    const int y0 = (3 * nBand - 25) / 2;
    m_btnPush.setGeometry(Rect(W * 0.6 - bw - g, y0, bw, bh));
    m_btnPush.setVisible(g_AppConfig.PushSetup.openPush != 0);
}

// The boxes show "全部" again; the filter texts in force stay as they are.
void CViewBillInputPurchase::FillFilterBoxes() {
    // Item order is bound to kExamineStateValues and kCollectionTypeValues, which ApplyFilters
    // indexes by position: 审核成功, item 1, filters by "2", and EXCEL录入, item 2, by "3".
    const std::pair<int, QStringList> boxes[] = {
        {IDC_COMBO_EXAMINE_STATE,
         {QString::fromUtf8("全部"), QString::fromUtf8("审核成功"), QString::fromUtf8("审核失败"),
          QString::fromUtf8("人工审核"), QString::fromUtf8("疑似错票")}},
        {IDC_COMBO_INPUT_WAY,
         {QString::fromUtf8("全部"), QString::fromUtf8("扫描仪录入"), QString::fromUtf8("EXCEL录入"),
          QString::fromUtf8("手动录入"), QString::fromUtf8("图片录入")}}};
    for (const auto& [id, items] : boxes) {
        auto* combo = GetDlgItem<QComboBox>(id);
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(0);
    }
}

void CViewBillInputPurchase::LayoutCheckGroup() {
    const int W = width();
    const int H = height();
    GetDlgItem<QWidget>(IDC_GROUP_CHECK)->setGeometry(Rect(W * 0.6 + 5, BandHeight() + 5, W * 0.4 - 10, H * 0.33 - 10));
}

void CViewBillInputPurchase::LayoutPreviewTab() {
    const int W = width();
    const int H = height();
    const int nBand = BandHeight();
    // At height 900 the check group ends at 367 and this tab runs from 377 to 890, so 10 pixels
    // separate them and 10 stay free at the bottom.
    m_tabPreview.setGeometry(Rect(W * 0.6 + 5, H * 0.33 + nBand + 5, W * 0.4 - 10, H * 0.67 - nBand - 15));
}

// White background, a line under the button band and one between the list
// side and the check and picture side.
void CViewBillInputPurchase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int W = width();
    const int nBand = BandHeight();
    painter.setPen(QPen(ColorFromRef(kSeparatorColour), 2, Qt::SolidLine));
    painter.drawLine(0, nBand, W, nBand);
    painter.drawLine(int(W * 0.6), nBand, int(W * 0.6), height());
}
