/*
 * Keeps the type, value and attributes of its properties in data_, keyed by property. setValue
 * checks a new value by type, and what passes goes through set_plain, which stores it, emits
 * valueChanged and then propertyChanged. A Rect and its four Int sub-properties are kept in step
 * both ways: set_rect writes down to the parts, update_rect_from writes back up from one part.
 * Browsers hear of rows inserted, removed or destroyed by direct calls and of other changes by
 * propertyChanged. Slots may delete properties, so entries are looked up again after a signal
 * rather than held across it.
 */
#include "orven47/property_manager/qtvariantpropertymanager.hpp"

#include "orven47/property_manager/qttreepropertybrowser.hpp"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// Tag types whose meta-type ids name the enumeration and group property types.
struct enum_property_type {};
struct group_property_type {};

QString const MINIMUM = QStringLiteral("minimum");
QString const MAXIMUM = QStringLiteral("maximum");
QString const REG_EXP = QStringLiteral("regExp");
QString const DIGITS = QStringLiteral("digits");
QString const ENUM_NAMES = QStringLiteral("enumNames");
QString const ENUM_ICONS = QStringLiteral("enumIcons");

// The part numbers follow the order of the names in initializeProperty and of rect_parts: X, Y,
// width, height.
int rect_part(QRect const& rect, std::size_t part)
{
    switch (part) {
    case 0: return rect.x();
    case 1: return rect.y();
    case 2: return rect.width();
    default: return rect.height();
    }
}

// The check box as the style draws it, so a Bool row reads like the editor that replaces it.
QIcon check_box_icon(bool checked)
{
    QStyle* style = QApplication::style();
    QStyleOptionButton option;
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    option.rect = QRect(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth, &option),
                        style->pixelMetric(QStyle::PM_IndicatorHeight, &option));
    QPixmap pixmap(option.rect.size());
    // A new pixmap has undefined content; transparent lets the row's background show around the
    // indicator.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    // Painting ends before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// qMetaTypeId registers each tag on first use and so gives it an id of its own. The ids are known
// only at run time, so they cannot be case labels, and they should not be stored between runs.
Q_DECLARE_METATYPE(enum_property_type)
Q_DECLARE_METATYPE(group_property_type)

QtVariantPropertyManager::QtVariantPropertyManager(QObject* parent)
    : QObject(parent)
{
}

QtVariantPropertyManager::~QtVariantPropertyManager()
{
    // Each deletion takes its own entry (and a Rect's sub-properties) out of data_.
    while (!data_.isEmpty())
        delete const_cast<QtProperty*>(data_.constBegin().key());
    // Browsers are told only after the properties are gone: each deletion still needs them in
    // browsers_ to have its rows removed.
    for (QtTreePropertyBrowser* browser : browsers_)
        browser->manager_destroyed(this);
}

int QtVariantPropertyManager::enumTypeId()
{
    return qMetaTypeId<enum_property_type>();
}

int QtVariantPropertyManager::groupTypeId()
{
    return qMetaTypeId<group_property_type>();
}

int QtVariantPropertyManager::iconMapTypeId()
{
    return qMetaTypeId<QtIconMap>();
}

bool QtVariantPropertyManager::isPropertyTypeSupported(int propertyType) const
{
    return propertyType == QVariant::Bool || propertyType == QVariant::Int || propertyType == QVariant::String
        || propertyType == QVariant::Rect || propertyType == enumTypeId() || propertyType == groupTypeId();
}

QtVariantProperty* QtVariantPropertyManager::addProperty(int propertyType, QString const& name)
{
    if (!isPropertyTypeSupported(propertyType))
        return nullptr;
    auto* property = new QtVariantProperty(this);
    property->name_ = name;
    data d;
    d.type = propertyType;
    // An enumeration starts at -1, no choice, because it has no names yet. An empty QRect has x,
    // y, width and height 0, which is what its new Int parts hold, so the two start in step.
    if (propertyType == QVariant::Bool)
        d.value = false;
    else if (propertyType == QVariant::Int)
        d.value = 0;
    else if (propertyType == QVariant::String)
        d.value = QString();
    else if (propertyType == QVariant::Rect)
        d.value = QRect();
    else if (propertyType == enumTypeId())
        d.value = -1;
    // The entry must be in place before initializeProperty, which reads the type from it.
    data_.insert(property, d);
    initializeProperty(property);
    return property;
}

