#pragma once

#include "CGdiPlusBitmapResource.h"

#include <QAbstractButton>
#include <QImage>

#include <array>

// The picture button: a PNG resource drawn over whatever the parent shows
// behind it, in a normal, a pressed and a hot (mouse over) look computed once
// from the picture. An optional alternate picture brings its own three looks;
// the toolbar shows it for the active work area, toggle buttons flip between
// the two sets on every press. A double click counts as a second press.
// The disabled look (the shown set in grey) is chosen apart from the window's
// enabled state: callers pair SetEnabledLook with setEnabled as they need.
class CGdipButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CGdipButton(QWidget* parent = nullptr);

    bool LoadStdImage(int id, const QString& type = QStringLiteral("PNG"));
    bool LoadAltImage(int id, const QString& type = QStringLiteral("PNG"));
    // Only for a button with an alternate picture.
    void EnableToggle(bool toggle);
    void SetAltState(bool alternate);
    bool IsAltShown() const { return m_bAltShown; }
    // false draws the disabled look, true the normal looks again.
    void SetEnabledLook(bool enabled);
    bool IsDisabledLook() const { return m_bDisabledLook; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum Look { Normal, Pressed, Hot, Disabled };
    struct LookSet {
        CGdiPlusBitmapResource picture;
        std::array<QImage, 4> looks;  // by Look, at the button's size when built
    };

    bool LoadImage(LookSet& set, int id, const QString& type);
    void BuildLooks();
    static void BuildSet(LookSet& set, const QSize& size, double hotOffset);
    void OnPressed();

    LookSet m_std;
    LookSet m_alt;
    bool m_bHasAlt = false;
    bool m_bLooksBuilt = false;
    bool m_bToggle = false;
    bool m_bHot = false;
    bool m_bAltShown = false;
    bool m_bDisabledLook = false;
};
