/*
 * Shows one blacklist in a list control under three buttons and passes their clicks to the
 * BlacklistEdit functions. The kind decides which stored list is shown and changed, the controls
 * give ids and captions. The constructor creates the widgets and OnInitDialog fills the list once;
 * after that BlacklistEdit keeps rows and stored list in step. Resizing only moves the controls.
 */
#include "CBlacklistSettingsPage.h"

#include "BlacklistKind.h"

#include <CAppConfig.h>
#include <DialogUnits.h>
#include <PlaceControl.h>

#include <QResizeEvent>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The template: 600 × 350 dialog units of "宋体" 9.
constexpr int kTemplateWidth = 600, kTemplateHeight = 350;
constexpr int kMargin = 20;
constexpr int kButtonWidth = 140, kButtonHeight = 30;

}  // namespace

// Kind and controls are kept as references, so both must outlive the page.
CBlacklistSettingsPage::CBlacklistSettingsPage(const BlacklistKind& kind, const Controls& controls)
    : CSettingsPage(controls.templateId), m_kind(kind), m_controls(controls) {
    const QString face = Text("宋体");
    setFont(QFont(face, 9));
    resize(MapDialogRect(QRect(0, 0, kTemplateWidth, kTemplateHeight), DialogBaseUnits(face, 9)).size());
    for (auto [button, id, caption] : {std::tuple{&m_btnAdd, controls.addId, controls.addCaption},
                                       std::tuple{&m_btnModify, controls.modifyId, controls.modifyCaption},
                                       std::tuple{&m_btnDelete, controls.deleteId, controls.deleteCaption}}) {
        button->setText(Text(caption));
        // An auto-default button inside a dialog would react to Enter.
        button->setAutoDefault(false);
        PlaceControl(*button, this, QRect(), id);
    }
    PlaceControl(m_list, this, QRect(), controls.listId);
    connect(&m_btnAdd, &QPushButton::clicked, this, &CBlacklistSettingsPage::OnBnClickedAdd);
    connect(&m_btnModify, &QPushButton::clicked, this, &CBlacklistSettingsPage::OnBnClickedModify);
    connect(&m_btnDelete, &QPushButton::clicked, this, &CBlacklistSettingsPage::OnBnClickedDelete);
}

void CBlacklistSettingsPage::OnInitDialog() {
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Has to come before the column is inserted, whose width is half the list's: a page 640 wide
    // gives a list of 600 and a column of 300.
    LayoutControls();
    m_list.InsertColumn(0, Text(m_controls.columnCaption), LVCFMT_CENTER, m_list.width() / 2);
    for (const QString& name : std::as_const(m_kind.Stored())) m_list.InsertItem(m_list.GetItemCount(), name);
}

void CBlacklistSettingsPage::resizeEvent(QResizeEvent* event) {
    CSettingsPage::resizeEvent(event);
    LayoutControls();
}

void CBlacklistSettingsPage::LayoutControls() {
    // The buttons stand at x = 20, 180 and 340. The list starts at 2 × 20 + 30 = 70, so a page 400
    // high leaves it 400 − 70 − 20 = 310; a page too small gives 0, not a negative size.
    int x = kMargin;
    for (QPushButton* button : {&m_btnAdd, &m_btnModify, &m_btnDelete}) {
        button->setGeometry(x, kMargin, kButtonWidth, kButtonHeight);
        x += kButtonWidth + kMargin;
    }
    const int top = 2 * kMargin + kButtonHeight;
    m_list.setGeometry(kMargin, top, std::max(width() - 2 * kMargin, 0), std::max(height() - top - kMargin, 0));
}

void CBlacklistSettingsPage::OnBnClickedAdd() { BlacklistEdit::Add(this, m_kind, m_list); }
void CBlacklistSettingsPage::OnBnClickedModify() { BlacklistEdit::Modify(this, m_kind, m_list); }
void CBlacklistSettingsPage::OnBnClickedDelete() { BlacklistEdit::Delete(this, m_kind, m_list, false); }
