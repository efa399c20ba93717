#pragma once

#include <CHeaderCtrlCl.h>

#include <QPoint>
#include <QTest>

// A left click on a column's header section, as the user sorts by it.
inline void ClickHeaderSection(CHeaderCtrlCl* header, int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5));
}

// The sort picture the header shows on the column; 0 for none.
inline int HeaderPictureOf(const CHeaderCtrlCl* header, int column) {
    for (const HeaderColumnInfo& info : header->ColumnInfos())
        if (info.column == column) return info.image;
    return 0;
}
