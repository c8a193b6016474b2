// The property tree kit's manager: property links, values, attributes and what it reports.

#include "property_kit_support.hpp"

#include <gtest/gtest.h>

#include <QPixmap>

#include <functional>

namespace {

// Keeps order and repeats, so one comparison covers both where a property stands and that it
// stands there once.
QStringList names(QList<QtProperty*> const& properties)
{
    QStringList found;
    for (QtProperty const* p : properties)
        found << p->propertyName();
    return found;
}

// The position in the list becomes the key, which is the enumeration index. A list shorter than
// the names leaves the later indexes without an icon.
QtIconMap icons_of(QList<Qt::GlobalColor> const& colors)
{
    QtIconMap icons;
    for (int i = 0; i < colors.size(); ++i) {
        QPixmap pixmap(4, 4);
        pixmap.fill(colors[i]);
        icons.insert(i, QIcon(pixmap));
    }
    return icons;
}

} // namespace

TEST(variant_property_manager, sub_properties_keep_their_order_once_per_parent_and_never_make_a_cycle)
{
    QtVariantPropertyManager manager;
    int const group = QtVariantPropertyManager::groupTypeId();
    QtProperty* g = manager.addProperty(group, "g");
    QtProperty* a = manager.addProperty(QVariant::Int, "a");
    QtProperty* b = manager.addProperty(QVariant::Int, "b");
    QtProperty* c = manager.addProperty(QVariant::Int, "c");
    QtProperty* d = manager.addProperty(QVariant::Int, "d");
    QtProperty* e = manager.addProperty(group, "e");
    QtProperty* outsider = manager.addProperty(QVariant::Int, "outsider");

    g->addSubProperty(a);
    g->addSubProperty(b);
    // a is already a child, so this neither adds it again nor moves it behind b.
    g->addSubProperty(a);
    g->insertSubProperty(c, a);
    g->insertSubProperty(d, nullptr);
    // The outsider is no child of g, so there is nothing to insert after and e goes to the front,
    // as with a null predecessor.
    g->insertSubProperty(e, outsider);
    // Step by step: a, b; then a, c, b; then d, a, c, b; and at last e in front of them.
    EXPECT_EQ(names(g->subProperties()), (QStringList{"e", "d", "a", "c", "b"}));

    // e already hangs below g, so taking g as a child would close a loop, which would leave a walk
    // down the tree without an end. The next line tries the shortest loop, g below itself.
    e->addSubProperty(g);
    g->addSubProperty(g);
    EXPECT_TRUE(e->subProperties().isEmpty());
    EXPECT_EQ(g->subProperties().size(), 5);

    g->removeSubProperty(c);
    // Removing a property that is not a child does nothing.
    g->removeSubProperty(outsider);
    EXPECT_EQ(names(g->subProperties()), (QStringList{"e", "d", "a", "b"}));
    EXPECT_EQ(a->propertyManager(), &manager);
}

TEST(variant_property_manager, a_deleted_property_leaves_all_its_parents_and_children)
{
    kit_test_manager manager;
    int const group = QtVariantPropertyManager::groupTypeId();
    QtProperty* first = manager.addProperty(group, "first");
    QtProperty* second = manager.addProperty(group, "second");
    QtProperty* shared = manager.addProperty(group, "shared");
    QtProperty* leaf = manager.addProperty(QVariant::Bool, "leaf");
    first->addSubProperty(shared);
    second->addSubProperty(shared);
    shared->addSubProperty(leaf);

    // Deleted directly and not through the manager, so the property itself has to leave both
    // parents and release its child.
    delete shared;
    EXPECT_TRUE(first->subProperties().isEmpty());
    EXPECT_TRUE(second->subProperties().isEmpty());
    // Only the deleted property is uninitialised. A child is linked, not owned, so the leaf keeps
    // its type and value.
    EXPECT_EQ(manager.uninitialised, QStringList{"shared"});
    EXPECT_EQ(manager.propertyType(leaf), int(QVariant::Bool));
    // The leaf is whole and may join another parent.
    first->addSubProperty(leaf);
    EXPECT_EQ(first->subProperties(), QList<QtProperty*>{leaf});
}

