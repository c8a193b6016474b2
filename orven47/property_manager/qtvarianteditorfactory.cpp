#include "orven47/property_manager/qtvarianteditorfactory.hpp"

#include "orven47/property_manager/qtvariantpropertymanager.hpp"

#include "uishared/Focuser.hpp"
#include "uishared/decimal_pattern_validator.hpp"
#include "uishared/rx_validator.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QSpinBox>

#include <limits>
#include <optional>

namespace {

void show_value(QCheckBox* box, QtVariantPropertyManager const* manager, QtProperty const* property)
{
    QSignalBlocker const blocker(box);
    box->setChecked(manager->value(property).toBool());
}

void show_value(QSpinBox* spin, QtVariantPropertyManager const* manager, QtProperty const* property)
{
    QSignalBlocker const blocker(spin);
    spin->setRange(manager->attributeValue(property, QStringLiteral("minimum")).toInt(),
                   manager->attributeValue(property, QStringLiteral("maximum")).toInt());
    int const value = manager->value(property).toInt();
    if (spin->value() != value)
        spin->setValue(value);
}

void show_value(QLineEdit* edit, QtVariantPropertyManager const* manager, QtProperty const* property)
{
    QSignalBlocker const blocker(edit);
    QRegExp const rx = manager->attributeValue(property, QStringLiteral("regExp")).toRegExp();
    auto const* old = qobject_cast<QRegExpValidator const*>(edit->validator());
    if (rx.pattern().isEmpty()) {
        edit->setValidator(nullptr);
        delete old;
    } else if (!old || old->regExp() != rx) {
        // A number typed with either decimal point gets the program's.
        edit->setValidator(new decimal_pattern_validator(rx, edit));
        delete old;
    }
    // Putting back the text being typed would move the cursor.
    QString const text = manager->value(property).toString();
    if (edit->text() != text)
        edit->setText(text);
}

// A number row's editor: its check stays the one it was made with; only the text follows.
void show_number(QLineEdit* edit, QtVariantPropertyManager const* manager, QtProperty const* property)
{
    QSignalBlocker const blocker(edit);
    QString const text = manager->value(property).toString();
    if (edit->text() != text)
        edit->setText(text);
}

void show_value(QComboBox* combo, QtVariantPropertyManager const* manager, QtProperty const* property)
{
    QSignalBlocker const blocker(combo);
    QStringList const names = manager->attributeValue(property, QStringLiteral("enumNames")).toStringList();
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    if (shown != names) {
        combo->clear();
        combo->addItems(names);
    }
    auto const icons = manager->attributeValue(property, QStringLiteral("enumIcons")).value<QtIconMap>();
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemIcon(i, icons.value(i));
    combo->setCurrentIndex(manager->value(property).toInt());
}

// Shows the property's state in the editor now and after each of its changes, for as long as the editor lives.
template<typename Editor>
Editor* follow(Editor* editor, QtVariantPropertyManager* manager, QtProperty* property,
               void (*show)(Editor*, QtVariantPropertyManager const*, QtProperty const*) = &show_value)
{
    show(editor, manager, property);
    QObject::connect(manager, &QtVariantPropertyManager::propertyChanged, editor,
                     [editor, manager, property, show](QtProperty* changed) {
                         if (changed == property)
                             show(editor, manager, property);
                     });
    return editor;
}

// The editor of a number row: a number edit as every other of the program (rx_validator with its
// Focuser), made with the row's pattern, digits and range. A text that is no number of the range (empty,
// a sign alone, a number short of the range) is kept as typed but never written; left so, the editor
// shows its previous value again with a note, and that value is the row's again.
// A number the kit holds for a row (its digits, its range); none where the row was given none.
std::optional<double> number_attribute(QtVariantPropertyManager* manager, QtProperty* property, char const* name)
{
    bool ok = false;
    double const value = manager->attributeValue(property, QLatin1String(name)).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The digits of a number row; none for a row of plain text.
std::optional<int> row_digits(QtVariantPropertyManager* manager, QtProperty* property)
{
    std::optional<double> const digits = number_attribute(manager, property, "digits");
    if (!digits || *digits < 1)
        return std::nullopt;
    return static_cast<int>(*digits);
}

QLineEdit* number_editor(QtVariantPropertyManager* manager, QtProperty* property, int digits, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    QString pattern = manager->attributeValue(property, QStringLiteral("regExp")).toRegExp().pattern();
    if (pattern.isEmpty())
        pattern = rx_validator::rx(3, unsigned(digits));
    // A number row without a bound of its own takes every number its digits write.
    double const lowest = number_attribute(manager, property, "minimum").value_or(-std::numeric_limits<double>::max());
    double const highest = number_attribute(manager, property, "maximum").value_or(std::numeric_limits<double>::max());
    edit->setValidator(new rx_validator(edit, pattern, rx_validator::max_d{digits}, lowest, highest));
    follow(edit, manager, property, &show_number);
    new Focuser(edit, edit);
    return edit;
}

} // namespace

QtVariantEditorFactory::QtVariantEditorFactory(QObject* parent)
    : QObject(parent)
{
}

QWidget* QtVariantEditorFactory::createEditor(QtProperty* property, QWidget* parent)
{
    if (!property)
        return nullptr;
    return createEditor(property->propertyManager(), property, parent);
}

QWidget* QtVariantEditorFactory::createEditor(QtVariantPropertyManager* manager, QtProperty* property,
                                              QWidget* parent)
{
    QPointer<QtVariantPropertyManager> const guarded(manager);
    auto write = [guarded, property](QVariant const& value) {
        if (guarded)
            guarded->setValue(property, value);
    };
    // A value typed or stepped goes in at every key, and is one edit once the editor commits it.
    auto type_in = [guarded, property](QVariant const& value) {
        if (guarded)
            guarded->setOpenValue(property, value);
    };
    auto commit = [guarded, property] {
        if (guarded)
            guarded->finishEdit(property);
    };
    int const type = manager->propertyType(property);
    if (type == QVariant::Bool) {
        auto* box = follow(new QCheckBox(parent), manager, property);
        QObject::connect(box, &QCheckBox::toggled, box, write);
        return box;
    }
    if (type == QVariant::Int) {
        auto* spin = follow(new QSpinBox(parent), manager, property);
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), spin, type_in);
        QObject::connect(spin, &QSpinBox::editingFinished, spin, commit);
        return spin;
    }
    if (std::optional<int> const digits = type == QVariant::String ? row_digits(manager, property) : std::nullopt) {
        QLineEdit* edit = number_editor(manager, property, *digits, parent);
        // Every change of the text, the user's and the previous value put back alike: a number of the
        // range goes in, any other text stays the editor's.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, guarded, property, type_in](QString const& text) {
            auto const* number = qobject_cast<rx_validator const*>(edit->validator());
            if (guarded && number && number->in_range(text) && guarded->value(property).toString() != text)
                type_in(text);
        });
        QObject::connect(edit, &QLineEdit::editingFinished, edit, commit);
        return edit;
    }
    if (type == QVariant::String) {
        auto* edit = follow(new QLineEdit(parent), manager, property);
        QObject::connect(edit, &QLineEdit::textEdited, edit, type_in);
        QObject::connect(edit, &QLineEdit::editingFinished, edit, commit);
        return edit;
    }
    if (type == QtVariantPropertyManager::enumTypeId()) {
        auto* combo = follow(new QComboBox(parent), manager, property);
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo, write);
        return combo;
    }
    return nullptr;
}
