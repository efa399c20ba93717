/*
 * Asks how to resolve a file name conflict and hands back the answer as a result code plus two
 * stored values. The names must be set before exec(), because it builds the button texts from them
 * just before the dialog opens. The set-up runs in a fixed order: window size, font base, control
 * positions, button lines, fonts; each step uses sizes left by earlier ones. Every way out goes
 * through done(): the choice buttons store their answer first and end with IDOK, while cancelling
 * ends with IDCANCEL.
 */
#include "CDlgCopyFile.h"

#include "CImageButtonOneEx.h"
#include "GdiFont.h"

#include <AppMessageBox.h>
#include <PostedMessage.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

const QColor kBlue(0, 0, 200);

// Pixel values of the layout are truncated, as the window geometry is whole pixels.
int Trunc(double value) { return static_cast<int>(value); }

// The right and bottom edges are exclusive, so rectangles sharing an edge value touch without
// overlapping.
QRect FromEdges(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

QString Face() { return QString::fromUtf8("宋体"); }

}  // namespace

CDlgCopyFile::CDlgCopyFile(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_staticExists(new QLabel(QString::fromUtf8("此位置已经包含同名文件"), this)),
      m_staticPick(new QLabel(QString::fromUtf8("请单击要保留的文件"), this)),
      m_btnReplace(new CImageButtonOneEx(this)),
      m_btnSkip(new CImageButtonOneEx(this)),
      m_btnRename(new CImageButtonOneEx(this)),
      m_checkApplyToAll(new QCheckBox(QString::fromUtf8("为之后所有冲突执行此操作"), this)),
      m_btnSkipDefault(new QPushButton(QString::fromUtf8("跳 过"), this)),
      m_btnCancel(new QPushButton(QString::fromUtf8("取 消"), this)) {
    setWindowTitle(QString::fromUtf8("复制文件"));
    setFont(QFont(Face(), 9));
    setObjectName(QStringLiteral("514"));
    m_staticExists->setObjectName(QStringLiteral("1529"));
    m_staticPick->setObjectName(QStringLiteral("1530"));
    m_btnReplace->setObjectName(QStringLiteral("1531"));
    m_btnReplace->setText(QString::fromUtf8("复制和替换"));
    m_btnSkip->setObjectName(QStringLiteral("1532"));
    m_btnSkip->setText(QString::fromUtf8("不要复制"));
    m_btnRename->setObjectName(QStringLiteral("1533"));
    m_btnRename->setText(QString::fromUtf8("复制，但保留这两个文件"));
    m_checkApplyToAll->setObjectName(QStringLiteral("1534"));
    m_btnSkipDefault->setObjectName(QStringLiteral("1535"));
    // Enter therefore answers Skip, the choice that leaves the existing file alone.
    m_btnSkipDefault->setDefault(true);
    m_btnCancel->setObjectName(QStringLiteral("1536"));

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    connect(m_btnReplace, &QAbstractButton::clicked, this, [this] { OnChoice(Replace); });
    connect(m_btnSkip, &QAbstractButton::clicked, this, [this] { OnChoice(Skip); });
    connect(m_btnRename, &QAbstractButton::clicked, this, [this] { OnChoice(Rename); });
    connect(m_btnSkipDefault, &QPushButton::clicked, this, [this] { OnChoice(Skip); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

int CDlgCopyFile::AskUser(const QString& fileName, const QString& folder, const QString& newPath, int& choice,
                          bool& applyToAll) {
    // The captured references stay valid because the call returns only with the dialog's result.
    // On any result but IDOK, choice and applyToAll keep the values the caller gave them.
    return RunOnUiThread([&] {
        CDlgCopyFile dlg;
        dlg.m_strFileName = fileName;
        dlg.m_strFolder = folder;
        dlg.m_strNewPath = newPath;
        const int result = dlg.exec();
        if (result == IDOK) {
            choice = dlg.m_nChoice;
            applyToAll = dlg.m_bApplyToAll;
        }
        return result;
    });
}

int CDlgCopyFile::exec() {
    OnInitDialog();
    return QDialog::exec();
}

// Esc and the window's close command cancel, storing nothing.
void CDlgCopyFile::reject() { done(IDCANCEL); }

void CDlgCopyFile::OnChoice(Choice choice) {
    // The box is read only here, so a cancelled dialog never carries an apply-to-all. Both values
    // must be stored before done(), as the caller reads them once exec() returns.
    m_bApplyToAll = m_checkApplyToAll->isChecked();
    m_nChoice = choice;
    done(IDOK);
}

void CDlgCopyFile::OnInitDialog() {
    const QRect area = screen()->availableGeometry();
    // The shares centre the window on the free screen area: 0.35 + 0.3 + 0.35 across and 0.18 +
    // 0.64 + 0.18 down.
    setGeometry(area.x() + Trunc(0.35 * area.width()), area.y() + Trunc(0.18 * area.height()),
                Trunc(0.3 * area.width()), Trunc(0.64 * area.height()));
    // A height of 690 gives 690 - 2 * 34 = 622. It has to be set before the button lines and
    // fonts, whose heights are fractions of it.
    m_nFontBase = height() - 2 * Trunc(0.05 * height());
    LayoutControls();
    FillChoiceButtons();
    SetTextFonts();
}

void CDlgCopyFile::LayoutControls() {
    int left = Trunc(0.05 * width());
    int right = width() - left;
    int top = Trunc(0.015 * height());
    int bottom = height() - top;

    // The heading takes a tenth of the space, split two to one between its labels. At a height of
    // 690, top is 10 and bottom 680, so the heading is 67 high and the split lies at 10 + 44 = 54.
    const int heading = Trunc(0.1 * (bottom - top));
    const int headingSplit = top + Trunc(heading * 2 / 3.0);
    m_staticExists->setGeometry(FromEdges(left, top, right, headingSplit));
    m_staticPick->setGeometry(FromEdges(left, headingSplit, right, top + heading));
    top += heading;

    const int footer = Trunc(0.1 * (bottom - top));
    // The row fills the lower six tenths of the footer and its height b sets the button size. A
    // footer of 60 gives b = 36 and buttons of 108 by 36; Trunc(6.1 * 36) = 219 leaves a gap of 3
    // between them.
    const int rowTop = bottom - footer + Trunc(0.4 * footer);
    const int b = bottom - rowTop;
    m_checkApplyToAll->setGeometry(FromEdges(left, rowTop, right - Trunc(6.1 * b), bottom));
    m_btnSkipDefault->setGeometry(right - Trunc(6.1 * b), rowTop, 3 * b, b);
    m_btnCancel->setGeometry(right - 3 * b, rowTop, 3 * b, b);
    bottom -= footer;

    // The rest is shared 4 : 5 : 3 among the choices. With 543 pixels left, unit is 45 and the
    // bands are 180, 225 and 135 high; the division's remainder of 3 stays empty at the bottom.
    // Each button starts 10 below its band's top, which forms the gaps.
    const int unit = (bottom - top) / 12;
    const auto band = [&](int from, int to) { return FromEdges(left + 10, top + from + 10, right - 10, top + to); };
    m_btnReplace->setGeometry(band(0, 4 * unit));
    m_btnSkip->setGeometry(band(4 * unit, 9 * unit));
    m_btnRename->setGeometry(band(9 * unit, 12 * unit));
}

void CDlgCopyFile::FillChoiceButtons() {
    // With a font base of 622 the title is 31 high and the small text 15.
    const int title = Trunc(m_nFontBase * 0.1 * 2 / 3 * 0.75);
    const int small = Trunc(m_nFontBase * 0.1 / 3 * 0.75);
    const QColor black(Qt::black);
    // The last three arguments are fractions of the button's size, and a line always runs to the
    // right edge. In a button 170 high, 1/8 to 3/8 becomes 21 to 63. The button must already have
    // its final geometry.
    const auto line = [&](CImageButtonOneEx* button, const QString& text, const QColor& colour, int height,
                          int weight, double left, double top, double bottom) {
        const int w = button->width();
        const int h = button->height();
        button->AddLine({text, colour, height, weight, Face(),
                         FromEdges(Trunc(w * left), Trunc(h * top), w, Trunc(h * bottom))});
    };

    m_btnReplace->SetIconIndex(0);
    line(m_btnReplace, QString::fromUtf8("复制和替换"), kBlue, title, 700, 0, 1 / 8.0, 3 / 8.0);
    line(m_btnReplace, QString::fromUtf8("使用正在复制文件替换目标文件:"), kBlue, small, 400, 0, 3 / 8.0, 4 / 8.0);
    line(m_btnReplace, m_strFileName, black, small, 600, 0.05, 5 / 8.0, 7 / 8.0);

    m_btnSkip->SetIconIndex(1);
    line(m_btnSkip, QString::fromUtf8("不要复制"), kBlue, title, 700, 0, 1 / 9.0, 3 / 9.0);
    line(m_btnSkip, QString::fromUtf8("不会更改文件。将此文件保留在目标文件夹中:"), kBlue, small, 400, 0, 3 / 9.0,
         4 / 9.0);
    line(m_btnSkip, m_strFileName, black, small, 600, 0.05, 5 / 9.0, 6 / 9.0);
    line(m_btnSkip, m_strFolder, black, small, 400, 0.05, 6 / 9.0, 8 / 9.0);

    m_btnRename->SetIconIndex(2);
    line(m_btnRename, QString::fromUtf8("复制,但保留两个文件"), kBlue, title, 700, 0, 0, 2 / 4.0);
    line(m_btnRename,
         QString::fromUtf8("正在复制的文件将重命名为:") + '"' + QFileInfo(m_strNewPath).fileName() + '"', kBlue,
         small, 400, 0, 2 / 4.0, 1);
}

// Repeats the height formulas of FillChoiceButtons so that labels and button lines match; change
// both together. The two push buttons at the bottom keep the dialog's 9-point font.
void CDlgCopyFile::SetTextFonts() {
    const QFont heading = MakeGdiFont(Face(), Trunc(m_nFontBase * 0.1 * 2 / 3 * 0.75), 0, 500);
    const QFont text = MakeGdiFont(Face(), Trunc(m_nFontBase * 0.1 / 3 * 0.75), 0, 400);
    const auto colour = [](QWidget* widget, const QFont& font, const QColor& colour) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, colour);
        widget->setPalette(palette);
        widget->setFont(font);
    };
    colour(m_staticExists, heading, kBlue);
    colour(m_staticPick, text, Qt::black);
    colour(m_checkApplyToAll, text, Qt::black);
}
