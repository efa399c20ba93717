// The filter band, the custom-field filter and its value editors, the ledger
// query and the refresh when the ledger is shown again.
#include "CViewBillManage.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDateTimeCtrlEX.h>
#include <Globals.h>
#include <PlaceControl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QRect Ltrb(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// Code 0 stands for no choice and becomes an empty string, so the criterion stays blank in the
// query; a code of 2 becomes "2".
QString CodeText(int code) { return code == 0 ? QString() : QString::number(code); }

// The organisation's custom fields, key to name, in ascending key order.
QMap<QString, QString> OrganisationFields() {
    return CAppUtility::ParseJsonObjectToMap(g_AppConfig.CustomFieldSetup.mome);
}

// "全部" gives an empty state, "疑票" gives "2", and a text that is neither goes through unchanged.
// The reset command maps the same combo with its own copy of this function, so a new entry has to
// be added to both.
QString RecheckStateCode(const QString& text) {
    if (text == Text("全部")) return QString();
    if (text == Text("疑票")) return QStringLiteral("2");
    return text;
}

}  // namespace

void CViewBillManage::FillFilterCombos() {
    auto* inputWay = GetDlgItem<QComboBox>(IDC_COMBO_INPUT_WAY);
    // The lists are filled once. A later call finds entries in the input-way combo and leaves at
    // once, so entries are not doubled and the user's choices are not put back to the first one.
    if (inputWay->count() > 0) return;
    const std::pair<int, QStringList> lists[] = {
        {IDC_COMBO_INPUT_WAY,
         {Text("全部"), Text("扫描仪录入"), Text("Excel录入"), Text("手动录入"), Text("图片录入"), Text("移动端录入"),
          Text("小程序录入")}},
        {IDC_COMBO_BILL_KIND, {Text("全部"), Text("采购"), Text("报销")}},
        {IDC_COMBO_RECHECK, {Text("全部"), Text("疑票")}},
        {IDC_COMBO_BUY_SALE, {Text("全部"), Text("进项票"), Text("销项票"), Text("其他")}}};
    for (const auto& [id, items] : lists) {
        auto* combo = GetDlgItem<QComboBox>(id);
        combo->addItems(items);
        combo->setCurrentIndex(0);
    }
    // "全部" has to be item 0 with the types after it: OnCbnSelchangeInvoiceType treats index 0 as
    // the switch for all types and counts the types from index 1.
    m_comboInvoiceType.AddString(Text("全部"));
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) m_comboInvoiceType.AddString(type.typeName);
    m_comboInvoiceType.SetCurSel(0);
    LoadCustomFieldFilter();
}

// The configured query fields come first, the organisation's fields after them. The combo keeps
// only the names, so BuildCustomValueEditor and ReadCustomFilter find the chosen field again by
// comparing its text.
void CViewBillManage::LoadCustomFieldFilter() {
    m_comboCustomField.clear();
    for (const CustomQueryField& field : std::as_const(g_AppConfig.CustomQueryFields))
        m_comboCustomField.addItem(field.fieldName);
    for (const QString& name : OrganisationFields()) m_comboCustomField.addItem(name);
    if (m_comboCustomField.count() > 0) m_comboCustomField.setCurrentIndex(0);
    // Also needed when the combo ends up empty, since this removes the editors that belonged to
    // the previous choice.
    BuildCustomValueEditor();
}

// The windows are deleted immediately, not when control returns to the event loop, so this must
// not run inside a signal sent by one of these editors. Clearing the list afterwards leaves no
// entry pointing to a deleted window.
void CViewBillManage::DestroyCustomEditors() {
    for (CustomEditor& editor : m_vecCustomEditors) {
        delete editor.window;
        editor.window = nullptr;
    }
    m_vecCustomEditors.clear();
}

// The editors of the chosen field's kind, left to right in m_rcCustomValue;
// a name that is also an organisation field gets that field's edit as well.
void CViewBillManage::BuildCustomValueEditor() {
    const QString name = m_comboCustomField.currentText();
    DestroyCustomEditors();
    // CreateCustomEditor takes the id by reference and moves it on for the three-part kinds: a
    // number range uses the first id for its lower edit, the next for the dash and the one after
    // for the upper edit.
    int id = IDC_CUSTOM_VALUE_FIRST;
    const QRect area = m_rcCustomValue;
    const int D = GetDlgItem<QLabel>(IDC_STATIC_DATE_DASH)->width();
    for (const CustomQueryField& field : std::as_const(g_AppConfig.CustomQueryFields)) {
        if (field.fieldName != name) continue;
        CreateCustomEditor(field.type, id, area, D);
        if (field.type == QLatin1String("enum")) {
            // The cast holds because the "enum" kind has just appended a QComboBox as the last
            // entry. A kind that CreateCustomEditor does not know appends nothing, so last() may
            // be used here only inside this check.
            auto* combo = static_cast<QComboBox*>(m_vecCustomEditors.last().window);
            for (const CustomQueryOption& option : field.options) combo->addItem(option.name);
            if (combo->count() > 0) combo->setCurrentIndex(0);
        }
        break;
    }
    for (const QString& fieldName : OrganisationFields())
        if (fieldName == name) CreateCustomEditor(QStringLiteral("organisation"), id, area, D);
}

