/*
 * Shows an invoice's automatic check results and its values as text inside a dialog it does not
 * own. The owner supplies the invoice and reactions through hooks, calls Place for the geometry
 * and BuildCheckButtons and ShowInvoiceInfo for the content. Check buttons and their detail are
 * delegated to m_panel, and a click is mapped from control id back to an entry of the invoice's
 * linkInfo. The value text comes in a short and a full form, which the more-info button toggles;
 * the full form also unpacks goods and flight lines from single packed strings.
 */
#include "InvoiceCheckAndValues.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CImageButton.h>
#include <GdiFont.h>

#include <QFontMetrics>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <utility>

const QString InvoiceCheckAndValues::kMoreInfo = QStringLiteral("更多信息");
const QString InvoiceCheckAndValues::kLessInfo = QStringLiteral("收  起");
const QString InvoiceCheckAndValues::kIgnore = QStringLiteral("忽略");

namespace {

// Texts are put together with CRLF breaks, which ShowInvoiceInfo turns into plain line feeds for
// the edit.
const QString kBreak = QStringLiteral("\r\n");
const QString kParagraph = QStringLiteral("\r\n\r\n");
const QString kBlockEnd = QStringLiteral("\r\n===================\r\n");
const QString kSegment = QStringLiteral("&&");

using Replacements = QList<std::pair<QString, QString>>;

// Replacements run from top to bottom, so a key that begins with another key must come first. With
// "unit" ahead of "unitPrice", the latter would become "单位Price"; "taxRate" and "tax" depend on
// the same order.
const Replacements& GoodsReplacements() {
    static const Replacements list = {
        {QStringLiteral("commodityName"), QStringLiteral("货物名称")},
        {QStringLiteral("&0_0&"), kBreak},
        {QStringLiteral("specificationModel"), QStringLiteral("规格型号")},
        {QStringLiteral("unitPrice"), QStringLiteral("单价")},
        {QStringLiteral("unit"), QStringLiteral("单位")},
        {QStringLiteral("quantity"), QStringLiteral("数量")},
        {QStringLiteral("amount"), QStringLiteral("金额")},
        {QStringLiteral("taxRate"), QStringLiteral("税率")},
        {QStringLiteral("tax"), QStringLiteral("税额")},
    };
    return list;
}

const Replacements& FlightReplacements() {
    static const Replacements list = {
        {QStringLiteral("from"), QStringLiteral("出发地")},
        {QStringLiteral("&0_0&"), kBreak},
        {QStringLiteral("to"), QStringLiteral("到达地")},
        {QStringLiteral("flightNumber"), QStringLiteral("航班号")},
        {QStringLiteral("date"), QStringLiteral("日期")},
        {QStringLiteral("time"), QStringLiteral("时间")},
        {QStringLiteral("seat"), QStringLiteral("座位类型")},
        {QStringLiteral("carrier"), QStringLiteral("承运人")},
    };
    return list;
}

// Each segment of the packed lines with its keys in words, closed by a line
// of equals signs.
QString PackedLines(const QString& header, QString packed, const Replacements& replacements) {
    // packed is taken by value because SplitFirstSegment consumes it. Two segments give the
    // header, two blocks and a blank line; an empty string gives just the header and the blank
    // line.
    QString text = header;
    for (int n = InvoiceCheckAndValues::CountSegments(packed); n > 0; --n) {
        QString segment = InvoiceCheckAndValues::SplitFirstSegment(packed);
        for (const auto& [key, words] : replacements) segment.replace(key, words);
        text += segment + kBlockEnd;
    }
    return text + kParagraph;
}

// These captions already stand at the top of the full text, so FullInfoText skips their fields to
// avoid showing them twice.
bool IsShortListCaption(const QString& caption) {
    static const QStringList captions = {QStringLiteral("开票日期"), QStringLiteral("票面金额"),
                                         QStringLiteral("实报金额"), QStringLiteral("事由"),
                                         QStringLiteral("发票类型")};
    return captions.contains(caption);
}

// Packed lists become blocks of their own, three coded keys have their values put into words, and
// other fields show their value as it is. For the seal and the state, any value but "1", even an
// empty one, gets the second wording.
QString FieldText(const FieldItem& field) {
    const QString& key = field.field;
    if (key == QLatin1String("invoiceLists"))
        return PackedLines(QStringLiteral("====== 明细列表 ======\r\n"), field.value, GoodsReplacements());
    if (key == QLatin1String("flights"))
        return PackedLines(QStringLiteral("====== 航班信息 ======\r\n"), field.value, FlightReplacements());
    QString value = field.value;
    if (key == QLatin1String("invoiceType"))
        value = CAppUtility::GetInvoiceTypeName(field.value.toInt());
    else if (key == QLatin1String("companySeal"))
        value = field.value == QLatin1String("1") ? QStringLiteral("是") : QStringLiteral("否");
    else if (key == QLatin1String("state"))
        value = field.value == QLatin1String("1") ? QStringLiteral("疑票") : QStringLiteral("正常");
    return field.fieldCn + QStringLiteral(": ") + value + kParagraph;
}

QString CustomFieldsText(const InvoiceInfo& invoice) {
    QString text = QStringLiteral("====== 自定义字段 ======\r\n");
    QStringList captions;
    const QStringList keys = CAppUtility::ParseJsonObjectToPairs(captions, g_AppConfig.CustomFieldSetup.mome);
    // Keys and captions are paired by position. value() returns an empty string for a missing
    // caption, and the invoice's lookup gives a default for a key it lacks.
    for (qsizetype i = 0; i < keys.size(); ++i)
        text += captions.value(i) + QLatin1Char(':') + invoice.mome.value(keys[i]) + kBreak;
    return text;
}

QStringList ShortLines(const InvoiceInfo& invoice) {
    return {QStringLiteral("开票日期: ") + invoice.billingDate, QStringLiteral("实报金额: ") + invoice.trueAmount,
            QStringLiteral("票面金额: ") + invoice.amountTax, QStringLiteral("事由: ") + invoice.cause};
}

}  // namespace

