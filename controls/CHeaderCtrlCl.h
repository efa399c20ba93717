#pragma once

#include "ControlDefs.h"

#include <QHeaderView>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

// One image column of the header: what it shows and where.
struct HeaderColumnInfo {
    int column = 0;
    int kind = 0;  // 1 picture only, 2 caption left and picture right, 3 caption right and picture left
    int image = 0;  // 1-based number in the header's pictures
    QString caption;
};

// The painted column header of the report list: a vertical gradient per
// column, captions in their own font, colour and alignment, a select-all check
// box over column 0 and pictures in image columns. Clicks, drags and resizing
// stay the standard behaviour and come out as the signals below.
class CHeaderCtrlCl : public QHeaderView {
    Q_OBJECT
public:
    explicit CHeaderCtrlCl(QWidget* parent = nullptr);

    void SetHeight(float height);
    int GetHeight() const { return static_cast<int>(m_fHeight); }
    void SetFontSize(int height, int width);
    void SetBkColor(int r, int g, int b, int step);
    void SetEnabled(bool enabled);
    void AddColumnInfo(int column, int image, const QString& caption, int kind);
    void RemoveColumnInfo(int column);
    void SetSortImage(int column, int image, int otherImage);
    void AddImage(int resourceId, const QString& resourceType);

    // Header items in their shown order: the column shown at a position, and
    // the text that the list gave the column.
    int GetItemCount() const { return count(); }
    int OrderToIndex(int order) const { return logicalIndex(order); }
    QList<int> GetOrderArray() const;
    QString GetItemText(int index) const;

    const QList<HeaderColumnInfo>& ColumnInfos() const { return m_columnInfos; }

    // Shared with the list: a picture from the resources by numeric id and
    // type, premultiplied; a null image when there is none. The fit of a
    // picture into a cell rectangle.
    static QImage LoadImage(int resourceId, const QString& resourceType);
    static QRect FitImage(const QRect& target, const QSize& picture);
    static void DrawCheckBox(QPainter& painter, const QWidget* widget, const QRect& area, bool checked);

    QSize sizeHint() const override;

signals:
    void HDN_ITEMCLICK(const NMHEADER& header);
    void HDN_ENDDRAG(const NMHEADER& header);
    void HDN_ITEMCHANGED(const NMHEADER& header);
    void NM_RCLICK(const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class CListCtrlCl;  // keeps the captions, codes and check state in step with its columns

    struct GradientColour {
        int r, g, b, step;
    };
    void DrawGradient(QPainter& painter, const QRect& item) const;
    void DrawRecord(QPainter& painter, const QRect& item, const HeaderColumnInfo& record) const;
    void DrawCaption(QPainter& painter, const QRect& item, const QString& caption, int flags) const;
    const QPixmap* Picture(int number) const;
    void HeightChanged();

    QStringList m_captions;
    QString m_strAlignCodes;  // per column: "0" left, "1" centre, "2" right
    bool m_bChecked = false;       // the select-all check state
    bool m_bShowCheckBox = false;  // draw the select-all box over column 0
    QList<HeaderColumnInfo> m_columnInfos;
    QList<QPixmap> m_images;
    GradientColour m_enabledColour{18, 150, 220, 3};
    GradientColour m_disabledColour{200, 200, 200, 3};
    bool m_bEnabled = true;
    float m_fHeight = 20.0f;
    int m_nFontHeight = 12;
    int m_nFontWidth = 0;
    QColor m_textColour = Qt::white;
};