TEST(variant_property_manager, a_property_of_an_unsupported_type_is_not_made)
{
    QtVariantPropertyManager manager;
    // An unsupported type gives null and no half-made property, so the result needs a check
    // wherever the type is not fixed.
    EXPECT_EQ(manager.addProperty(QVariant::Color, "colour"), nullptr);
    EXPECT_EQ(manager.addProperty(kit_test_manager::test_type_id(), "own"), nullptr);
    EXPECT_NE(QtVariantPropertyManager::enumTypeId(), QtVariantPropertyManager::groupTypeId());
}

TEST(variant_property_manager, changes_are_reported_value_first_and_only_when_real)
{
    QtVariantPropertyManager manager;
    QtVariantProperty* flag = manager.addProperty(QVariant::Bool, "flag");
    QtVariantProperty* text = manager.addProperty(QVariant::String, "text");
    QtVariantProperty* number = manager.addProperty(QVariant::Int, "number");
    kit_signal_log log(manager);

    flag->setValue(true);
    flag->setValue(true);
    text->setValue(QString("abc"));
    number->setValue(7);
    // Text that is no number and a QRect can't become an int. Both writes are dropped without a
    // signal, and the 7 stays.
    number->setValue(QString("x"));
    number->setValue(QRect(1, 2, 3, 4));
    // A new name or a new enabled state is reported as changed only, without a value line, and
    // repeating it reports nothing.
    flag->setPropertyName("flag2");
    flag->setPropertyName("flag2");
    text->setEnabled(false);
    text->setEnabled(false);
    EXPECT_EQ(log.take(), (QStringList{"value flag true", "changed flag", "value text abc", "changed text",
                                       "value number 7", "changed number", "changed flag2", "changed text"}));
    EXPECT_EQ(number->value(), QVariant(7));
    EXPECT_EQ(number->valueText(), "7");
    EXPECT_FALSE(text->isEnabled());
}

// One change made to an int that starts at 5 within 0 to 10, with the value, the limits and the
// signals expected afterwards.
struct limits_case {
    char const* what;
    std::function<void(QtVariantProperty*)> act;
    int value, minimum, maximum;
    QStringList reported;
};

TEST(variant_property_manager, an_int_is_kept_within_its_limits_also_when_they_move)
{
    // When the limits cross, the one being set wins: a minimum of 20 lifts the maximum from 10 to
    // 20, and the value 5 then follows to 20. This is reported once, not once per step.
    limits_case const cases[] = {
        {"a new maximum below the value moves it", [](QtVariantProperty* p) { p->setAttribute("maximum", 3); },
         3, 0, 3, {"value n 3", "changed n"}},
        {"a new minimum above the value moves it", [](QtVariantProperty* p) { p->setAttribute("minimum", 7); },
         7, 7, 10, {"value n 7", "changed n"}},
        {"limits around the value only show", [](QtVariantProperty* p) { p->setAttribute("maximum", 5); },
         5, 0, 5, {"changed n"}},
        {"a minimum past the maximum takes it along", [](QtVariantProperty* p) { p->setAttribute("minimum", 20); },
         20, 20, 20, {"value n 20", "changed n"}},
        {"a maximum below the minimum takes it along", [](QtVariantProperty* p) { p->setAttribute("maximum", -4); },
         -4, -4, -4, {"value n -4", "changed n"}},
        {"a value above the maximum is cut", [](QtVariantProperty* p) { p->setValue(99); },
         10, 0, 10, {"value n 10", "changed n"}},
        {"an unchanged limit or an unknown attribute says nothing",
         [](QtVariantProperty* p) { p->setAttribute("minimum", 0); p->setAttribute("step", 2); },
         5, 0, 10, {}},
    };
    for (limits_case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own manager, so none starts from limits another has moved.
        QtVariantPropertyManager manager;
        QtVariantProperty* n = manager.addProperty(QVariant::Int, "n");
        n->setAttribute("minimum", 0);
        n->setAttribute("maximum", 10);
        n->setValue(5);
        // Connected after the setup, so the signals of setting the limits and the 5 are not
        // counted.
        kit_signal_log log(manager);
        c.act(n);
        EXPECT_EQ(n->value().toInt(), c.value);
        EXPECT_EQ(n->attributeValue("minimum").toInt(), c.minimum);
        EXPECT_EQ(n->attributeValue("maximum").toInt(), c.maximum);
        EXPECT_EQ(log.take(), c.reported);
    }
}

