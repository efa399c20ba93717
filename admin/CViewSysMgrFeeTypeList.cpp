/*
 * Draws the rules of one fee type as stacked blocks of controls, adds or removes rules by field
 * caption, and reads the controls back into the rules on apply. LoadFeeType takes a copy of the
 * fee type and builds the blocks, then the add area, then the scroll size; each step starts from
 * the height the previous one left in m_nNextTop or m_nContentBottom. m_feeType.rules and
 * m_ruleControls must match index for index, and AddRuleBlock needs the entry in both. Typed text
 * and ticks reach the rules only in OnBnClickedApply, which hands the fee type to the tree pane
 * for saving.
 */
#include "CViewSysMgrFeeTypeList.h"

#include "CViewSysMgrFeeTypeTree.h"
#include "CViewSystemSetting.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CMainFrame.h>
#include <CSplitterWndEx.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Compared with rule names: a rule of this name gets check boxes, any other a text field.
// LoadFeeType and OnBnClickedApply rely on the same caption.
const QString kInvoiceType = Text("发票类型");
const QString kDetailLines = Text("明细列表");
const QString kFieldCaption = Text("字段名:");

constexpr int kMargin = 20;
constexpr int kInvoiceTypeBlockHeight = 200;
constexpr int kRuleBlockHeight = 120;
constexpr int kTypeColumns = 5;
constexpr int kListNumber = 5;  // the columns offered in this list
constexpr int kButtonDivisor = 28;
// The angle Qt reports for one notch of an ordinary mouse wheel.
constexpr int kWheelStep = 120;
constexpr int kWheelPixels = 10;

// A check box that its view flips on a click, and only for the ids the
// view accepts.
class CRuleCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this on a click before it sends clicked. Doing nothing here leaves the flip to
    // OnCheckClicked, while setChecked still works.
    void nextCheckState() override {}
};

// The key of the last field of that caption over every invoice type's
// fields; empty when none has it.
QString FieldKeyOf(const QString& caption) {
    QString key;
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields))
        for (const FieldItem& field : type.fields)
            if (field.fieldCn == caption) key = field.field;
    return key;
}

}  // namespace

CViewSysMgrFeeTypeList::CViewSysMgrFeeTypeList(QWidget* parent) : QScrollArea(parent), m_content(new QWidget) {
    setObjectName(QString::number(IDD));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view sets the content's size itself in SetScrollSizes; with true the scroll area would
    // resize it.
    setWidgetResizable(false);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setBackgroundRole(QPalette::Window);
    m_content->setPalette(white);
    m_content->setAutoFillBackground(true);
    // The scroll area owns the content from here on, and with it the controls created as its
    // children.
    setWidget(m_content);

    m_groupAdd = new QGroupBox(Text("添加或删除"), m_content);
    m_groupAdd->setObjectName(QString::number(IDC_GROUP_ADD));
    m_staticField = new QLabel(kFieldCaption, m_content);
    m_staticField->setObjectName(QString::number(IDC_STATIC_FIELD));
    m_comboField = new QComboBox(m_content);
    m_comboField->setObjectName(QString::number(IDC_COMBO_FIELD));
    m_btnAdd = new QPushButton(Text("添加"), m_content);
    m_btnAdd->setObjectName(QString::number(IDC_BTN_ADD));
    m_btnDelete = new QPushButton(Text("删除"), m_content);
    m_btnDelete->setObjectName(QString::number(IDC_BTN_DELETE));
    // A member and not a heap object: it is destroyed before the base class deletes m_content, and
    // so has left the child list by then.
    m_btnApply.setParent(m_content);
    m_btnApply.setObjectName(QString::number(IDC_BTN_APPLY));
    m_btnApply.setText(Text("应用"));
    connect(m_btnAdd, &QPushButton::clicked, this, &CViewSysMgrFeeTypeList::OnBnClickedAdd);
    connect(m_btnDelete, &QPushButton::clicked, this, &CViewSysMgrFeeTypeList::OnBnClickedDelete);
    connect(&m_btnApply, &CGdipButton::clicked, this, &CViewSysMgrFeeTypeList::OnBnClickedApply);
}