// Appends the editors of one kind and returns the last one, which for a range is the upper edit or
// picker. An unknown kind adds nothing and returns nullptr. The new entries belong to
// m_vecCustomEditors until DestroyCustomEditors deletes them.
QWidget* CViewBillManage::CreateCustomEditor(const QString& kind, int& id, const QRect& area, int D) {
    // QRect::right() and bottom() lie one pixel inside the edge, hence the + 1. With l = 0, W =
    // 200 and a dash width D of 10, half spans 0 to 100, first 0 to 80, dash 85 to 95 and second
    // 100 to 180. The second editor stays inside the area as long as D is at most a tenth of W.
    const int l = area.left(), t = area.top(), r = area.right() + 1, b = area.bottom() + 1;
    const int W = r - l;
    const QRect half = Ltrb(l, t, int(r - 0.5 * W), b);
    const QRect first = Ltrb(l, t, int(l + 0.4 * W), b);
    const QRect dash = Ltrb(int(l + 0.4 * W + 0.5 * D), t, int(l + 0.4 * W + 1.5 * D), b);
    const QRect second = Ltrb(int(l + 0.4 * W + 2 * D), t, int(l + 0.8 * W + 2 * D), b);
    if (kind == QLatin1String("numbers")) {
        AddCustomEdit(first, id++, true);
        AddCustomDash(dash, id++);
        AddCustomEdit(second, id++, true);
    } else if (kind == QLatin1String("date")) {
        AddCustomDate(first, id++);
        AddCustomDash(dash, id++);
        AddCustomDate(second, id++);
    } else if (kind == QLatin1String("number")) {
        AddCustomEdit(half, id, true);
    } else if (kind == QLatin1String("string") || kind == QLatin1String("organisation")) {
        AddCustomEdit(half, id, false);
    } else if (kind == QLatin1String("enum")) {
        auto* combo = new QComboBox;
        PlaceControl(*combo, this, half, IDC_CUSTOM_VALUE_ENUM);
        // QComboBox emits activated only for a choice made by the user, so filling the list and
        // setting its first entry in BuildCustomValueEditor starts no query.
        connect(combo, &QComboBox::activated, this, &CViewBillManage::OnFilterSelChange);
        m_vecCustomEditors.append({combo, 1});
    } else {
        return nullptr;
    }
    return m_vecCustomEditors.last().window;
}

void CViewBillManage::AddCustomEdit(const QRect& rect, int id, bool numberMode) {
    auto* edit = new Restrict_Edit;
    if (numberMode) edit->SetNumberMode(1, 0);
    PlaceControl(*edit, this, rect, id);
    m_vecCustomEditors.append({edit, 1});
}

void CViewBillManage::AddCustomDash(const QRect& rect, int id) {
    auto* dash = new QLabel(QStringLiteral("-"));
    dash->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PlaceControl(*dash, this, rect, id);
    // The dash takes a place in the list although it holds no value, marked by 0 where the real
    // editors have 1. That is why the two ends of a range are found at indexes 0 and 2.
    m_vecCustomEditors.append({dash, 0});
}

void CViewBillManage::AddCustomDate(const QRect& rect, int id) {
    auto* picker = new CDateTimeCtrlEX(nullptr, true);
    picker->SetFormat(QStringLiteral("yyyy-MM-dd"));
    picker->SetTime(QDate());
    PlaceControl(*picker, this, rect, id);
    m_vecCustomEditors.append({picker, 1});
}

