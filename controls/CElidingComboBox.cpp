/*
 * Keeps a combo box narrow by cutting long texts only when they are drawn. The constructor fixes
 * the width request and gives inserted entries their tips, event() answers for the box itself, and
 * paintEvent() draws what ShownText() returns.
 */
#include "CElidingComboBox.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

CElidingComboBox::CElidingComboBox(QWidget* parent) : QComboBox(parent) {
    // With this policy the size hint follows the minimum length below, not the longest entry.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kMinimumCharacters);
    view()->setTextElideMode(Qt::ElideRight);
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) setItemData(row, itemText(row), Qt::ToolTipRole);
    });
}

// The tip is asked for when it is due, so that it follows every change of the
// current entry, also one made with the signals blocked.
bool CElidingComboBox::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QComboBox::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (currentText().isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), currentText(), this);
    // Handled here, so the base class does not show the widget's own tip as well.
    return true;
}

// The style decides how much room the arrow and frame leave for the text.
QRect CElidingComboBox::TextRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString CElidingComboBox::ShownText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextRect().width() - 2);
}

void CElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the painting option gets the cut text; currentText() stays whole for callers and the
    // tip.
    option.currentText = ShownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