void CViewSysMgrFeeTypeList::OnInitialUpdate() {
    // The add area has no place yet; LayoutAddArea positions these controls and shows them.
    for (QWidget* control : std::initializer_list<QWidget*>{&m_btnApply, m_groupAdd, m_staticField, m_comboField,
                                                            m_btnAdd, m_btnDelete})
        control->hide();
    m_comboField->clear();
    for (const TitleFieldInfo& column : std::as_const(g_AppConfig.TitleFields))
        if (IsOfferedInList(column, kListNumber)) m_comboField->addItem(column.caption);
    m_btnApply.LoadStdImage(560);
}

// The blocks go with their windows; the id counters run on.
void CViewSysMgrFeeTypeList::ClearRows() {
    // Only the widgets and the inner lists go. The outer list keeps one entry per rule, so
    // AddRuleBlock can fill the same indexes again.
    for (QList<QPair<QWidget*, int>>& controls : m_ruleControls) {
        for (const QPair<QWidget*, int>& control : std::as_const(controls)) delete control.first;
        controls.clear();
    }
    m_nNextTop = kMargin;
}

void CViewSysMgrFeeTypeList::LoadFeeType(FeeTypeInfo feeType) {
    ClearRows();
    m_feeType = std::move(feeType);
    // AddRuleControl appends to the entry of its rule, so an empty one must exist for each rule
    // before any block is built.
    m_ruleControls = QList<QList<QPair<QWidget*, int>>>(m_feeType.rules.size());
    // The ids start over only for a newly loaded fee type, not when a delete rebuilds the blocks.
    m_nNextCtrlId = 0;
    m_nNextCheckId = kFirstCheckCounter;
    m_comboField->setCurrentIndex(m_comboField->findText(kInvoiceType, Qt::MatchExactly));
    // An empty name stands for no fee type: the old blocks are gone and no new ones are drawn.
    if (m_feeType.name.isEmpty()) return m_content->update();
    for (int rule = 0; rule < m_feeType.rules.size(); ++rule) AddRuleBlock(rule);
    LayoutAddArea();
    SetScrollSizes();
    // Gives the fee type an invoice-type rule and then a detail-lines rule if it lacks them, in
    // the copy only. A fee type with just "明细列表" gets "发票类型" as its second block, and the second
    // call changes nothing. If the chooser does not offer the caption, the current text is empty
    // and nothing is added.
    OnBnClickedAdd();
    m_comboField->setCurrentIndex(m_comboField->findText(kDetailLines, Qt::MatchExactly));
    OnBnClickedAdd();
    m_content->update();
}

QSize CViewSysMgrFeeTypeList::FieldTextSize() const {
    // Measured in the view's font, which AddRuleControl also gives to the controls of a block.
    return QFontMetrics(font()).size(Qt::TextSingleLine, kFieldCaption);
}

template <typename Control>
Control* CViewSysMgrFeeTypeList::AddRuleControl(int rule, Control* control, int kind, int id) {
    control->setParent(m_content);
    control->setFont(font());
    control->setObjectName(QString::number(id));
    // The object name serves GetDlgItem; the property gives OnCheckClicked the id as a number.
    control->setProperty(kIdProperty, id);
    // The order of appending matters: OnBnClickedApply counts the check boxes in this list to find
    // their invoice types.
    m_ruleControls[rule].append({control, kind});
    // A child added to a parent that is already visible stays hidden until it is shown.
    control->show();
    return control;
}