void QtVariantPropertyManager::initializeProperty(QtProperty* property)
{
    // Only a Rect has parts to make. Its parts are Ints, so the nested addProperty calls come back
    // here and return at once.
    if (propertyType(property) != QVariant::Rect)
        return;
    static char const* const names[] = {"X", "Y", "Width", "Height"};
    std::array<QtProperty*, 4> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i] = addProperty(QVariant::Int, QString::fromLatin1(names[i]));
        // Width and height, parts 2 and 3, cannot go below 0; X and Y may be negative. The limit
        // is written directly, as the starting value 0 already fits it.
        if (i >= 2)
            data_[parts[i]].minimum = 0;
        rect_of_.insert(parts[i], property);
        property->addSubProperty(parts[i]);
    }
    // Looked up only now: addProperty inserts into data_ in the loop, so no reference into it is
    // kept from before.
    data_[property].rect_parts = parts;
}

void QtVariantPropertyManager::uninitializeProperty(QtProperty* property)
{
    // A part deleted on its own leaves a null in its Rect's rect_parts, and set_rect then passes
    // over it. take gives null for a property that is no part.
    if (QtProperty* rect = rect_of_.take(property)) {
        auto const it = data_.find(rect);
        if (it != data_.end())
            for (QtProperty*& part : it->rect_parts)
                if (part == property)
                    part = nullptr;
    }
    if (propertyType(property) == QVariant::Rect) {
        // Copied: each deletion changes data_.
        std::array<QtProperty*, 4> const parts = data_.value(property).rect_parts;
        for (QtProperty* part : parts) {
            if (part) {
                // The link goes before the part, so the part's own uninitializeProperty does not
                // reach back into the Rect that is being taken down.
                rect_of_.remove(part);
                delete part;
            }
        }
    }
}

int QtVariantPropertyManager::propertyType(QtProperty const* property) const
{
    // For a property not in data_ this reads a default-made entry and adds none.
    return data_.value(property).type;
}

QVariant QtVariantPropertyManager::value(QtProperty const* property) const
{
    return data_.value(property).value;
}

QVariant QtVariantPropertyManager::attributeValue(QtProperty const* property, QString const& attribute) const
{
    auto const it = data_.constFind(property);
    if (it == data_.constEnd())
        return {};
    if (it->type == QVariant::Int) {
        if (attribute == MINIMUM)
            return it->minimum;
        if (attribute == MAXIMUM)
            return it->maximum;
    } else if (it->type == QVariant::String) {
        if (attribute == REG_EXP)
            return it->reg_exp;
        if (attribute == DIGITS)
            return it->digits;
        // The same two names mean different things by type: an Int has int limits that clamp its
        // value, a String has the double bounds its number editor checks against.
        if (attribute == MINIMUM)
            return it->low;
        if (attribute == MAXIMUM)
            return it->high;
    } else if (it->type == enumTypeId()) {
        if (attribute == ENUM_NAMES)
            return it->enum_names;
        if (attribute == ENUM_ICONS)
            return QVariant::fromValue(it->enum_icons);
    }
    return {};
}

// A value of the wrong kind or outside what the type takes is dropped without a signal, so a
// caller that must know reads the value back.
void QtVariantPropertyManager::setValue(QtProperty* property, QVariant const& value)
{
    auto const it = data_.constFind(property);
    if (it == data_.constEnd())
        return;
    int const type = it->type;
    bool ok = false;
    if (type == QVariant::Bool) {
        if (value.canConvert<bool>())
            set_plain(property, value.toBool());
    } else if (type == QVariant::Int) {
        // Out-of-range numbers are not refused but clamped by set_int: with limits 0 and 10, 15 is
        // stored as 10.
        int const number = value.toInt(&ok);
        if (ok)
            set_int(property, number, true);
    } else if (type == QVariant::String) {
        QString const text = value.toString();
        // The whole text must match, and an empty pattern takes any text. Digits and range are not
        // checked here.
        QRegExp const& rx = it->reg_exp;
        if (value.canConvert<QString>() && (rx.pattern().isEmpty() || rx.exactMatch(text)))
            set_plain(property, text);
    } else if (type == QVariant::Rect) {
        if (value.userType() == QMetaType::QRect)
            set_rect(property, value.toRect());
    } else if (type == enumTypeId()) {
        // With three names 0 to 2 are taken, while -1 and 3 are refused; without names no index
        // can be set.
        int const index = value.toInt(&ok);
        if (ok && index >= 0 && index < it->enum_names.size())
            set_plain(property, index);
    }
}

void QtVariantPropertyManager::setOpenValue(QtProperty* property, QVariant const& value)
{
    // open_edit_ names the property while setValue and the slots it calls directly run. The
    // rollback restores the former value, so a nested call from a slot does not end the outer
    // one's mark.
    QScopedValueRollback<QtProperty*> const open(open_edit_, property);
    setValue(property, value);
}

