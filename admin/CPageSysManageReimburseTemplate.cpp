/*
 * Hosts two settings pages side by side, each drawn inside a captioned group box. OnInitDialog
 * styles the groups, creates the pages and then lays all four out; later resizes repeat only the
 * layout. RefreshPage passes the request on to both pages.
 */
#include "CPageSysManageReimburseTemplate.h"

#include <PlaceControl.h>

#include <QFontMetrics>
#include <QResizeEvent>

namespace {

constexpr double kTemplateShare = 0.55;
constexpr int kWindowStyle = 1;  // the caption in a filled band

// What keeps a page clear of its group's frame and caption band.
QRect InsideGroup(QRect area, int m) { return area.adjusted(2, m + 2, -4, -4); }

}  // namespace

CPageSysManageReimburseTemplate::CPageSysManageReimburseTemplate() : CSettingsPage(IDD) {}

void CPageSysManageReimburseTemplate::OnInitDialog() {
    for (auto [group, id, caption] : {std::tuple{&m_groupTemplates, int(IDC_GROUP_TEMPLATES), "报销单设置"},
                                      std::tuple{&m_groupDetail, int(IDC_GROUP_DETAIL), "明细表设置"}}) {
        // The empty rectangle is only a placeholder; LayoutControls gives the group its real
        // place.
        PlaceControl(*group, this, QRect(), id);
        group->SetText(QString::fromUtf8(caption))
            .SetLineThickness(2)
            .SetBorderColor(RGB(50, 150, 150))
            .SetFontBold(true)
            .SetBackgroundColors(RGB(100, 200, 200), RGB(255, 255, 255))
            .SetGroupStyle(kWindowStyle);
    }
    // Create hides the page it initialises, so show has to come after it.
    m_pageMainTemplate.Create(this);
    m_pageMainTemplate.show();
    m_pageDetailTemplate.Create(this);
    m_pageDetailTemplate.show();
    LayoutControls();
}

void CPageSysManageReimburseTemplate::resizeEvent(QResizeEvent* event) {
    CSettingsPage::resizeEvent(event);
    // A resize may arrive before OnInitDialog; the frame of the left page tells whether that page
    // has been initialised.
    if (m_pageMainTemplate.m_pFrame != nullptr) LayoutControls();
}

void CPageSysManageReimburseTemplate::LayoutControls() {
    // The margin follows the font: 1.1 times the height of one character. With a margin of 20 and
    // r 1000 wide from x 20, the left group is 550 wide and the right one starts at 590, one
    // margin further on.
    const int m = int(1.1 * QFontMetrics(font()).size(0, QString::fromUtf8("中")).height());
    const QRect r = rect().adjusted(m, m, -m, -m);
    const int w = r.width();
    const int leftWidth = int(kTemplateShare * w);
    const int rightLeft = int(r.left() + kTemplateShare * w + m);
    m_groupTemplates.setGeometry(r.left(), r.top(), leftWidth, r.height());
    m_groupDetail.setGeometry(rightLeft, r.top(), int((1 - kTemplateShare) * w - m), r.height());
    m_pageMainTemplate.setGeometry(InsideGroup(QRect(QPoint(r.left(), r.top()),
                                                     QPoint(int(r.left() + kTemplateShare * w), r.bottom())), m));
    m_pageDetailTemplate.setGeometry(InsideGroup(QRect(QPoint(rightLeft, r.top()), r.bottomRight()), m));
    // Groups and pages are siblings, so the pages must lie above the group boxes they appear to be
    // in.
    m_pageMainTemplate.raise();
    m_pageDetailTemplate.raise();
}

void CPageSysManageReimburseTemplate::RefreshPage() {
    m_pageMainTemplate.RefreshPage();
    m_pageDetailTemplate.RefreshPage();
}
