#include "ListColumnSettings.h"

#include "CHeaderCtrlCl.h"

#include <CAppConfig.h>

namespace ListColumnSettings {

namespace {

constexpr int kHiddenOrder = 999;

int Bit(int list) { return 1 << (list - 1); }

bool ToggleIn(QList<TitleFieldInfo>& definitions, const QString& caption, int maxShownOrder, int list) {
    bool found = false;
    for (TitleFieldInfo& info : definitions) {
        if (info.caption != caption) continue;
        found = true;
        info.bShow ^= Bit(list);
        if (IsShown(info, list)) {
            SetOrder(info, list, maxShownOrder + 1);
            continue;
        }
        const int old = Order(info, list);
        SetOrder(info, list, kHiddenOrder);
        for (TitleFieldInfo& other : definitions)
            if (&other != &info && IsShown(other, list) && (other.bVisible & Bit(list)) != 0 &&
                Order(other, list) > old)
                SetOrder(other, list, Order(other, list) - 1);
    }
    return found;
}

}  // namespace

int Order(const TitleFieldInfo& info, int list) { return info.OrderIndex.mid(3 * (list - 1), 3).toInt(); }

void SetOrder(TitleFieldInfo& info, int list, int order) {
    const qsizetype at = 3 * (list - 1);
    info.OrderIndex = info.OrderIndex.left(at) + QStringLiteral("%1").arg(order, 3, 10, QLatin1Char('0')) +
                      info.OrderIndex.mid(at + 3);
}

bool IsShown(const TitleFieldInfo& info, int list) { return (info.bShow & Bit(list)) != 0; }

bool ToggleColumn(const QString& caption, int maxShownOrder, int list) {
    const bool standard = ToggleIn(g_AppConfig.TitleFields, caption, maxShownOrder, list);
    const bool custom = ToggleIn(g_AppConfig.CustomTitleFields, caption, maxShownOrder, list);
    return standard || custom;
}

void StoreHeaderOrder(const CHeaderCtrlCl& header, int list) {
    for (int p = 1; p < header.GetItemCount(); ++p) {
        const QString caption = header.GetItemText(header.OrderToIndex(p));
        for (QList<TitleFieldInfo>* definitions : {&g_AppConfig.TitleFields, &g_AppConfig.CustomTitleFields})
            for (TitleFieldInfo& info : *definitions)
                if (info.caption == caption) SetOrder(info, list, p);
    }
}

}  // namespace ListColumnSettings