// Content coordinates: the blocks scroll with the content.
void CViewSysMgrFeeTypeList::AddRuleBlock(int rule) {
    const FeeTypeRule& shown = m_feeType.rules[rule];
    const double scale = g_AppUtility.GetScale();
    const QSize text = FieldTextSize();
    const int tw = text.width(), th = text.height();
    const int left = kMargin, right = viewport()->width() - kMargin;
    const bool invoiceType = shown.name == kInvoiceType;
    const int top = m_nNextTop;
    int bottom = top + int((invoiceType ? kInvoiceTypeBlockHeight : kRuleBlockHeight) * scale);
    // Taken before bottom shrinks below, so the next block starts under the whole of this one. At
    // scale 1 the first block, for "发票类型", runs from 20 to 220; with a text height of 20 its "或"
    // line starts at 192 and the group box ends at 198.
    m_nNextTop = bottom;
    // One counter for all rules, so ids go on from block to block; check boxes use their own
    // counter from 500.
    const auto nextId = [this] { return kFirstControlId + m_nNextCtrlId++; };

    const int orTop = int(bottom - 1.4 * th);
    auto* orText = AddRuleControl(rule, new QLabel(Text("或")), KIND_STATIC, nextId());
    orText->setAlignment(Qt::AlignCenter);
    orText->setGeometry(left, orTop, right - left, bottom - orTop);
    bottom -= th + 2;
    AddRuleControl(rule, new QGroupBox(Text("规则")), KIND_GROUP, nextId())->setGeometry(left, top, right - left, bottom - top);

    const int innerLeft = left + 10, innerRight = right - 10, innerBottom = bottom - 10;
    int innerTop = top + th + 10;
    AddRuleControl(rule, new QLabel(kFieldCaption), KIND_STATIC, nextId())->setGeometry(innerLeft, innerTop, tw, int(1.4 * th));
    auto* combo = AddRuleControl(rule, new QComboBox, KIND_COMBO, nextId());
    combo->addItem(shown.name);
    combo->setCurrentIndex(0);
    // The field of a rule is fixed; to change it the user deletes the rule and adds another.
    combo->setEnabled(false);
    const int comboLeft = innerLeft + tw + 10;
    combo->setGeometry(comboLeft, innerTop, innerLeft + tw + int(160 * scale) - comboLeft, combo->sizeHint().height());

    innerTop += th + 20;
    const int innerWidth = innerRight - innerLeft, innerHeight = innerBottom - innerTop;
    if (!invoiceType) {
        // OnBnClickedApply splits the text at the same comma, so the values "a" and "b" appear as
        // "a,b" and come back as two.
        auto* edit = AddRuleControl(rule, new QLineEdit(shown.values.join(QLatin1Char(','))), KIND_EDIT, nextId());
        edit->setGeometry(innerLeft, innerTop, innerWidth, innerHeight);
        return;
    }
    const QList<InvoiceTypeFields>& types = g_AppConfig.InvoiceFields;
    const int columnWidth = innerWidth / kTypeColumns;
    // The + 1 makes room for a partly filled last row and avoids a division by zero without types.
    // Twelve types give 12 / 5 + 1 = 3 rows; ten also give 3, the last one empty.
    const int rowHeight = innerHeight / (int(types.size()) / kTypeColumns + 1);
    for (int index = 0; index < types.size(); ++index) {
        auto* box = AddRuleControl(rule, new CRuleCheckBox(types[index].typeName), KIND_CHECK,
                                   kFirstControlId + m_nNextCheckId++);
        // Filled row by row: index 7 lands in column 2 of row 1, both counted from 0.
        box->setGeometry(innerLeft + index % kTypeColumns * columnWidth, innerTop + index / kTypeColumns * rowHeight,
                         columnWidth, rowHeight);
        // The rule stores type indexes as text, so the value "7" ticks the type whose typeIndex is
        // 7. The position in the list plays no part here.
        box->setChecked(std::any_of(shown.values.cbegin(), shown.values.cend(), [&](const QString& value) {
            return value.toInt() == types[index].typeIndex;
        }));
        connect(box, &QCheckBox::clicked, this, [this, box] { OnCheckClicked(box); });
    }
}

void CViewSysMgrFeeTypeList::OnCheckClicked(QAbstractButton* box) {
    const int id = box->property(kIdProperty).toInt();
    // CRuleCheckBox does not change its own state, so this is where a click takes effect. Ids from
    // 17024 + 500 = 17524 up to and including 18024 are flipped; with any other id the box stays
    // as it was.
    if (id >= kFirstControlId + kFirstCheckCounter && id <= kLastFlippingCheckId) box->setChecked(!box->isChecked());
}