void QtVariantPropertyManager::finishEdit(QtProperty* property)
{
    // The value is already stored by setOpenValue; this only announces the end of the edit. A
    // property deleted in the meantime is looked up by address and passed over.
    if (data_.contains(property))
        emit editFinished(property);
}

void QtVariantPropertyManager::setAttribute(QtProperty* property, QString const& attribute, QVariant const& value)
{
    auto const it = data_.find(property);
    if (it == data_.end())
        return;
    bool ok = false;
    if (it->type == QVariant::Int && (attribute == MINIMUM || attribute == MAXIMUM)) {
        // With limits 0 and 10, a minimum of 20 gives 20 and 20, and a maximum of -5 gives -5 and
        // -5. set_limits then brings the value inside.
        int const limit = value.toInt(&ok);
        if (!ok)
            return;
        // A new limit past the other one moves that one along.
        if (attribute == MINIMUM)
            set_limits(property, limit, std::max(limit, it->maximum));
        else
            set_limits(property, std::min(limit, it->minimum), limit);
    } else if (it->type == QVariant::String && attribute == REG_EXP) {
        if (value.userType() != QMetaType::QRegExp || value.toRegExp() == it->reg_exp)
            return;
        // The text stays as it is; only later values must match.
        it->reg_exp = value.toRegExp();
        // An open plain line edit takes up the new expression through this signal.
        property_changed(property);
    } else if (it->type == QVariant::String && attribute == DIGITS) {
        // 0 is accepted and makes the row plain text again: the factory makes a number editor only
        // from 1 digit up.
        int const digits = value.toInt(&ok);
        if (!ok || digits < 0 || digits == it->digits)
            return;
        it->digits = digits;
        property_changed(property);
    } else if (it->type == QVariant::String && (attribute == MINIMUM || attribute == MAXIMUM)) {
        double const limit = value.toDouble(&ok);
        double& own = attribute == MINIMUM ? it->low : it->high;
        if (!ok || limit == own)
            return;
        // The text stays as it is: the range is the editor's.
        own = limit;
        property_changed(property);
    } else if (it->type == enumTypeId() && attribute == ENUM_NAMES) {
        if (!value.canConvert<QStringList>() || value.toStringList() == it->enum_names)
            return;
        it->enum_names = value.toStringList();
        // The index stays where the new list still has it and otherwise goes to 0, or to -1 for an
        // empty list. Index 2 stays 2 among five names and becomes 0 among two; the first names
        // given turn -1 into 0.
        int const old_index = it->value.toInt();
        int index = -1;
        if (!it->enum_names.isEmpty())
            index = old_index >= 0 && old_index < it->enum_names.size() ? old_index : 0;
        it->value = index;
        if (index != old_index)
            emit valueChanged(property, index);
        // Sent even when the index stayed, since the name at that index may be another one.
        property_changed(property);
    } else if (it->type == enumTypeId() && attribute == ENUM_ICONS) {
        // Icons cannot be compared for equality, so a map is stored and announced each time it is
        // set.
        if (value.userType() != iconMapTypeId())
            return;
        it->enum_icons = value.value<QtIconMap>();
        property_changed(property);
    }
}

