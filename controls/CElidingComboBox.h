#pragma once

#include <QComboBox>

// A drop-down list that keeps the width its dialog's layout gives it: a text
// longer than the box is shown cut with "…" and whole in the tooltip, in the
// box and in the list alike.
class CElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    // The box asks for room for this many characters, whatever its texts.
    static constexpr int kMinimumCharacters = 16;

    explicit CElidingComboBox(QWidget* parent = nullptr);

    // The current text as the box shows it.
    QString ShownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;
};