// The chosen field's key and the value its editors hold. An organisation
// field of the same name decides the key, as a text. A date field sends no
// value: the service has no form for a range of dates.
void CViewBillManage::ReadCustomFilter(QString& fieldKey, QString& fieldValue) const {
    // The outputs are written only when something is found, so the caller must pass empty strings,
    // as QuerySnapshot does with its new filter.
    const QString name = m_comboCustomField.currentText();
    QString kind;
    for (const CustomQueryField& field : g_AppConfig.CustomQueryFields)
        if (field.fieldName == name) {
            fieldKey = field.fieldKey;
            kind = field.type;
        }
    const QMap<QString, QString> organisation = OrganisationFields();
    for (auto it = organisation.cbegin(); it != organisation.cend(); ++it)
        if (it.value() == name) {
            fieldKey = it.key();
            kind = QStringLiteral("string");
        }
    // A window that is neither a line edit nor a combo box yields an empty text.
    const auto editorText = [this](qsizetype i) {
        QWidget* window = m_vecCustomEditors[i].window;
        if (auto* edit = qobject_cast<QLineEdit*>(window)) return edit->text();
        if (auto* combo = qobject_cast<QComboBox*>(window)) return combo->currentText();
        return QString();
    };
    if ((kind == QLatin1String("string") || kind == QLatin1String("number")) && !m_vecCustomEditors.isEmpty()) {
        fieldValue = editorText(0);
    } else if (kind == QLatin1String("numbers") && m_vecCustomEditors.size() == 3) {
        const QString a = editorText(0), b = editorText(2);
        // The comma stays when one end is open: 10 and 20 give "10,20", 10 alone gives "10," and
        // 20 alone gives ",20". With both ends empty the value is left unset.
        if (!a.isEmpty() || !b.isEmpty()) fieldValue = a + QLatin1Char(',') + b;
    } else if (kind == QLatin1String("enum") && !m_vecCustomEditors.isEmpty()) {
        // The combo shows option names but the service gets the option's number, so the name is
        // looked up again among the options of the field with the key found above. A name that is
        // not found leaves the value unset.
        const QString choice = editorText(0);
        for (const CustomQueryField& field : g_AppConfig.CustomQueryFields) {
            if (field.fieldKey != fieldKey) continue;
            for (const CustomQueryOption& option : field.options)
                if (option.name == choice) {
                    fieldValue = QString::number(option.value);
                    break;
                }
            break;
        }
    }
}

InvoiceLedgerFilter CViewBillManage::QuerySnapshot(const QString& page, const QString& length,
                                                   const QString& veragainState) const {
    // Most criteria come from the members that OnBnClickedQuery stored, so text typed since then
    // does not affect paging. The custom field is the exception: it is read from its editors on
    // each call, which ties this method to the user-interface thread. The returned copy can then
    // go to a worker, as selecting all pages does.
    InvoiceLedgerFilter filter;
    filter.orgId = GetSelectedOrgId();
    filter.year = m_strYear;
    filter.month = m_strMonth;
    filter.day = m_strDay;
    filter.name = m_strInputer;
    filter.billingDate = m_strBillingDate;
    filter.invoiceType = m_strInvoiceTypes;
    filter.inputType = m_strBillKind;
    filter.collectionType = m_strInputWay;
    filter.invoiceCode = m_strCode;
    filter.invoiceNumber = m_strNumber;
    filter.amountTax = m_strAmountFrom;
    filter.endamountTax = m_strAmountTo;
    filter.salesName = m_strSeller;
    filter.purchaserName = m_strBuyer;
    filter.commodityName = m_strGoods;
    filter.buySale = m_strBuySale;
    ReadCustomFilter(filter.fieldKey, filter.fieldValue);
    filter.page = page;
    filter.length = length;
    filter.veragainState = veragainState;
    filter.inputTime = m_strInputTime;
    filter.orderBy = m_strOrderBy;
    filter.sortType = m_strSortType;
    return filter;
}

// The service fills the outputs only for a page it found (or an empty one).
int CViewBillManage::QueryInvoices(const InvoiceLedgerFilter& snapshot, QList<InvoiceInfo>& invoices, int& total,
                                   int& pageCount, int& curPage, QString* message) {
    // Takes the text for callers that pass no message. The select-all worker calls this method
    // from its own thread, so it must go on working from its arguments alone, without the view's
    // members.
    QString ignored;
    return g_ServiceClient.GetInvoices(snapshot, invoices, total, pageCount, curPage, message ? *message : ignored);
}

int CViewBillManage::QueryPage(const QString& page, const QString& veragainState) {
    // The reply goes straight into the view's members, the current page included. Callers empty
    // m_vecInvoices first; one that must keep the old list on failure has to query into locals, as
    // OnPageEditEnter does.
    return QueryShownPage(QuerySnapshot(page, m_strPageLength, veragainState), m_vecInvoices, m_nTotal, m_nPageCount,
                          m_nCurPage, &m_strQueryMessage);
}