QString QtVariantPropertyManager::valueText(QtProperty const* property) const
{
    auto const it = data_.constFind(property);
    if (it == data_.constEnd())
        return {};
    if (it->type == QVariant::Int)
        return QString::number(it->value.toInt());
    if (it->type == QVariant::String)
        return it->value.toString();
    if (it->type == QVariant::Rect) {
        // A Rect at 10, 20 that is 300 wide and 40 high reads "[(10, 20), 300 x 40]".
        QRect const r = it->value.toRect();
        return QStringLiteral("[(%1, %2), %3 x %4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    // An index of -1 lies outside the list and gives an empty text.
    if (it->type == enumTypeId())
        return it->enum_names.value(it->value.toInt());
    // A Bool shows its check box only.
    return {};
}

QIcon QtVariantPropertyManager::valueIcon(QtProperty const* property) const
{
    auto const it = data_.constFind(property);
    if (it == data_.constEnd())
        return {};
    if (it->type == QVariant::Bool)
        return check_box_icon(it->value.toBool());
    if (it->type == enumTypeId())
        return it->enum_icons.value(it->value.toInt());
    return {};
}

void QtVariantPropertyManager::set_plain(QtProperty* property, QVariant const& value)
{
    auto const it = data_.find(property);
    // Stopping at an equal value keeps an editor and its manager from answering each other without
    // end.
    if (it == data_.end() || it->value == value)
        return;
    it->value = value;
    emit valueChanged(property, value);
    // A slot may have deleted the property.
    if (data_.contains(property))
        property_changed(property);
}

void QtVariantPropertyManager::set_int(QtProperty* property, int value, bool update_rect)
{
    auto const it = data_.constFind(property);
    if (it == data_.constEnd())
        return;
    // The comparison is with the clamped number: asking for 15 when the maximum 10 is already held
    // changes nothing and emits nothing.
    int const bounded = qBound(it->minimum, value, it->maximum);
    if (it->value.toInt() == bounded)
        return;
    set_plain(property, bounded);
    // set_rect passes false because it stores the whole Rect itself at the end; otherwise the Rect
    // would be announced half changed after each part. If a slot deleted the part,
    // update_rect_from finds no Rect for it.
    if (update_rect)
        update_rect_from(property);
}

void QtVariantPropertyManager::set_limits(QtProperty* property, int minimum, int maximum)
{
    // The property must be in data_; setAttribute has checked that.
    auto const it = data_.find(property);
    if (it->minimum == minimum && it->maximum == maximum)
        return;
    it->minimum = minimum;
    it->maximum = maximum;
    int const value = it->value.toInt();
    // The limits are stored by now, so set_int clamps to the new ones: with 80 held and a new
    // maximum of 50 it stores 50 and, for a part, updates the Rect. It also announces the change,
    // so property_changed is called only when the value stays.
    if (qBound(minimum, value, maximum) != value)
        set_int(property, value, true);
    else
        property_changed(property);
}

void QtVariantPropertyManager::set_rect(QtProperty* property, QRect const& rect)
{
    // Copied, since slots called for one part may change data_. While the parts announce their
    // changes the Rect still holds its old value.
    std::array<QtProperty*, 4> const parts = data_.value(property).rect_parts;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i])
            set_int(parts[i], rect_part(rect, i), false);
    // The parts' limits may have moved what was asked for; the Rect says what they hold.
    std::array<int, 4> values{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part may be null or deleted by a slot since the copy was made; the number asked for
        // then stands. A width of -3 is held as 0 by its part, so the Rect gets 0 too.
        auto const it = data_.constFind(parts[i]);
        values[i] = parts[i] && it != data_.constEnd() ? it->value.toInt() : rect_part(rect, i);
    }
    set_plain(property, QRect(values[0], values[1], values[2], values[3]));
}

void QtVariantPropertyManager::update_rect_from(QtProperty* part)
{
    QtProperty* const rect = rect_of_.value(part);
    // For a property that is no part, rect is null and nothing happens.
    auto const it = data_.constFind(rect);
    if (!rect || it == data_.constEnd())
        return;
    QRect r = it->value.toRect();
    int const value = data_.value(part).value.toInt();
    // The move calls keep the size: with x 10 and width 30, X set to 15 leaves the width at 30,
    // where setLeft would shrink it to 25.
    if (part == it->rect_parts[0])
        r.moveLeft(value);
    else if (part == it->rect_parts[1])
        r.moveTop(value);
    else if (part == it->rect_parts[2])
        r.setWidth(value);
    else if (part == it->rect_parts[3])
        r.setHeight(value);
    set_plain(rect, r);
}

// Called directly rather than by signal, so the browsers' rows are up to date before the caller
// goes on.
void QtVariantPropertyManager::property_inserted(QtProperty* property, QtProperty* parent)
{
    for (QtTreePropertyBrowser* browser : browsers_)
        browser->property_inserted(property, parent);
}

void QtVariantPropertyManager::property_removed(QtProperty* property, QtProperty* parent)
{
    for (QtTreePropertyBrowser* browser : browsers_)
        browser->property_removed(property, parent);
}

// Browsers refresh their rows and open editors their content from this one signal.
void QtVariantPropertyManager::property_changed(QtProperty* property)
{
    emit propertyChanged(property);
}

void QtVariantPropertyManager::property_destroyed(QtProperty* property)
{
    // Rows and editors go first, while the property still has its entry. The entry goes last
    // because uninitializeProperty reads the type and the parts from it.
    for (QtTreePropertyBrowser* browser : browsers_)
        browser->property_destroyed(property);
    uninitializeProperty(property);
    data_.remove(property);
}

void QtVariantPropertyManager::add_browser(QtTreePropertyBrowser* browser)
{
    // A browser listed twice would add two rows for each inserted sub-property.
    if (!browsers_.contains(browser))
        browsers_.append(browser);
}

void QtVariantPropertyManager::remove_browser(QtTreePropertyBrowser* browser)
{
    browsers_.removeAll(browser);
}
