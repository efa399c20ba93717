/*
 * Shows one form template's type and switches above a drawn preview and sends the edited values to
 * the service on save. The tree pane hands a template in through ShowTemplate, which fills the
 * controls from the copy in m_template; clicks write back into that copy and redraw the preview.
 * OnSave takes the name and id from the copy but the type and switches from the controls, and then
 * has the tree reload its list. OnInitialUpdate has to run before the first ShowTemplate, because
 * it fills the type list and lets the layout start.
 */
#include "CViewReimbursetemplateList.h"

#include "CViewReimbursetemplateTree.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <CSettingsPage.h>
#include <CSplitterWndEx.h>
#include <Globals.h>
#include <PlaceControl.h>

#include <QFontMetrics>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kMargin = 10;
constexpr double kSettingsShare = 0.3;
// Types count from 1 while the combo box counts from 0, so type 1 is the entry at index 0.
constexpr int kTravelForm = 1;
constexpr int kPreviewMode = 1;

int Ticked(const QCheckBox& box) { return box.isChecked() ? 1 : 0; }

}  // namespace

CViewReimbursetemplateList::CViewReimbursetemplateList(QWidget* parent) : QWidget(parent) {
    // GetDlgItem finds a widget by its id written as the object name.
    setObjectName(QString::number(IDD));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);
    const std::pair<QWidget*, int> controls[] = {
        {&m_groupSettings, IDC_GROUP_SETTINGS}, {&m_groupPreview, IDC_GROUP_PREVIEW},
        {&m_staticType, IDC_STATIC_TYPE},       {&m_comboType, IDC_COMBO_TYPE},
        {&m_checkBarcode, IDC_CHECK_BARCODE},   {&m_checkSignature, IDC_CHECK_SIGNATURE},
        {&m_checkPayee, IDC_CHECK_PAYEE},       {&m_checkSubsidy, IDC_CHECK_SUBSIDY},
        {&m_btnSave, IDC_BTN_SAVE},
    };
    for (auto [control, id] : controls) {
        PlaceControl(*control, this, QRect(), id);
        // Everything stays hidden until ShowTemplate has a template to show.
        control->hide();
    }
    m_groupSettings.setTitle(Text("设置"));
    m_groupPreview.setTitle(Text("预览"));
    m_staticType.setText(Text("模板类型:"));
    for (auto [box, caption] : {std::pair{&m_checkBarcode, "条形码"}, std::pair{&m_checkSignature, "审核人带入报销单"},
                                std::pair{&m_checkPayee, "收款账户信息带入报销单"},
                                std::pair{&m_checkSubsidy, "出差补贴是否需要票"}})
        box->setText(Text(caption));
    m_btnSave.setText(Text("保存"));
    m_btnSave.setToolTip(m_btnSave.text());
    // clicked comes only from the user, so the setChecked calls in ShowTemplate do not write back
    // into m_template. The subsidy box is left out here; OnSave reads it straight from the
    // control.
    for (QCheckBox* box : {&m_checkBarcode, &m_checkSignature, &m_checkPayee})
        connect(box, &QCheckBox::clicked, this, &CViewReimbursetemplateList::OnSwitchClicked);
    // activated is likewise not sent by setCurrentIndex, so showing a template does not count as
    // choosing a type.
    connect(&m_comboType, &QComboBox::activated, this, &CViewReimbursetemplateList::OnTypeChosen);
    connect(&m_btnSave, &CGdipButton::clicked, this, &CViewReimbursetemplateList::OnSave);
}

void CViewReimbursetemplateList::OnInitialUpdate() {
    // The order is binding: index + 1 is the reimbursementType stored and sent, so the first entry
    // is type 1 and the second type 2.
    m_templateTypes = {Text("差旅费报销单"), Text("费用报销单")};
    m_comboType.clear();
    m_comboType.addItems(m_templateTypes);
    m_comboType.setCurrentIndex(-1);  // no type until a template is shown
    // A repeated call finds the preview already adopted and leaves it alone.
    if (m_preview.parentWidget() != this) {
        m_preview.setParent(this);
        m_preview.setObjectName(QStringLiteral("345"));
        m_preview.hide();
    }
    m_btnSave.LoadStdImage(CSettingsPage::IDB_PNG_SAVE);
    // Until this is set resizeEvent skips the layout, so the first layout has to be done here.
    m_bInitialised = true;
    LayoutControls();
}

void CViewReimbursetemplateList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_bInitialised) LayoutControls();
}

