#include "CBrantwellSysDoc.h"

#include "ShellGlobals.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int kListCount = 6;
constexpr int kDigitsPerList = 3;
constexpr int kShownInList6 = 0x20;
constexpr int kVisibleInAllLists = 63;

constexpr int kCustomFieldCategory = 11;
constexpr int kCustomFieldVisible = 31;

int ListsIn(const QString& orderIndex) { return static_cast<int>(orderIndex.size()) / kDigitsPerList; }

// The saved column of the key; the last one when several match.
const TitleFieldInfo* SavedColumn(const QList<TitleFieldInfo>& saved, const QString& key) {
    const TitleFieldInfo* found = nullptr;
    for (const TitleFieldInfo& column : saved)
        if (column.key == key) found = &column;
    return found;
}

}  // namespace

CBrantwellSysDoc::CBrantwellSysDoc() { LoadStartupData(); }

CBrantwellSysDoc::~CBrantwellSysDoc() = default;

void CBrantwellSysDoc::LoadStartupData() {
    QString message;
    if (g_ServiceClient.ApprovalStatus(g_AppUtility.m_nApprovalProcess, g_AppUtility.m_nTreasurerBillAutoAdopt,
                                       message) != 0)
        return FailStartup();
    if (g_ServiceClient.GetCustomQuery(message) != 0) return FailStartup();
}

void CBrantwellSysDoc::FailStartup() {
    AppMessageBox(nullptr, QStringLiteral("初始化数据异常,请重试!"), MB_OK | MB_ICONERROR);
    g_RestartRequested = true;
}

void CBrantwellSysDoc::BringColumnsToSixLists(QList<TitleFieldInfo>& columns, const QList<TitleFieldInfo>& shipped) {
    if (columns.isEmpty() || ListsIn(columns.first().OrderIndex) == kListCount) return;
    for (TitleFieldInfo& column : columns) {
        for (const TitleFieldInfo& template_ : shipped) {
            if (template_.key != column.key) continue;
            if ((template_.bShow & kShownInList6) && !(column.bShow & kShownInList6)) column.bShow |= kShownInList6;
            column.bVisible = kVisibleInAllLists;
            column.OrderIndex += template_.OrderIndex.mid(column.OrderIndex.size());
        }
    }
}

QList<TitleFieldInfo> CBrantwellSysDoc::BuildCustomTitleFields(const QList<TitleFieldInfo>& saved,
                                                               const QString& customFields) {
    QStringList captions;
    const QStringList keys = CAppUtility::ParseJsonObjectToPairs(captions, customFields);
    QList<TitleFieldInfo> columns;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        TitleFieldInfo column;
        column.key = keys[i];
        column.caption = captions.value(i);
        column.CategoryID = kCustomFieldCategory;
        column.CategoryCN = QStringLiteral("自定义字段");
        column.bVisible = kCustomFieldVisible;
        column.strVisible = QStringLiteral("111111");
        const TitleFieldInfo* before = SavedColumn(saved, column.key);
        column.bShow = before != nullptr ? before->bShow : 0;
        if (column.bShow == 0) {
            column.OrderIndex = QString(kListCount * kDigitsPerList, QLatin1Char('9'));
        } else {
            column.OrderIndex = before->OrderIndex;
            for (int missing = kListCount - ListsIn(before->OrderIndex); missing > 0; --missing)
                column.OrderIndex += QStringLiteral("999");
        }
        columns.append(column);
    }
    return columns;
}

void CBrantwellSysDoc::SortFieldsByImperSort(QList<InvoiceTypeFields>& groups) {
    // Position 0 means none, which sorts after every real position.
    const auto sortKey = [](const FieldItem& field) { return std::pair(field.imperSort == 0, field.imperSort); };
    for (InvoiceTypeFields& group : groups)
        std::stable_sort(group.fields.begin(), group.fields.end(),
                         [&](const FieldItem& a, const FieldItem& b) { return sortKey(a) < sortKey(b); });
}
