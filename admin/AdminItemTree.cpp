#include "AdminItemTree.h"

#include <CGdipButton.h>
#include <CSplitterWndEx.h>

#include <QPixmap>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMargin = 10;
constexpr int kButtonDivisor = 25;
constexpr int kNormalIcon = 355;
constexpr int kSelectedIcon = 354;

}  // namespace

namespace AdminItemTree {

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
    const int buttonWidth = (h * 80 / 35) / kButtonDivisor;
    const int buttonHeight = h / kButtonDivisor;
    int x = r.left();
    for (CGdipButton* button : {&add, &modify, &remove}) {
        button->setGeometry(x, r.top(), buttonWidth, buttonHeight);
        x += buttonWidth + kMargin;
    }
    const int treeTop = r.top() + buttonHeight + kMargin;
    tree.setGeometry(r.left(), treeTop, r.width(), std::max(r.bottom() + 1 - treeTop, 0));
}

CSplitterWndEx* CreateFrame(QWidget& page, QWidget*& frame) {
    frame = new QWidget(&page);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    frame->setAutoFillBackground(true);
    frame->hide();
    auto* splitter = new CSplitterWndEx;
    splitter->CreateStatic(frame, 1, 2);
    return splitter;
}

void ResizeFrame(const QWidget& page, QWidget& frame, CSplitterWndEx& splitter, double firstColumnShare) {
    frame.setGeometry(page.rect());
    frame.show();
    splitter.SetColumnInfo(0, std::max(int(page.width() * firstColumnShare), 0), 0);
    splitter.RecalcLayout();
}

}  // namespace AdminItemTree