void CViewReimbursetemplateList::LayoutControls() {
    const QRect r = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int h = r.height();
    // The unit for most distances, 1.1 times the text height, so the layout grows with the font. A
    // text height of 20 gives m = 22, and a save button 33 high and 75 wide.
    const int m = int(1.1 * QFontMetrics(font()).size(0, Text("中")).height());
    // In a view 620 high, r runs from 10 with a height of 600: the settings end at 10 + 180 = 190
    // and the preview starts at 200.
    const int settingsBottom = int(r.top() + kSettingsShare * h);
    m_groupSettings.setGeometry(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), settingsBottom)));
    // The double inset at the top leaves room for the group's title.
    const QRect s = m_groupSettings.geometry().adjusted(m, 2 * m, -m, -m);
    const QSize label = m_staticType.sizeHint();
    m_staticType.setGeometry(QRect(QPoint(s.left(), s.top() + m), label));
    m_comboType.setGeometry(QRect(QPoint(s.left() + label.width(), s.top() + m), m_comboType.sizeHint()));
    const int saveHeight = int(1.5 * m);
    const int saveWidth = int(1.5 * m * 80 / 35);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 before the size is
    // taken off.
    m_btnSave.setGeometry(s.right() + 1 - saveWidth, s.bottom() + 1 - saveHeight, saveWidth, saveHeight);
    int x = s.left();
    const int secondRow = s.top() + 3 * m;
    for (QCheckBox* box : {&m_checkBarcode, &m_checkSignature, &m_checkPayee}) {
        box->setGeometry(QRect(QPoint(x, secondRow), box->sizeHint()));
        // Each box starts m pixels after the one before, whatever its caption's width.
        x = box->geometry().right() + 1 + m;
    }
    const QSize subsidy = m_checkSubsidy.sizeHint();
    m_checkSubsidy.setGeometry(QRect(QPoint(s.left(), int(secondRow + 1.5 * subsidy.height())), subsidy));
    const QRect p(QPoint(r.left(), int(r.top() + kSettingsShare * h + kMargin)), r.bottomRight());
    m_groupPreview.setGeometry(p);
    m_preview.setGeometry(p.adjusted(1, m, -1, -1));
}

void CViewReimbursetemplateList::ShowSubsidySwitch() {
    // Hiding the box leaves its tick as it is, and OnSave sends the tick for either type.
    m_checkSubsidy.setVisible(m_template.reimbursementType == kTravelForm);
}

void CViewReimbursetemplateList::ShowTemplate(BillTemplate billTemplate) {
    m_template = std::move(billTemplate);
    // A type of 0 gives index -1, no selection, and OnSave then asks for a type.
    m_comboType.setCurrentIndex(m_template.reimbursementType - 1);
    m_checkBarcode.setChecked(m_template.hasCode != 0);
    m_checkSignature.setChecked(m_template.approvalSignature != 0);
    m_checkPayee.setChecked(m_template.payeeSwitch != 0);
    m_checkSubsidy.setChecked(m_template.subsidyTicket != 0);
    ShowSubsidySwitch();
    for (QWidget* control : std::initializer_list<QWidget*>{&m_preview, &m_comboType, &m_staticType, &m_checkBarcode,
                                                            &m_checkSignature, &m_groupSettings, &m_groupPreview,
                                                            &m_btnSave, &m_checkPayee})
        control->show();
    // A template just added in the tree carries orgId -1, so it can be edited before its first
    // save.
    const bool editable = m_template.orgId != 0;  // the system's own templates are read-only here
    for (QWidget* control : std::initializer_list<QWidget*>{&m_comboType, &m_staticType, &m_checkBarcode,
                                                            &m_checkSignature, &m_checkPayee, &m_checkSubsidy,
                                                            &m_btnSave})
        control->setEnabled(editable);
    DrawPreview();
}

void CViewReimbursetemplateList::DrawPreview() {
    m_preview.DrawFormTemplatePreview(kPreviewMode, m_template.reimbursementType, m_template);
    update();
}

void CViewReimbursetemplateList::OnSwitchClicked() {
    // All three switches are read whichever was clicked, so one slot serves them all.
    m_template.hasCode = Ticked(m_checkBarcode);
    m_template.approvalSignature = Ticked(m_checkSignature);
    m_template.payeeSwitch = Ticked(m_checkPayee);
    DrawPreview();
}

void CViewReimbursetemplateList::OnTypeChosen(int index) {
    m_template.reimbursementType = index + 1;
    ShowSubsidySwitch();
    DrawPreview();
}

void CViewReimbursetemplateList::OnSave() {
    const int type = m_comboType.currentIndex();
    if (type < 0) {
        AppMessageBox(this, Text("请选择报销单模板的类型!"), MB_ICONERROR);
        return;
    }
    QString message;
    // The name comes from the copy, where the tree put a rename through ShowTemplate. Any result
    // but 0 is a refusal: the message is shown and the controls keep the edits.
    if (g_ServiceClient.UpdateBillTemplate(m_template.name, type + 1, m_template.id, Ticked(m_checkBarcode),
                                           Ticked(m_checkPayee), Ticked(m_checkSubsidy), Ticked(m_checkSignature),
                                           message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // The tree is the left pane of the splitter that holds this view. Without a splitter or with
    // another widget in that pane the reload is skipped, and the success message still appears.
    auto* splitter = qobject_cast<CSplitterWndEx*>(parentWidget());
    if (auto* tree = splitter == nullptr ? nullptr : qobject_cast<CViewReimbursetemplateTree*>(splitter->GetPane(0, 0)))
        tree->ReloadTemplates();
    AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}
