/*
 * Shows the scanner settings of the configuration object in controls and writes them back on a
 * save. The constructor makes the controls, and OnInitDialog hides the ones not offered, loads the
 * values and sizes the picture buttons. Controls are found again by id through their object names,
 * and tables pair ids with members of ScanPara so that loading and saving cover the same settings.
 * Hidden controls take part in both directions like visible ones. The advanced button instead
 * opens a scanner session and the device's own settings.
 */
#include "CPageSysManageScanSet.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CBrantwellSysDoc.h>
#include <CodePage.h>
#include <DialogUnits.h>
#include <Globals.h>
#include <ScanKit.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The template's size, in dialog units.
constexpr int kTemplateWidth = 420, kTemplateHeight = 260;
// The part of the client height that the picture buttons are not sized from.
constexpr int kButtonMargins = 40;
// SizeSaveResetButtons divides by this: a page 440 pixels high leaves 400 after the margins, which
// gives buttons 20 high and 914 / 20 = 45 wide.
constexpr int kButtonDivisor = 20;

// The control at its place in dialog units, known by its id (0: none).
template <typename Control>
Control* Place(Control* control, int id, const QRect& dialogUnits) {
    // The object name is what GetDlgItem searches for, so a control placed with id 0 cannot be
    // fetched later.
    if (id != 0) control->setObjectName(QString::number(id));
    control->setGeometry(
        DialogUnitsToPixels(dialogUnits.x(), dialogUnits.y(), dialogUnits.width(), dialogUnits.height()));
    return control;
}

// LoadScanSettings and OnSave both walk this table, so one row is enough to load and save a check
// box. The id must also be created in CreateChecks, because the lookup result is used without a
// null test.
const std::pair<int, int ScanPara::*> kCheckSettings[] = {
    {CPageSysManageScanSet::IDC_CHECK_IMAGE_INVERT, &ScanPara::ImageInvert},
    {CPageSysManageScanSet::IDC_CHECK_TWO_SIDED, &ScanPara::TwoSidedScan},
    {CPageSysManageScanSet::IDC_CHECK_MANUSCRIPT_SIZE, &ScanPara::ManuscriptSize},
    {CPageSysManageScanSet::IDC_CHECK_AUTO_ROTATE, &ScanPara::AutoRotate},
    {CPageSysManageScanSet::IDC_CHECK_AUTO_RECOGNISE, &ScanPara::AutoScanImageRec},
    {CPageSysManageScanSet::IDC_CHECK_FILTER_BLANK, &ScanPara::FilterBlankPage},
};

// The stored number is the item's position in the combo box, so the item order in CreateCombos is
// part of the saved format.
const std::pair<int, int ScanPara::*> kComboSettings[] = {
    {CPageSysManageScanSet::IDC_COMBO_RESOLUTION, &ScanPara::Resolution},
    {CPageSysManageScanSet::IDC_COMBO_FILTER_COLOR, &ScanPara::FilterColor},
    {CPageSysManageScanSet::IDC_COMBO_ROTATE, &ScanPara::Rotate},
};

// Each radio group by its first radio, whose neighbours follow in id order.
const struct {
    // The ids of a group must be consecutive, since the radio for a value is found as firstId plus
    // an offset; count keeps that offset inside the group.
    int firstId;
    int count;
    int ScanPara::*member;
} kRadioSettings[] = {
    {CPageSysManageScanSet::IDC_RADIO_DIRECT, 2, &ScanPara::ShowScanUI},
    {CPageSysManageScanSet::IDC_RADIO_BLACK_WHITE, 3, &ScanPara::ScannerFileType},
    {CPageSysManageScanSet::IDC_RADIO_JPG, 3, &ScanPara::ImageFormat},
};

}  // namespace

CPageSysManageScanSet::CPageSysManageScanSet() : CSettingsPage(IDD) {
    // The size is set here because the button sizes are later worked out from the page's height.
    resize(DialogUnitsToPixels(0, 0, kTemplateWidth, kTemplateHeight).size());
    CreateControls();
}