// The codes of the checked types joined by ","; a last name without a code
// empties the whole value.
QString CViewBillManage::InvoiceTypeCodes(QString text) const {
    // Each pass cuts off the name before the first comma. If A, B and C have the codes 1, 0 and 8,
    // "A,B,C" becomes "1,8", because an inner name without a code is skipped together with its
    // comma. An empty text gives an empty result.
    QString result;
    for (;;) {
        const qsizetype p = text.indexOf(QLatin1Char(','));
        if (p < 0) {
            if (text.isEmpty()) return result;
            const int code = CAppUtility::LookupNameCode(text);
            return code != 0 ? result + QString::number(code) : QString();
        }
        const int code = CAppUtility::LookupNameCode(text.left(p));
        if (code != 0) result += QString::number(code) + QLatin1Char(',');
        text = text.mid(p + 1);
    }
}

// Copies the filter controls into the members, which makes them the criteria for paging and later
// refreshes too, then drops the selection and asks for a page without naming a number.
void CViewBillManage::OnBnClickedQuery() {
    const QString from = GetDlgItem<CDateTimeCtrlEX>(IDC_DATE_FROM)->GetWindowText();
    const QString to = GetDlgItem<CDateTimeCtrlEX>(IDC_DATE_TO)->GetWindowText();
    const auto text = [this](int id) { return GetDlgItem<QLineEdit>(id)->text(); };
    const auto choice = [this](int id) { return GetDlgItem<QComboBox>(id)->currentText(); };
    m_strNumber = text(IDC_EDIT_NUMBER);
    m_strCode = text(IDC_EDIT_CODE);
    m_strInvoiceTypes = InvoiceTypeCodes(m_comboInvoiceType.GetWindowText());
    m_strBillKind = CodeText(CAppUtility::GetBillKindCode(choice(IDC_COMBO_BILL_KIND)));
    m_strInputWay = CodeText(CAppUtility::GetCollectionTypeCode(choice(IDC_COMBO_INPUT_WAY)));
    // Unlike the bill kind and the input way, this code does not pass through CodeText, so a code
    // of 0 is sent as "0".
    m_strBuySale = QString::number(CAppUtility::GetBuySaleCode(choice(IDC_COMBO_BUY_SALE)));
    m_strAmountFrom = text(IDC_EDIT_AMOUNT_FROM);
    m_strAmountTo = text(IDC_EDIT_AMOUNT_TO);
    m_strSeller = text(IDC_EDIT_SELLER);
    m_strBuyer = text(IDC_EDIT_BUYER);
    m_strGoods = text(IDC_EDIT_GOODS);
    m_strInputer = text(IDC_EDIT_INPUTER);
    m_strRecheckState = RecheckStateCode(choice(IDC_COMBO_RECHECK));
    QDate unused;
    // Only the return values of GetTime matter here. The date criterion is dropped when both
    // pickers are empty; one filled picker is enough to send both texts, joined by "#".
    const bool noDates = GetDlgItem<CDateTimeCtrlEX>(IDC_DATE_FROM)->GetTime(unused) == CDateTimeCtrlEX::GDT_NONE &&
                         GetDlgItem<CDateTimeCtrlEX>(IDC_DATE_TO)->GetTime(unused) == CDateTimeCtrlEX::GDT_NONE;
    m_strBillingDate = noDates ? QString() : from + QLatin1Char('#') + to;
    // Emptied before the query because the service leaves the outputs alone when it finds no page;
    // the rows of the previous query would otherwise be shown as the result.
    m_vecInvoices.clear();
    m_vecSelected.Clear();
    const int code = QueryPage(QString(), m_strRecheckState);
    // A query that matched nothing shows an empty page; any other refusal
    // says why and keeps the counts of the last page found.
    if (!IsPageLoaded(code)) {
        AppMessageBox(this, m_strQueryMessage.isEmpty() ? QStringLiteral("查询失败！") : m_strQueryMessage, MB_ICONERROR);
        m_listInvoice.DeleteAllItems();
        m_vecInvoices.clear();
    }
    FillList();
    UpdatePageLabel();
    SyncSelection();
}

// Runs the whole query at once, so a choice in a combo also applies whatever has been typed in the
// other filters since the last query.
void CViewBillManage::OnFilterSelChange() {
    m_vecSelected.Clear();
    OnBnClickedQuery();
}

