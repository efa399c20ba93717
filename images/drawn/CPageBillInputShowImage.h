#pragma once

#include <CRawImage.h>

#include <CDC.h>
#include <CImage.h>
#include <DcRecord.h>
#include <OrgRecords.h>

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// The picture pane of every invoice view and dialog: shows one page file at a
// time fitted to its client area, zooms, drags and turns it, pages through a
// list of files with two arrows, can lay the red-dash overlay over it and
// shows the page number. The owner places it and feeds it on the
// user-interface thread.
//
// The pane is a child widget, so the Esc key is not its own: it goes on to
// the owner and never closes or hides the pane.
class CPageBillInputShowImage : public QWidget {
    Q_OBJECT

public:
    explicit CPageBillInputShowImage(QWidget* parent = nullptr);
    ~CPageBillInputShowImage() override;

    // Shows one file as a one-page list; angle in degrees counter-clockwise
    // (0, 90, 180 or 270), applied after the fit.
    void SetImage(QString path, int angle, QPoint offset, double zoom);
    // Shows the first file; the arrows page through the others, each loaded
    // with the same angle, offset and zoom. An empty list shows one empty page.
    void SetImageList(QStringList paths, int angle, QPoint offset, double zoom);
    // With the option on, a list's first file is read once, when the list is
    // given, and shown from memory whenever the arrows return to it, so that
    // its file may be overwritten in between.
    void SetKeepFirstPage(bool keep) { m_bKeepFirstPage = keep; }
    // Fits the picture to the current client size; neither repaints nor zooms.
    void FitToWindow();
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    void RotateLeft();
    void RotateRight();
    void Rotate180();
    void SetRedDash(bool on);
    void SetShowPageNumber(bool show);
    void SetView(int dx, int dy, double zoom);
    void GetView(QPoint& offset, double& zoom) const;

    // The memory image of a paint (white where nothing is drawn), as the
    // paint copies it to the screen; with `records` its drawing calls.
    QImage RenderToImage(QList<DcRecord>* records = nullptr);

    double GetZoom() const { return m_dZoom; }
    double GetFitScale() const { return m_dFitScale; }
    QPoint GetOffset() const { return m_ptOffset; }
    QSize GetImageSize() const { return {m_nImageWidth, m_nImageHeight}; }
    int GetPageIndex() const { return m_nPageIndex; }
    const CRawImage* GetImage() const { return m_pImage.get(); }

    // The sample of a form template as the preview picture, fitted and at
    // zoom 1.0: kind 1 the travel form, 2 the general expense form; another
    // kind draws nothing and keeps the earlier preview. The samples are drawn
    // with the forms, by the form-editing library, which callers link.
    void DrawFormTemplatePreview(int mode, int kind, BillTemplate tpl);
    void DrawTravelFormPreview(CDC* dc, CRect rc, BillTemplate tpl);
    void DrawExpenseFormPreview(CDC* dc, CRect rc, BillTemplate tpl);

    int m_nPreviewMode = 0;  // non-zero: show m_imgPreview in place of the page file
    CImage m_imgPreview;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void LoadPictures();
    void LoadPage(int index);
    void Draw(CDC& dc);
    void ClampOffset(int w, int h);
    void DrawFrame(CDC& dc) const;
    void DrawArrows(CDC& dc, const CRect& narrowed, int size);
    void DrawPageNumber(CDC& dc, const CRect& narrowed) const;
    bool HasPicture() const { return m_nImageWidth > 0 && m_nImageHeight > 0; }
    int DisplayedWidth() const;
    int DisplayedHeight() const;
    const QImage& ScaledPicture(int w, int h);
    void SendImageMoved();
    // The sample becomes the preview picture (none when it is null), shown
    // fitted at zoom 1.0 without a drag.
    void TakePreviewSnapshot(const QImage& sample);

    std::unique_ptr<CRawImage> m_pImage;
    // The page stretched to its displayed size, kept while neither the page
    // nor that size changes: repaints while dragging then only copy it.
    QImage m_imgScaled;
    bool m_bScaledStale = true;
    bool m_bKeepFirstPage = false;
    std::unique_ptr<CRawImage> m_pFirstPage;  // the first file as read, with the option on
    CImage m_imgPageUp;
    CImage m_imgPageDown;
    CImage m_imgRedDash;
    CRect m_rcPageUp{-1, -1, -1, -1};
    CRect m_rcPageDown{-1, -1, -1, -1};
    bool m_bPageUpShown = false;
    bool m_bPageDownShown = false;
    QStringList m_vecImagePath;
    int m_nAngle = 0;
    QPoint m_ptInitOffset;
    double m_dInitZoom = 1.0;
    CRect m_rcImage;
    double m_dFitScale = 1.0;
    double m_dZoom = 1.0;
    bool m_bDragging = false;
    QPoint m_ptDragStart;
    QPoint m_ptOffset;
    QPoint m_ptDragOffset;
    QPoint m_ptBase;
    int m_bRedDash = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nPageIndex = 0;
    bool m_bShowPageNumber = true;
};
