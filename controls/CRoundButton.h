#pragma once

#include "CGdiPlusBitmapResource.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPixmap>

// A PNG icon with a caption on whatever lies behind; the approver pool makes
// one per user, keeps the user's number in it and drags its image.
class CRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CRoundButton(QWidget* parent = nullptr);

    // Places the button in the parent with the control id as its object name.
    bool Create(const QString& caption, const QRect& rect, QWidget* parent, int id);
    void LoadIcons(int enabledId, int disabledId, const QString& type = QStringLiteral("PNG"));
    void SetTextColor(const QColor& colour) { m_clrText = colour; }
    void SetUserData(int data) { m_nUserData = data; }
    int GetUserData() const { return m_nUserData; }
    // What the button shows now, over its background; the button keeps it.
    const QPixmap& CaptureImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kIconSize = 24;

    QPixmap m_captured;
    int m_nUserData = 0;
    QFont m_font;
    QColor m_clrText = Qt::white;
    CGdiPlusBitmapResource m_iconEnabled;
    CGdiPlusBitmapResource m_iconDisabled;
};