// The widgets are members and also children of the dialog. This object must therefore be destroyed
// before the dialog deletes its children, or Qt would try to delete members that were never
// allocated on their own.
InvoiceCheckAndValues::InvoiceCheckAndValues(QWidget& dialog, Ids ids, Hooks hooks)
    : m_groupCheck(QStringLiteral("自动审核结果"), &dialog),
      m_editCheckDetail(&dialog),
      m_btnIgnore(kIgnore, &dialog),
      m_editInfo(&dialog),
      m_btnMoreInfo(kMoreInfo, &dialog),
      m_dialog(dialog),
      m_ids(ids),
      m_hooks(std::move(hooks)),
      m_panel(dialog, CheckResultPanel::Style{18, QStringLiteral("中"), ids.checkFirst, true, false, true},
              CheckResultPanel::Members{m_checkButtons, m_tipChecks, m_rcCheckDetail, m_checkSelected,
                                        m_editCheckDetail, m_btnIgnore},
              [this](int id) { OnCheckItemClicked(id); }) {
    // The control ids become object names, so a widget can be found by its number.
    m_groupCheck.setObjectName(QString::number(ids.checkGroup));
    m_editCheckDetail.setObjectName(QString::number(ids.checkDetail));
    m_btnIgnore.setObjectName(QString::number(ids.ignoreLink));
    m_editInfo.setObjectName(QString::number(ids.mainValues));
    m_btnMoreInfo.setObjectName(QString::number(ids.moreInfo));
    m_editCheckDetail.setReadOnly(true);
    m_editCheckDetail.setFrameShape(QFrame::NoFrame);
    m_editInfo.setReadOnly(true);
    m_btnIgnore.setFlat(true);
    m_btnIgnore.setCursor(Qt::PointingHandCursor);
    QPalette link = m_btnIgnore.palette();
    link.setColor(QPalette::ButtonText, QColor(0, 64, 128));
    m_btnIgnore.setPalette(link);
    m_btnIgnore.hide();
    m_tipChecks.Create(&dialog);
    // The hook is looked up at the click, and with the dialog as context the connection ends when
    // the dialog does.
    QObject::connect(&m_btnIgnore, &QPushButton::clicked, &m_dialog, [this] { m_hooks.onIgnore(); });
    QObject::connect(&m_btnMoreInfo, &QPushButton::clicked, &m_dialog, [this] { OnBnClickedMoreInfo(); });
}

// Runs before the members are destroyed, so the button list the panel works on still exists.
InvoiceCheckAndValues::~InvoiceCheckAndValues() { m_panel.DeleteButtons(); }

// The check detail's font takes a twentieth of the check area, the ignore
// link's an eighteenth, as its rows do.
void InvoiceCheckAndValues::Place(const QRect& checkGroup, const QRect& info) {
    m_groupCheck.setGeometry(checkGroup);
    // With a group height of 400 and a font height of 20, the area is 400 - 20 - 20 = 360. The
    // integer divisions then give 360 / 20 / 2 = 9 for the detail and 360 / 18 / 2 = 10 for the
    // link.
    const int area = checkGroup.height() - QFontMetrics(m_dialog.font()).height() -
                     static_cast<int>(checkGroup.height() * 0.05);
    m_fontCheck = MakeGdiFont(QStringLiteral("黑体"), area / 20 / 2);
    m_fontIgnore = MakeGdiFont(QStringLiteral("黑体"), area / 18 / 2, 0, 400, false, true);
    m_editCheckDetail.setFont(m_fontCheck);
    m_btnIgnore.setFont(m_fontIgnore);
    // Kept because PlaceInfo runs again after each text change, without a new rectangle from the
    // owner.
    m_rcInfo = info;
    PlaceInfo();
}

