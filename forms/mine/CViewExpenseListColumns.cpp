// The list's columns: the check boxes, the paper clips and the columns the
// user chose for this list, the header's menu of them and the order a drag
// leaves.
#include "CViewExpenseList.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>
#include <ListColumnSettings.h>

#include <QCursor>
#include <QMenu>

namespace {

constexpr int kImageOnly = 1;
constexpr int kCaptionThenImage = 2;
constexpr int kMarkerWidth = 24;

}  // namespace

void CViewExpenseList::LoadColumns() { m_vecColumns = g_AppConfig.GetListColumns(kList, m_nMaxColumnOrder); }

// The row number and the custom fields have plain headers; every other
// column shows the unsorted mark until a sort by it.
void CViewExpenseList::BuildColumns() {
    const double scale = g_AppUtility.GetScale();
    m_listInvoice.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    m_listInvoice.SetScaledInvoiceListMetrics(scale);
    m_listInvoice.DeleteAllItems();
    while (m_listInvoice.GetHeaderCtrl()->GetItemCount() > 0) m_listInvoice.DeleteColumn(0, false);
    LoadColumns();
    const int markerWidth = int(kMarkerWidth * scale);
    m_listInvoice.InsertColumn(0, QString(), LVCFMT_LEFT, markerWidth);
    m_listInvoice.InsertImageColumn(1, markerWidth, kImageClipSelected, QString(), kImageOnly);
    const QMap<QString, QString> customs = CAppUtility::ParseJsonObjectToMap(g_AppConfig.CustomFieldSetup.mome);
    int column = 2;
    for (const TitleFieldInfo& info : std::as_const(m_vecColumns)) {
        if (info.bShow == 0) continue;
        if (customs.contains(info.key) || info.key == QLatin1String("index"))
            m_listInvoice.InsertColumn(column, info.caption, LVCFMT_LEFT, 100);
        else
            m_listInvoice.InsertImageColumn(column, 100, kImageUnsorted, info.caption, kCaptionThenImage);
        ++column;
    }
    MarkIncompleteRows();
    AutoSizeColumns();
}

void CViewExpenseList::AutoSizeColumns() { m_listInvoice.FitColumnsToText(1); }

void CViewExpenseList::OnHeaderRightClick() {
    if (CAppUtility::SyncCustomFields()) {
        LoadColumns();
        BuildColumns();
        RefillRows();
    }
    CAppUtility::GetColumnGroups(m_vecColumnGroups, kList);
    QMenu menu(this);
    ListColumnSettings::BuildColumnMenu(menu, m_vecColumnGroups, kList, ID_COLUMN_MENU_FIRST,
                                        [this](int id) { OnColumnMenuCommand(id); },
                                        {QStringLiteral("examineState"), false});
    menu.exec(QCursor::pos());
}

// Nothing goes to the service: the configuration keeps the new positions.
void CViewExpenseList::OnListColumnOrder() {
    ListColumnSettings::StoreHeaderOrder(*m_listInvoice.GetHeaderCtrl(), kList, true);
}
