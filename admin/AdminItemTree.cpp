/*
 * Builds and arranges the parts the settings trees share: three buttons and a tree on a white
 * view, and a splitter frame laid over a page. The functions keep no state of their own, so the
 * caller passes the same controls in again for placing, images and layout. PlaceControls hands
 * over empty rectangles; the buttons and the tree get their geometry from Layout, which has to run
 * again when the view's size changes.
 */
#include "AdminItemTree.h"

#include <CGdipButton.h>
#include <CSplitterWndEx.h>
#include <PlaceControl.h>

#include <QPixmap>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMargin = 10;
constexpr int kButtonDivisor = 25;
constexpr int kNormalIcon = 355;
constexpr int kSelectedIcon = 354;
constexpr int kIconSize = 24;

}  // namespace

namespace AdminItemTree {

void PlaceControls(QWidget& view, CGdipButton& add, CGdipButton& modify, CGdipButton& remove, QTreeWidget& tree,
                   const int (&ids)[4]) {
    QPalette white = view.palette();
    white.setColor(QPalette::Window, Qt::white);
    view.setPalette(white);
    view.setAutoFillBackground(true);
    // The ids come in the order add, modify, remove, tree; i walks through the first three.
    int i = 0;
    for (auto [button, caption] : {std::pair{&add, "添加"}, std::pair{&modify, "修改"}, std::pair{&remove, "删除"}}) {
        button->setText(QString::fromUtf8(caption));
        button->setToolTip(button->text());
        PlaceControl(*button, &view, QRect(), ids[i++]);
    }
    PlaceControl(tree, &view, QRect(), ids[3]);
    tree.setHeaderHidden(true);
    tree.setRootIsDecorated(true);
    tree.setIconSize(QSize(kIconSize, kIconSize));
}

QIcon ItemIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/PNG/%1").arg(kNormalIcon)), QIcon::Normal);
    icon.addPixmap(QPixmap(QStringLiteral(":/PNG/%1").arg(kSelectedIcon)), QIcon::Selected);
    return icon;
}

void LoadButtonImages(CGdipButton& add, CGdipButton& modify, CGdipButton& remove) {
    add.LoadStdImage(502);
    modify.LoadStdImage(503);
    remove.LoadStdImage(501);
}

void Layout(const QWidget& view, CGdipButton& add, CGdipButton& modify, CGdipButton& remove, QWidget& tree) {
    const QRect r = view.rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int h = r.height();
    // The width follows from the height, 80 to 35. A view 720 high leaves h = 700, so the buttons
    // are 28 high and 1600 / 25 = 64 wide, at x = 10, 84 and 158.
    const int buttonWidth = (h * 80 / 35) / kButtonDivisor;
    const int buttonHeight = h / kButtonDivisor;
    int x = r.left();
    for (CGdipButton* button : {&add, &modify, &remove}) {
        button->setGeometry(x, r.top(), buttonWidth, buttonHeight);
        x += buttonWidth + kMargin;
    }
    const int treeTop = r.top() + buttonHeight + kMargin;
    // QRect::bottom() is top + height − 1, hence the + 1. A view too low for the tree gives it
    // height 0 instead of a negative one.
    tree.setGeometry(r.left(), treeTop, r.width(), std::max(r.bottom() + 1 - treeTop, 0));
}

CSplitterWndEx* CreateFrame(QWidget& page, QWidget*& frame) { return CSplitterWndEx::CreateInFrame(page, frame, 1, 2); }

void ResizeFrame(const QWidget& page, QWidget& frame, CSplitterWndEx& splitter, double firstColumnShare) {
    frame.setGeometry(page.rect());
    frame.show();
    splitter.SetColumnInfo(0, std::max(int(page.width() * firstColumnShare), 0), 0);
    splitter.RecalcLayout();
}

}  // namespace AdminItemTree