void InvoiceCheckAndValues::PlaceInfo() {
    // The button is at least its font height plus 8, or a sixteenth of the area if that is more. A
    // font height of 15 in an area 320 high gives max(23, 20) = 23, which leaves 320 - 27 = 293
    // for the text.
    const int buttonHeight = std::max(QFontMetrics(m_btnMoreInfo.font()).height() + 8, m_rcInfo.height() / 16);
    const QRect text = m_rcInfo.adjusted(0, 0, 0, -buttonHeight - 4);
    m_editInfo.setGeometry(text);
    // QRect's bottom is the last row inside the rectangle, so a text 293 high starting at 0 ends
    // at 292 and the button starts at 296.
    m_btnMoreInfo.setGeometry(m_rcInfo.x(), text.bottom() + 4, m_rcInfo.width(), buttonHeight);
}

void InvoiceCheckAndValues::BuildCheckButtons(QList<CheckItem> checks) {
    const CheckItem selected = m_panel.Build(m_groupCheck.geometry(), checks);
    // The buttons are siblings of the group box and have to be raised to stay visible above it.
    // as_const keeps the loop from detaching the shared list.
    for (CImageButton* button : std::as_const(m_checkButtons)) button->raise();
    ShowCheckDetail(selected);
    m_groupCheck.update();
}

void InvoiceCheckAndValues::ShowCheckDetail(CheckItem check) {
    // The ignore link needs both check code 6 and the owner's consent, which is asked for anew
    // each time a detail is shown.
    const bool ignore = check.code == 6 && m_hooks.offersIgnore();
    m_panel.ShowDetail(m_groupCheck.geometry(), check, ignore, 1.0);
    m_editCheckDetail.raise();
    m_btnIgnore.raise();
}

void InvoiceCheckAndValues::OnCheckItemClicked(int id) {
    const QList<CheckItem>& checks = m_hooks.invoice().linkInfo;
    // Ids run on from checkFirst in list order, so with checkFirst 1000 the id 1003 means index 3.
    // The list given to BuildCheckButtons must therefore have the order of the invoice's linkInfo.
    const int index = id - m_ids.checkFirst;
    // The invoice is read at the click and may hold fewer checks than there are buttons, so an
    // index outside the list is ignored.
    if (index < 0 || index >= checks.size()) return;
    m_panel.Select(id);
    ShowCheckDetail(checks[index]);
}

void InvoiceCheckAndValues::ShowInvoiceInfo(bool full) {
    const InvoiceInfo& invoice = m_hooks.invoice();
    const QString text = full ? FullInfoText(invoice) : ShortInfoText(invoice);
    // replace changes its string in place, so it works on a copy of the const text.
    m_editInfo.setPlainText(QString(text).replace(kBreak, QStringLiteral("\n")));
    // The caption names what the next click will do, not what is shown now.
    m_btnMoreInfo.setText(full ? kLessInfo : kMoreInfo);
    PlaceInfo();
}

void InvoiceCheckAndValues::OnBnClickedMoreInfo() {
    m_bMoreInfo = !m_bMoreInfo;
    ShowInvoiceInfo(m_bMoreInfo);
}

// join puts blank lines between the entries and none after the last, while FullInfoText ends each
// line with one because more follows.
QString InvoiceCheckAndValues::ShortInfoText(const InvoiceInfo& invoice) { return ShortLines(invoice).join(kParagraph); }

QString InvoiceCheckAndValues::FullInfoText(const InvoiceInfo& invoice) {
    QString text = QStringLiteral("发票类型: ") + invoice.invoiceTypeDesc + kParagraph;
    for (const QString& line : ShortLines(invoice)) text += line + kParagraph;
    for (const FieldItem& field : invoice.fields)
        if (!IsShortListCaption(field.fieldCn)) text += FieldText(field);
    if (g_AppConfig.CustomFieldSetup.openMome != 0) text += CustomFieldsText(invoice);
    return text;
}

// One more than the number of separators, so "a&&b" gives 2 and "a&&" also gives 2, the second
// being empty. Empty text is handled first, as it would otherwise count as 1.
int InvoiceCheckAndValues::CountSegments(const QString& text) {
    if (text.isEmpty()) return 0;
    return static_cast<int>(text.count(kSegment)) + 1;
}

// Returns the part before the first separator and removes both from text, so "a&&b&&c" returns "a"
// and leaves "b&&c". Without a separator the whole text is returned and text is left empty.
QString InvoiceCheckAndValues::SplitFirstSegment(QString& text) {
    const qsizetype at = text.indexOf(kSegment);
    if (at < 0) return std::exchange(text, QString());
    const QString first = text.left(at);
    text.remove(0, at + kSegment.size());
    return first;
}