// The add area below the blocks, and "应用" at the foot of the first screen
// or, when the content is longer, below the add area.
void CViewSysMgrFeeTypeList::LayoutAddArea() {
    const double scale = g_AppUtility.GetScale();
    // The fixed controls are measured in the application's font and scaled, unlike the blocks,
    // which use the view's font as it is.
    const QSize text = QFontMetrics(QApplication::font()).size(Qt::TextSingleLine, kFieldCaption);
    const int tw = int(text.width() * scale), th = int(text.height() * scale);
    const int h = viewport()->height();
    // Multiplied before dividing to keep the precision of whole numbers: a view 840 high gives
    // 1920 / 28 = 68 for the width and 30 for the height.
    const int buttonWidth = (h * 80 / 35) / kButtonDivisor;
    const int buttonHeight = h / kButtonDivisor;
    const int clientRight = viewport()->width();

    // Starts afresh from the end of the blocks, so the method can run again after each added or
    // removed rule.
    m_nContentBottom = m_nNextTop;
    m_groupAdd->setGeometry(kMargin, m_nContentBottom, clientRight - 2 * kMargin, th + buttonHeight + 20);
    m_nContentBottom = m_groupAdd->y() + m_groupAdd->height();
    const int innerLeft = kMargin + 10;
    const int rowTop = m_groupAdd->y() + th + 10;
    m_staticField->setGeometry(innerLeft, rowTop + (buttonHeight - th) / 2, tw, th);
    const int chooserLeft = innerLeft + tw + 5;
    m_comboField->setGeometry(chooserLeft, rowTop, int(160 * scale), buttonHeight);
    m_btnAdd->setGeometry(chooserLeft + int(170 * scale), rowTop, buttonWidth, buttonHeight);
    m_btnDelete->setGeometry(m_btnAdd->x() + buttonWidth + 10, rowTop, buttonWidth, buttonHeight);

    const int footTop = h - buttonHeight - kMargin;
    // In that view of 840 the foot is at 840 - 30 - 20 = 790. Content ending at 500 puts the
    // button there, and with the bottom margin the content is exactly 840 high, so nothing
    // scrolls. Content ending at 900 puts it at 910.
    const int applyTop = m_nContentBottom < footTop ? footTop : m_nContentBottom + 10;
    m_btnApply.setGeometry(clientRight - kMargin - buttonWidth, applyTop, buttonWidth, buttonHeight);
    m_nContentBottom = applyTop + buttonHeight;
    for (QWidget* control : std::initializer_list<QWidget*>{&m_btnApply, m_groupAdd, m_staticField, m_comboField,
                                                            m_btnAdd, m_btnDelete})
        control->show();
}

// The content as wide as the view, so that no block is cut off.
void CViewSysMgrFeeTypeList::SetScrollSizes() { m_content->resize(viewport()->width(), m_nContentBottom + kMargin); }

bool CViewSysMgrFeeTypeList::HasRule(const QString& name) const {
    // The name is the key of a rule: adding checks it for duplicates and deleting finds the rule
    // by it.
    return std::any_of(m_feeType.rules.cbegin(), m_feeType.rules.cend(),
                       [&name](const FeeTypeRule& rule) { return rule.name == name; });
}

void CViewSysMgrFeeTypeList::OnBnClickedAdd() {
    const QString name = m_comboField->currentText();
    if (name.isEmpty() || HasRule(name)) return;
    // The new rule starts without values, and its key is empty when no invoice type has a field of
    // that caption.
    m_feeType.rules.append(FeeTypeRule{name, FieldKeyOf(name), {}});
    // Must come before AddRuleBlock, which stores its controls in this entry.
    m_ruleControls.append(QList<QPair<QWidget*, int>>());
    // Only the new block is built, at m_nNextTop, so text and ticks not yet applied in the other
    // blocks stay.
    AddRuleBlock(int(m_feeType.rules.size()) - 1);
    LayoutAddArea();
    SetScrollSizes();
}

