#pragma once

#include "GdiDefs.h"

#include <QPoint>

// The Windows values that the callers of our controls pass and test: colours
// as 0x00BBGGRR (from the drawing layer), list and combo constants, and the
// notification records that the list and its header hand to their signals.

// Column formats.
enum : int { LVCFMT_LEFT = 0x0, LVCFMT_RIGHT = 0x1, LVCFMT_CENTER = 0x2 };

// Extended list styles.
enum : unsigned {
    LVS_EX_GRIDLINES = 0x1,
    LVS_EX_CHECKBOXES = 0x4,
    LVS_EX_HEADERDRAGDROP = 0x10,
    LVS_EX_FULLROWSELECT = 0x20,
};

// List styles that callers switch with ModifyStyle.
enum : unsigned { LVS_SHOWSELALWAYS = 0x8 };

// Item states and the flags of GetNextItem.
enum : unsigned {
    LVIS_FOCUSED = 0x1,
    LVIS_SELECTED = 0x2,
    LVIS_DROPHILITED = 0x8,
    LVIS_STATEIMAGEMASK = 0xF000,
};
enum : unsigned { LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2 };
enum : unsigned { LVIF_STATE = 0x8 };

// Rectangles of an item.
enum : int { LVIR_BOUNDS = 0, LVIR_LABEL = 2 };

enum : int { CB_ERR = -1 };

// What LVN_ITEMCHANGED and LVN_COLUMNCLICK carry.
struct NMLISTVIEW {
    int iItem = -1;
    int iSubItem = 0;
    unsigned uNewState = 0;
    unsigned uOldState = 0;
    unsigned uChanged = 0;
    QPoint ptAction;
    quintptr lParam = 0;
};

// What NM_CLICK, NM_DBLCLK and NM_RCLICK of the list carry.
struct NMITEMACTIVATE {
    int iItem = -1;
    int iSubItem = -1;
    QPoint ptAction;  // in the list's own coordinates
};

// What the header notifications carry.
struct NMHEADER {
    int iItem = -1;
    int iButton = 0;
};