// "全部" and the types check each other: all types checked checks "全部",
// unchecking one clears it; toggling "全部" sets every type alike.
void CViewBillManage::OnCbnSelchangeInvoiceType() {
    const int k = m_comboInvoiceType.GetClickedItem();
    m_nClickedTypeItem = k;
    const int n = m_comboInvoiceType.GetCount();
    // With ten types n is 11. Checking the tenth makes checked 10, which also checks item 0;
    // unchecking one brings it to 9 and clears item 0. While some types are missing and item 0 is
    // already clear, nothing else changes.
    if (k != 0) {
        int checked = 0;
        for (int i = 1; i < n; ++i) checked += m_comboInvoiceType.GetCheck(i) != 0 ? 1 : 0;
        if (checked == n - 1) {
            m_comboInvoiceType.SetCheck(0, 1);
            m_comboInvoiceType.SetCurSel(0);
        } else if (m_comboInvoiceType.GetCheck(0) != 0) {
            m_comboInvoiceType.SetCheck(0, 0);
            m_comboInvoiceType.SetCurSel(0);
        }
    } else {
        const int all = m_comboInvoiceType.GetCheck(0) != 0 ? 1 : 0;
        for (int i = 1; i < n; ++i) m_comboInvoiceType.SetCheck(i, all);
    }
    m_vecSelected.Clear();
    OnBnClickedQuery();
}

// The order matters: the page length and the time scope must be settled before QueryPage, which
// sends both, and the nodes must be loaded before the scope can be checked against them. The four
// arguments are not used.
void CViewBillManage::ReloadTimeTreeAndList(const QString&, const QString&, const QString&, const QString&) {
    ShowPushButton();
    LoadColumnSet();
    SetupListColumns();
    // A page holds as many invoices as the list has visible rows, so the number of pages changes
    // with the height of the list.
    m_strPageLength = QString::number(m_listInvoice.GetVisibleRowCount());
    m_mapTimeNodes.clear();
    LoadTimeNodes(GetSelectedOrgId());
    ClearTimeScopeWhenGone();
    m_vecInvoices.clear();
    QueryPage(QString::number(m_nCurPage), QString());
    // The current page may no longer exist, for instance page 8 when the reply now counts 4 pages.
    // The page is then asked for again as "0", with the list emptied so that nothing from the
    // first reply remains.
    if (m_nPageCount < m_nCurPage) {
        m_vecInvoices.clear();
        m_nCurPage = 0;
        QueryPage(QStringLiteral("0"), QString());
    }
    FillList();
    UpdatePageLabel();
    BuildTimeTree();
}

// The scope stays while the loaded nodes still hold it.
void CViewBillManage::ClearTimeScopeWhenGone() {
    bool keep = false;
    for (auto company = m_mapTimeNodes.cbegin(); company != m_mapTimeNodes.cend(); ++company) {
        if (CAppUtility::GetOrgNameById(company.key()) != m_strOrgName) continue;
        // A scope of a company alone holds as soon as that company is among the loaded nodes.
        if (m_strYear.isEmpty() && m_strMonth.isEmpty() && m_strDay.isEmpty()) {
            keep = true;
            break;
        }
        for (const TimeNode& node : company.value()) {
            // Year, month and day are compared as plain decimal text, so month 5 matches "5" but
            // not "05". For 2024, 5 and 12 the node of that month must list day 12; without a day
            // the month itself is enough.
            if (QString::number(node.yeared) != m_strYear || QString::number(node.monthed) != m_strMonth) continue;
            keep = m_strDay.isEmpty() ||
                   std::any_of(node.children.cbegin(), node.children.cend(),
                               [this](int day) { return QString::number(day) == m_strDay; });
            break;
        }
        break;
    }
    if (keep) return;
    m_strOrgName.clear();
    m_strYear.clear();
    m_strMonth.clear();
    m_strDay.clear();
    // Published at once, because the query that follows in ReloadTimeTreeAndList takes its
    // organisation from GetSelectedOrgId.
    PublishTimeSelection();
}

// What GetSelectedOrgId and GetSelectedTimeNodeLevel report to any thread.
void CViewBillManage::PublishTimeSelection() {
    // Filled as a local and handed over in one call at the end. It is a copy, so this method has
    // to run again whenever the organisation name or the tree's selection changes. A name not
    // among the companies leaves orgId at its initial value.
    TimeSelection selection;
    if (!m_strOrgName.isEmpty())
        for (const OrgInfo& org : std::as_const(g_AppConfig.Companies))
            if (org.orgName == m_strOrgName) {
                selection.orgId = org.orgId;
                break;
            }
    // Climbs from the selected node to the root and prepends each text, so the list reads from the
    // top down; a node two levels below the root gives three texts and level 3.
    for (QTreeWidgetItem* node = m_treeTime.GetSelectedItem(); node != nullptr; node = node->parent())
        selection.nodeTexts.prepend(node->text(0));
    // Without a selected node the list is empty, and the level is still reported as 1, the same as
    // for a top node.
    selection.level = std::max<int>(1, int(selection.nodeTexts.size()));
    m_timeSelection.Set(selection);
}