void CViewSysMgrFeeTypeList::OnBnClickedDelete() {
    const QString name = m_comboField->currentText();
    if (name.isEmpty()) return;
    if (AppMessageBox(this, Text("确认是否进行删除操作!"), MB_OKCANCEL) != IDOK) return;
    const auto found = std::find_if(m_feeType.rules.cbegin(), m_feeType.rules.cend(),
                                    [&name](const FeeTypeRule& rule) { return rule.name == name; });
    // The chooser may name a field that has no rule; nothing is changed then.
    if (found == m_feeType.rules.cend()) return;
    const qsizetype index = found - m_feeType.rules.cbegin();
    // Must come before the removals: once the entry is gone from m_ruleControls, nothing here
    // would delete the widgets of that block.
    ClearRows();
    m_feeType.rules.removeAt(index);
    m_ruleControls.removeAt(index);
    // All blocks are built again from the values in the rules, so those below the removed one move
    // up.
    for (int rule = 0; rule < m_feeType.rules.size(); ++rule) AddRuleBlock(rule);
    LayoutAddArea();
    SetScrollSizes();
}

void CViewSysMgrFeeTypeList::OnBnClickedApply() {
    // Checked first, so that without a network the rules keep their values and the controls their
    // edits.
    if (!CAppUtility::IsOnline()) {
        AppMessageBox(this, Text("网络异常,请检查当前网络！!"), MB_ICONERROR);
        return;
    }
    const QList<InvoiceTypeFields>& types = g_AppConfig.InvoiceFields;
    for (int rule = 0; rule < m_feeType.rules.size(); ++rule) {
        FeeTypeRule& edited = m_feeType.rules[rule];
        // The values are rebuilt from the controls alone; a rule with no box ticked ends up with
        // an empty list.
        edited.values.clear();
        int box = 0;
        for (const auto& [control, kind] : std::as_const(m_ruleControls[rule])) {
            if (edited.name == kInvoiceType && kind == KIND_CHECK) {
                // AddRuleBlock made one box per invoice type in list order, so the nth box belongs
                // to types[n]: boxes 0 and 3 ticked store the typeIndex of types[0] and types[3].
                // The bound covers a configuration list that has become shorter since the block
                // was built. The kind recorded with the control makes the cast valid.
                if (static_cast<QCheckBox*>(control)->isChecked() && box < types.size())
                    edited.values.append(QString::number(types[box].typeIndex));
                // Counts unticked boxes as well, or the later ones would be matched to the wrong
                // type.
                ++box;
            } else if (edited.name != kInvoiceType && kind == KIND_EDIT) {
                edited.values = CAppUtility::Split(QStringLiteral(","), static_cast<QLineEdit*>(control)->text());
            }
        }
    }
    // The tree is reached from the main window through the settings view and the splitter of its
    // fee-type page. If one link is missing, nothing is handed over for saving.
    auto* frame = qobject_cast<CMainFrame*>(window());
    auto* settings = frame == nullptr ? nullptr : qobject_cast<CViewSystemSetting*>(frame->m_pViewSystemSetting);
    CSplitterWndEx* splitter = settings == nullptr ? nullptr : settings->m_pageFeeType.m_pSplitter;
    auto* tree = splitter == nullptr ? nullptr : qobject_cast<CViewSysMgrFeeTypeTree*>(splitter->GetPane(0, 0));
    if (tree != nullptr) tree->SaveFeeType(m_feeType);
}

// Without a scroll bar the wheel moves nothing; with one, a whole wheel step
// moves 10 pixels before the standard handling scrolls as well.
void CViewSysMgrFeeTypeList::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    // Accepting the event keeps it from going on to the parent widget.
    if (!bar->isVisible()) return event->accept();
    const int delta = event->angleDelta().y();
    // The extra step is taken only if it fits whole: with a maximum of 100 and a value of 95 it is
    // left out, and the standard handling alone goes to the end. Angles other than one full notch
    // get no extra step.
    if (delta == -kWheelStep && bar->value() + kWheelPixels <= bar->maximum()) bar->setValue(bar->value() + kWheelPixels);
    if (delta == kWheelStep && bar->value() - kWheelPixels >= bar->minimum()) bar->setValue(bar->value() - kWheelPixels);
    QScrollArea::wheelEvent(event);
}