TEST(variant_property_manager, a_text_must_match_its_reg_exp_whole)
{
    QtVariantPropertyManager manager;
    QtVariantProperty* text = manager.addProperty(QVariant::String, "text");
    text->setValue(QString("long text without limit"));
    text->setAttribute("regExp", QRegExp(".{0,3}"));
    // The old text stays; only new ones must match.
    EXPECT_EQ(text->value().toString(), "long text without limit");
    kit_signal_log log(manager);
    // Four characters against a pattern of at most three: the text is refused whole and not cut to
    // "abc".
    text->setValue(QString("abcd"));
    EXPECT_TRUE(log.take().isEmpty());
    text->setValue(QString("abc"));
    EXPECT_EQ(text->value().toString(), "abc");
    // The pattern allows zero characters, so an empty text matches and is taken.
    text->setValue(QString());
    EXPECT_EQ(text->value().toString(), "");
    // The attribute wants a QRegExp. A plain string is ignored, even one that would make a valid
    // pattern.
    text->setAttribute("regExp", QString("[0-9]"));
    EXPECT_EQ(text->attributeValue("regExp").toRegExp().pattern(), ".{0,3}");
}

TEST(variant_property_manager, an_enumeration_index_stays_within_its_names)
{
    QtVariantPropertyManager manager;
    QtVariantProperty* e = manager.addProperty(QtVariantPropertyManager::enumTypeId(), "e");
    kit_signal_log log(manager);
    // With no names there is no valid index, which -1 stands for; even 0 is refused until names
    // are given.
    EXPECT_EQ(e->value().toInt(), -1);
    e->setValue(0);
    EXPECT_EQ(e->value().toInt(), -1);

    e->setAttribute("enumNames", QStringList{"a", "b", "c"});
    // The first names move the index from -1 to 0, and that counts as a change of value.
    EXPECT_EQ(log.take(), (QStringList{"value e 0", "changed e"}));
    e->setValue(2);
    e->setValue(3);
    // -1 can't be set by hand once there are names, and 3 is one past the last, so both leave the
    // index at 2.
    e->setValue(-1);
    EXPECT_EQ(e->value().toInt(), 2);
    EXPECT_EQ(e->valueText(), "c");
    log.take();

    e->setAttribute("enumNames", QStringList{"x", "y", "z", "w"});
    // Index 2 still fits among four names, so only the shown text changes, from "c" to "z", and no
    // value is reported.
    EXPECT_EQ(log.take(), QStringList{"changed e"});
    EXPECT_EQ(e->valueText(), "z");
    e->setAttribute("enumNames", QStringList{"x"});
    // Index 2 has no name left. It falls back to 0, the first entry, and not to the nearest one;
    // once the names are empty it returns to -1.
    EXPECT_EQ(log.take(), (QStringList{"value e 0", "changed e"}));
    e->setAttribute("enumNames", QStringList{});
    EXPECT_EQ(log.take(), (QStringList{"value e -1", "changed e"}));
    EXPECT_EQ(e->valueText(), "");
}

TEST(variant_property_manager, an_enumeration_shows_the_icon_of_its_index)
{
    QtVariantPropertyManager manager;
    QtVariantProperty* e = manager.addProperty(QtVariantPropertyManager::enumTypeId(), "e");
    e->setAttribute("enumNames", QStringList{"red", "green", "blue"});
    // Two icons for three names, so that index 2 has none.
    QtIconMap const icons = icons_of({Qt::red, Qt::green});
    e->setAttribute("enumIcons", QVariant::fromValue(icons));
    e->setValue(1);
    // Copies of one QIcon share their cache key, so this checks for the very icon given without
    // comparing pixels.
    EXPECT_EQ(e->valueIcon().cacheKey(), icons[1].cacheKey());
    e->setValue(2);
    EXPECT_TRUE(e->valueIcon().isNull());
    EXPECT_EQ(e->attributeValue("enumIcons").value<QtIconMap>().size(), 2);
}

