#pragma once

#include "ControlDefs.h"

#include <QFont>
#include <QGroupBox>
#include <QString>

// A self-painted group frame: a rounded frame with the caption on its line
// (group-box style), or a window-like box with a filled caption band. Each
// setter repaints and returns the box, so that calls can be chained.
class CXPGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CXPGroupBox(QWidget* parent = nullptr);

    CXPGroupBox& SetBorderColor(COLORREF colour);
    CXPGroupBox& SetLineThickness(int thickness);
    CXPGroupBox& SetCaptionTextColor(COLORREF colour);
    CXPGroupBox& SetBackgroundColors(COLORREF captionBand, COLORREF client);
    CXPGroupBox& SetBackgroundColor(COLORREF colour);
    CXPGroupBox& SetGroupStyle(int style);
    CXPGroupBox& SetText(const QString& text);
    // The caption as given, without the spaces drawn around it.
    const QString& GetText() const { return m_strText; }
    CXPGroupBox& SetFontBold(bool bold);
    CXPGroupBox& SetFontName(const QString& face);
    CXPGroupBox& SetFontUnderline(bool underline);
    CXPGroupBox& SetFontItalic(bool italic);
    CXPGroupBox& SetFontSize(int points);
    CXPGroupBox& SetFont(const QFont& font);
    CXPGroupBox& SetAlignment(int alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CXPGroupBox& Repaint();
    // Draw the frame and return where the caption goes.
    QRect DrawGroupStyle(QPainter& painter, const QRect& rc, QSize caption, const QColor& line, const QColor& band) const;
    QRect DrawWindowStyle(QPainter& painter, const QRect& rc, QSize caption, const QColor& line, const QColor& band) const;

    QString m_strText;
    QString m_strCaption;
    int m_nLineThickness = 1;
    QColor m_crBorder;
    QColor m_crCaptionBand;
    QColor m_crClient;
    QColor m_crCaptionText;
    int m_nGroupStyle = 0;  // 0 group box, other window
    int m_nAlignment = 0;   // 0 left, 1 centre, 2 right
    QFont m_captionFont;
};