// Every control of the template; those the template hides are hidden here.
void CPageSysManageScanSet::CreateControls() {
    CreateGroupsAndButtons();
    CreateRadioGroup({{IDC_RADIO_DIRECT, "直接扫描"}, {IDC_RADIO_TWAIN, "使用twain"}}, QRect(20, 24, 60, 12));
    CreateRadioGroup({{IDC_RADIO_JPG, "JPG"}, {IDC_RADIO_TIF, "TIF"}, {IDC_RADIO_BMP, "BMP"}}, QRect(240, 24, 40, 12));
    CreateRadioGroup({{IDC_RADIO_BLACK_WHITE, "黑白二值"}, {IDC_RADIO_GREY, "256灰色"}, {IDC_RADIO_COLOUR, "24位彩色"}},
                     QRect(240, 64, 50, 12));
    CreateValueEdits();
    CreateCombos();
    CreateChecks();
    // The controls are of different classes, so they are fetched as plain QWidget, which is all
    // that hide needs.
    for (QWidget* hidden : {GetDlgItem<QWidget>(IDC_RADIO_JPG), GetDlgItem<QWidget>(IDC_RADIO_TIF),
                            GetDlgItem<QWidget>(IDC_COMBO_ROTATE), GetDlgItem<QWidget>(IDC_EDIT_IMAGE_PATH),
                            GetDlgItem<QWidget>(IDC_BTN_BROWSE)})
        hidden->hide();
    // Runs over the consecutive ids 1052 to 1055; the last two check boxes are hidden in
    // HideUnofferedControls.
    for (int id = IDC_CHECK_IMAGE_INVERT; id <= IDC_CHECK_AUTO_ROTATE; ++id) GetDlgItem<QWidget>(id)->hide();
}

void CPageSysManageScanSet::CreateGroupsAndButtons() {
    Place(new QGroupBox(Text("扫描界面"), this), 0, QRect(10, 8, 210, 40));
    auto* advanced = Place(new QPushButton(Text("高级设置"), this), IDC_BTN_ADVANCED, QRect(155, 22, 55, 16));
    connect(advanced, &QPushButton::clicked, this, &CPageSysManageScanSet::OnAdvancedSettings);
    // Groups that the template keeps hidden.
    for (const auto& [caption, box] : {std::pair{"图像格式", QRect(230, 8, 170, 34)},
                                       std::pair{"选项", QRect(230, 128, 170, 60)},
                                       std::pair{"其他", QRect(230, 190, 170, 30)},
                                       std::pair{"图片生成路径", QRect(230, 222, 170, 30)}})
        Place(new QGroupBox(Text(caption), this), 0, box)->hide();
    Place(new QGroupBox(Text("扫描图像类型"), this), IDC_GROUP_IMAGE_TYPE, QRect(230, 48, 170, 34));
    Place(new QGroupBox(Text("亮度"), this), IDC_GROUP_BRIGHT, QRect(230, 84, 170, 42));
    Place(new QLineEdit(this), IDC_EDIT_IMAGE_PATH, QRect(240, 234, 110, 12));
    Place(new QPushButton(Text("搜索"), this), IDC_BTN_BROWSE, QRect(355, 233, 40, 14));

    // The buttons are members, not heap objects. They are destroyed before the QWidget base
    // deletes its remaining children, so having the page as parent does not delete them twice.
    m_btnSave.setParent(this);
    m_btnReset.setParent(this);
    // Only the position given here lasts; OnInitDialog resizes both buttons from the page's
    // height.
    Place(&m_btnSave, IDC_BTN_SAVE, QRect(10, 58, 30, 20))->setText(Text("保存"));
    Place(&m_btnReset, IDC_BTN_RESET, QRect(44, 58, 30, 20))->setText(Text("重置"));
    connect(&m_btnSave, &CGdipButton::clicked, this, &CPageSysManageScanSet::OnSave);
    connect(&m_btnReset, &CGdipButton::clicked, this, &CPageSysManageScanSet::OnReset);
}

// Radios side by side from the first one's place, exclusive among themselves.
void CPageSysManageScanSet::CreateRadioGroup(std::initializer_list<std::pair<int, const char*>> radios,
                                             const QRect& first) {
    // Radios with the same parent exclude each other by default, so without a button group of its
    // own, choosing in one set would clear the others.
    auto* group = new QButtonGroup(this);
    QRect place = first;
    for (const auto& [id, caption] : radios) {
        auto* radio = Place(new QRadioButton(Text(caption), this), id, place);
        group->addButton(radio);
        // Each radio starts its width plus 4 units after the one before: with a width of 50 and a
        // start at 240, the three stand at 240, 294 and 348.
        place.translate(first.width() + 4, 0);
    }
}

