#pragma once

class CListCtrlCl;

// The report lists of the administration dialogs and views: full-row
// selection, movable columns and grid lines (plus the given styles), the
// header's blue gradient, and header, fonts and rows sized with the screen
// scale s as b + (s − 1) × b × 0.8 of their bases 26, 14 and 24.
void SetUpAdminList(CListCtrlCl& list, unsigned extraStyle = 0);
