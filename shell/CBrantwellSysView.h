#pragma once

#include <QWidget>

class CBrantwellSysDoc;
class CViewToolBar;

// The main view of the frame. It draws nothing itself; it holds the toolbar
// across the top eighth of the screen.
class CBrantwellSysView : public QWidget {
    Q_OBJECT
public:
    CBrantwellSysView(CBrantwellSysDoc* document, QWidget* parent);

    CBrantwellSysDoc* GetDocument() const { return m_pDocument; }
    CViewToolBar* GetToolBar() const { return m_pToolBar; }
    // The toolbar's start, which opens the first work area.
    void OnInitialUpdate();
    // The frame's print command 57607: the print dialog, then a document
    // with nothing on it, since the view draws nothing.
    void OnFilePrint();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceToolBar();

    CBrantwellSysDoc* m_pDocument;
    CViewToolBar* m_pToolBar = nullptr;
};
