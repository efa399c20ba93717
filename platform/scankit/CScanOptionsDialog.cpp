/*
 * Builds a form from a list of scan options and reports which values the user changed. The
 * constructor makes one editor per option through CreateEditor and stores it with the value that
 * ValueOf reads from it right away. ChangedValues later reads the same editors through the same
 * ValueOf and keeps the values that differ, so a new type of editor needs a branch in both
 * functions.
 */
#include "CScanOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr int kDecimals = 2;

QString ChoiceText(const QVariant& choice) {
    return choice.typeId() == QMetaType::Double ? QString::number(choice.toDouble(), 'f', kDecimals) : choice.toString();
}

QWidget* CreateChoiceEditor(const ScanOption& option) {
    auto* combo = new QComboBox;
    // The label shows a decimal choice with two places, while the item data keeps the choice
    // itself, which is what ValueOf returns.
    for (const QVariant& choice : option.choices) combo->addItem(ChoiceText(choice), choice);
    // A value that is not among the choices leaves the first entry selected; the stored start
    // value is then that entry, so it does not count as a change.
    int current = 0;
    for (int i = 0; i < option.choices.size(); ++i)
        if (option.choices[i] == option.value) current = i;
    combo->setCurrentIndex(current);
    return combo;
}

QWidget* CreateNumberEditor(const ScanOption& option) {
    const QString suffix = option.unit.isEmpty() ? QString() : " " + option.unit;
    if (option.kind == ScanOption::Kind::Integer) {
        auto* spin = new QSpinBox;
        // The range has to be set before the value, because a spin box starts with 0 to 99 and
        // would clamp a value of 300 to 99.
        spin->setRange(option.hasRange ? int(option.minimum) : INT_MIN, option.hasRange ? int(option.maximum) : INT_MAX);
        spin->setSingleStep(option.step >= 1 ? int(option.step) : 1);
        spin->setSuffix(suffix);
        spin->setValue(option.value.toInt());
        return spin;
    }
    auto* spin = new QDoubleSpinBox;
    spin->setDecimals(kDecimals);
    spin->setRange(option.hasRange ? option.minimum : -1e9, option.hasRange ? option.maximum : 1e9);
    spin->setSingleStep(option.step > 0 ? option.step : 1);
    spin->setSuffix(suffix);
    spin->setValue(option.value.toDouble());
    return spin;
}

}  // namespace

CScanOptionsDialog::CScanOptionsDialog(const QString& deviceName, const std::vector<ScanOption>& options,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(deviceName);
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    QFormLayout* form = nullptr;
    QString group;
    for (const ScanOption& option : options) {
        // A new box starts whenever the group differs from the previous option's, so the options
        // of one group must stand together; a group that comes back later gets a second box.
        if (form == nullptr || option.group != group) {
            group = option.group;
            auto* box = new QGroupBox(group);
            form = new QFormLayout(box);
            pageLayout->addWidget(box);
        }
        QWidget* editor = CreateEditor(option);
        editor->setObjectName(QString::fromLatin1(option.name));
        editor->setToolTip(option.description);
        form->addRow(option.title, editor);
        // The start value is taken from the editor, not from the option: a decimal of 0.126 is
        // shown as 0.13, and comparing with 0.126 would report a change nobody made.
        m_editors.push_back({option.name, editor, ValueOf(editor)});
    }
    pageLayout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
}

QWidget* CScanOptionsDialog::CreateEditor(const ScanOption& option) {
    // Choices take precedence over the kind, so an integer limited to a list gets a combo box
    // instead of a spin box.
    if (!option.choices.isEmpty()) return CreateChoiceEditor(option);
    switch (option.kind) {
    case ScanOption::Kind::Toggle: {
        auto* check = new QCheckBox;
        check->setChecked(option.value.toBool());
        return check;
    }
    case ScanOption::Kind::Integer:
    case ScanOption::Kind::Decimal:
        return CreateNumberEditor(option);
    case ScanOption::Kind::Text:
        break;
    }
    return new QLineEdit(option.value.toString());
}

QVariant CScanOptionsDialog::ValueOf(const QWidget* widget) {
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentData();
    if (auto* check = qobject_cast<const QCheckBox*>(widget)) return check->isChecked();
    if (auto* spin = qobject_cast<const QSpinBox*>(widget)) return spin->value();
    if (auto* spin = qobject_cast<const QDoubleSpinBox*>(widget)) return spin->value();
    if (auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
    return {};
}

std::vector<ScanOptionValue> CScanOptionsDialog::ChangedValues() const {
    std::vector<ScanOptionValue> changed;
    for (const Editor& editor : m_editors) {
        const QVariant value = ValueOf(editor.widget);
        if (value != editor.shown) changed.push_back({editor.name, value});
    }
    return changed;
}