void CPageSysManageScanSet::CreateValueEdits() {
    const struct {
        int label, edit, spin;
        const char* caption;
        int y;
    } values[] = {{IDC_STATIC_BRIGHT, IDC_EDIT_BRIGHT, IDC_SPIN_BRIGHT, "亮度：", 96},
                  {IDC_STATIC_CONTRAST, IDC_EDIT_CONTRAST, IDC_SPIN_CONTRAST, "对比度：", 110}};
    for (const auto& value : values) {
        Place(new QLabel(Text(value.caption), this), value.label, QRect(240, value.y, 40, 10));
        auto* edit = Place(new QLineEdit(this), value.edit, QRect(285, value.y, 50, 12));
        auto* spin = Place(new QSpinBox(this), value.spin, QRect(337, value.y, 12, 12));
        spin->setRange(-1000, 1000);
        // The spin box only writes its number into the edit; loading and saving use the edit's
        // text.
        connect(spin, &QSpinBox::valueChanged, edit, [edit](int number) { edit->setText(QString::number(number)); });
    }
}

void CPageSysManageScanSet::CreateCombos() {
    const struct {
        int id;
        std::initializer_list<const char*> items;
        int x;
    } combos[] = {{IDC_COMBO_RESOLUTION, {"150", "200", "300", "600"}, 240},
                  {IDC_COMBO_FILTER_COLOR, {"红", "绿", "蓝", "不滤色"}, 295},
                  {IDC_COMBO_ROTATE, {"正常", "顺时针90", "180", "逆时针90"}, 240}};
    int y = 196;
    for (const auto& combo : combos) {
        auto* box = Place(new QComboBox(this), combo.id, QRect(combo.x, y, 50, 12));
        for (const char* item : combo.items) box->addItem(Text(item));
        // The first two boxes share the row at 196, at x 240 and 295; the step after the second
        // puts the third at 240, 210.
        if (combo.id == IDC_COMBO_FILTER_COLOR) y += 14;
    }
}

void CPageSysManageScanSet::CreateChecks() {
    const std::pair<int, const char*> checks[] = {
        {IDC_CHECK_IMAGE_INVERT, "图像反色"},   {IDC_CHECK_TWO_SIDED, "双面扫描"},
        {IDC_CHECK_MANUSCRIPT_SIZE, "原稿尺寸"}, {IDC_CHECK_AUTO_ROTATE, "自动旋转"},
        {IDC_CHECK_AUTO_RECOGNISE, "自动扫描识别"}, {IDC_CHECK_FILTER_BLANK, "过滤空白页"}};
    int index = 0;
    for (const auto& [id, caption] : checks) {
        // Three to a row: index 4 gives column 1 and row 1, hence x 295 and y 154.
        Place(new QCheckBox(Text(caption), this), id, QRect(240 + index % 3 * 55, 140 + index / 3 * 14, 55, 12));
        ++index;
    }
}

void CPageSysManageScanSet::OnInitDialog() {
    // The controls hidden here and in CreateControls still exist, so the loading that follows can
    // fill them.
    HideUnofferedControls();
    LoadScanSettings();
    SizeSaveResetButtons(m_btnSave, m_btnReset, kButtonMargins, kButtonDivisor);
}

void CPageSysManageScanSet::HideUnofferedControls() {
    // What stays visible is the scan interface group with its two radios and the advanced button,
    // and the save and reset buttons.
    for (int id : {IDC_RADIO_BMP, IDC_RADIO_BLACK_WHITE, IDC_CHECK_AUTO_RECOGNISE, IDC_CHECK_FILTER_BLANK,
                   IDC_GROUP_IMAGE_TYPE, IDC_RADIO_COLOUR, IDC_RADIO_GREY, IDC_GROUP_BRIGHT, IDC_STATIC_BRIGHT,
                   IDC_EDIT_BRIGHT, IDC_STATIC_CONTRAST, IDC_EDIT_CONTRAST, IDC_SPIN_BRIGHT, IDC_SPIN_CONTRAST,
                   IDC_COMBO_RESOLUTION, IDC_COMBO_FILTER_COLOR})
        GetDlgItem<QWidget>(id)->hide();
}