TEST(variant_property_manager, a_rect_is_made_of_its_four_int_parts)
{
    kit_test_manager manager;
    QtVariantProperty* rect = manager.addProperty(QVariant::Rect, "rect");
    // The list is a copy, so the indexes used below stay the same after one part is deleted: 0 is
    // X, 1 is Y, 2 the width and 3 the height.
    QList<QtProperty*> const parts = rect->subProperties();
    ASSERT_EQ(names(parts), (QStringList{"X", "Y", "Width", "Height"}));
    kit_signal_log log(manager);

    rect->setValue(QRect(1, 2, 30, 40));
    // The parts report first and the Rect once at the end, so a listener to the Rect finds all
    // four already up to date.
    EXPECT_EQ(log.take(), (QStringList{"value X 1", "changed X", "value Y 2", "changed Y", "value Width 30",
                                       "changed Width", "value Height 40", "changed Height",
                                       "value rect 1,2 30x40", "changed rect"}));
    manager.setValue(parts[0], 5);
    EXPECT_EQ(log.take(), (QStringList{"value X 5", "changed X", "value rect 5,2 30x40", "changed rect"}));
    EXPECT_EQ(rect->valueText(), "[(5, 2), 30 x 40]");

    // Limits of a part hold for the Rect, also when they move later.
    manager.setAttribute(parts[0], "maximum", 10);
    // Each number passes through the limits of its part: 50 is cut to the new maximum of 10, and
    // the width of -3 is raised to 0.
    rect->setValue(QRect(50, 2, -3, 40));
    EXPECT_EQ(rect->value().toRect(), QRect(10, 2, 0, 40));
    // The height of 40 no longer fits, so moving the limit of the part changes the Rect as well.
    manager.setAttribute(parts[3], "maximum", 25);
    EXPECT_EQ(rect->value().toRect(), QRect(10, 2, 0, 25));

    // A part deleted on its own leaves the others working.
    delete parts[1];
    manager.setValue(parts[2], 8);
    // y stays 2 although its part is gone: the Rect keeps the last value and only loses the row to
    // edit it.
    EXPECT_EQ(rect->value().toRect(), QRect(10, 2, 8, 25));
    // Drops the entry the deleted Y part has left, so the list below shows just what deleting the
    // Rect does.
    manager.uninitialised.clear();
    delete rect;
    // Unlike ordinary children, the parts belong to their Rect and go with it, after the Rect
    // itself.
    EXPECT_EQ(manager.uninitialised, (QStringList{"rect", "X", "Width", "Height"}));
}

TEST(variant_property_manager, a_derived_manager_keeps_its_own_type_and_hands_on_the_others)
{
    kit_test_manager manager;
    int const own = kit_test_manager::test_type_id();
    QtVariantProperty* mine = manager.addProperty(own, "mine");
    QtVariantProperty* number = manager.addProperty(QVariant::Int, "number");
    // The type number in each entry shows that propertyType already answers while
    // initializeProperty runs, which a derived manager needs to pick out its own properties.
    EXPECT_EQ(manager.initialised,
              (QStringList{QStringLiteral("mine:%1").arg(own), QStringLiteral("number:%1").arg(int(QVariant::Int))}));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->propertyType(), own);

    kit_signal_log log(manager);
    manager.set_own_value(mine, 12);
    number->setValue(3);
    // Its values are its own business: the base's value calls leave them alone.
    mine->setValue(40);
    EXPECT_EQ(log.take(), (QStringList{"value mine 12", "changed mine", "value number 3", "changed number"}));
    // The base holds no value for a foreign type and returns an invalid QVariant; own_value is the
    // way to read it.
    EXPECT_FALSE(mine->value().isValid());
    // The text does reach the outside, because valueText is virtual and the derived manager
    // answers for its own type.
    EXPECT_EQ(mine->valueText(), "№12");
    EXPECT_EQ(number->valueText(), "3");

    delete mine;
    EXPECT_EQ(manager.uninitialised, QStringList{"mine"});
    // The pointer serves only as a key here. An entry left behind could be taken for that of a
    // later property made at the same address.
    EXPECT_FALSE(manager.values.contains(mine));
}
