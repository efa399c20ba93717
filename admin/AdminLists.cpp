/*
 * Gives a report list its common look, with sizes that follow the screen scale.
 */
#include "AdminLists.h"

#include <CAppUtility.h>
#include <CListCtrlCl.h>

namespace {

// At scale 1.5 a base of 14 gives 0.5 × 14 × 0.8 + 14 = 19.6, which the int casts below cut to 19.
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