void CPageSysManageScanSet::LoadScanSettings() {
    const ScanPara& settings = g_AppConfig.ScanPara;
    // The member pointer comes from the table row: radios.member is evaluated first and then
    // applied to settings.
    for (const auto& radios : kRadioSettings) SetRadioChoice(radios.firstId, radios.count, settings.*radios.member);
    for (const auto& [id, member] : kCheckSettings) SetChecked(id, settings.*member);
    for (const auto& [id, member] : kComboSettings) SetComboIndex(id, settings.*member);
    GetDlgItem<QLineEdit>(IDC_EDIT_BRIGHT)->setText(QString::number(settings.Bright));
    GetDlgItem<QLineEdit>(IDC_EDIT_CONTRAST)->setText(QString::number(settings.Contrast));
    GetDlgItem<QLineEdit>(IDC_EDIT_IMAGE_PATH)->setText(settings.ImagePath);
}

void CPageSysManageScanSet::OnSave() {
    // A reference, so each assignment below changes the configuration object itself before
    // SaveScanSettings is called.
    ScanPara& settings = g_AppConfig.ScanPara;
    m_strImagePath = GetDlgItem<QLineEdit>(IDC_EDIT_IMAGE_PATH)->text();
    // An empty path does not overwrite the stored one.
    if (!m_strImagePath.isEmpty()) settings.ImagePath = m_strImagePath;
    settings.ShowScanUI = GetDlgItem<QRadioButton>(IDC_RADIO_TWAIN)->isChecked() ? 1 : 0;
    // The radio's position in its group is the stored value, 0 to 2, matching what SetRadioChoice
    // selects on loading.
    settings.ScannerFileType = RadioChoice(IDC_RADIO_BLACK_WHITE);
    settings.ImageFormat = RadioChoice(IDC_RADIO_JPG);
    for (const auto& [id, member] : kComboSettings) settings.*member = ComboIndex(id);
    for (const auto& [id, member] : kCheckSettings) settings.*member = Checked(id);
    settings.Bright = EditNumber(IDC_EDIT_BRIGHT);
    settings.Contrast = EditNumber(IDC_EDIT_CONTRAST);
    if (g_AppConfig.SaveScanSettings())
        AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
    else
        AppMessageBox(this, Text("保存失败！"), MB_ICONERROR);
}

// Goes back to what the configuration object holds at this moment; the settings file is not read
// again here.
void CPageSysManageScanSet::OnReset() { LoadScanSettings(); }

// The scanner's own settings; what is set there stays with the device. The
// session stays open for the scans that follow.
void CPageSysManageScanSet::OnAdvancedSettings() {
    SK_TwainScanStart(nullptr);
    QString model;
    if (CBrantwellSysDoc::DetectScannerModel(model) == 0) {
        // With no scanner found, the session started above is ended before the message is shown.
        CBrantwellSysDoc::ScanEnd();
        AppMessageBox(this, Text("扫描仪不在线，请正确连接扫描仪！"), MB_ICONERROR);
        return;
    }
    // The converted name is a temporary that lives until this call returns, so its pointer must
    // not be kept for later use.
    SK_SelectSourceEx(nullptr, CodePage::ToGbk(model).constData());
    SK_SetTwainUIINFO();
}

// The first radio stands for 0, the second for 1 and a third for any other
// value (a pair for 0 and any other value).
void CPageSysManageScanSet::SetRadioChoice(int firstId, int count, int value) {
    // In a group of three, the value 7 gives offset 2; in a pair it is cut to 1, so the id never
    // runs into the next group.
    const int offset = std::min(value == 0 ? 0 : value == 1 ? 1 : 2, count - 1);
    GetDlgItem<QRadioButton>(firstId + offset)->setChecked(true);
}

int CPageSysManageScanSet::RadioChoice(int firstId) const {
    // The third radio is not tested: if neither of the first two is checked, the answer is 2.
    if (GetDlgItem<QRadioButton>(firstId)->isChecked()) return 0;
    return GetDlgItem<QRadioButton>(firstId + 1)->isChecked() ? 1 : 2;
}



void CPageSysManageScanSet::SetComboIndex(int id, int index) { GetDlgItem<QComboBox>(id)->setCurrentIndex(index); }

int CPageSysManageScanSet::ComboIndex(int id) const { return GetDlgItem<QComboBox>(id)->currentIndex(); }

// Decimal, whatever the user's locale; a text that is no number gives 0.
int CPageSysManageScanSet::EditNumber(int id) const { return GetDlgItem<QLineEdit>(id)->text().toInt(); }
