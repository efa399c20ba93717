#include "AdminLists.h"

#include <CAppUtility.h>
#include <CListCtrlCl.h>

#include <algorithm>

namespace {

double Scaled(double base) { return (g_AppUtility.GetScale() - 1) * base * 0.8 + base; }

}  // namespace

void SetUpAdminList(CListCtrlCl& list, unsigned extraStyle) {
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES | extraStyle);
    list.SetHeaderBkColor(30, 144, 255, 5);
    list.SetHeaderHeight(float(Scaled(26)));
    list.SetHeaderFontSize(int(Scaled(14)), 0);
    list.SetFontSize(int(Scaled(14)), 0);
    list.SetRowHeight(int(Scaled(24)));
}

void FitAdminListColumns(CListCtrlCl& list, int firstColumn) {
    for (int column = firstColumn; column < list.Model().ColumnCount(); ++column) {
        list.SetColumnWidth(column, -1);
        const int widest = list.GetColumnWidth(column);
        list.SetColumnWidth(column, -2);
        const int caption = list.GetColumnWidth(column);
        list.SetColumnWidth(column, std::max(widest, caption));
    }
}
