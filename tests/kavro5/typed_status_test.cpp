// A formula typed key by key with the largest configuration, in the Russian window: the status under
// the formula changes with the keys (right, wrong, and its wording) and takes the height of its longest
// wording once; from then on the form below it stays where it is, so that a key repaints the field and
// its status, not the whole form.

#include "russian_window.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

struct typed_form
{
    char const* tab;
    // The first item of the page's tree whose text starts so and whose form shows a formula.
    char const* item;
    char const* form_class;
};

class typed_status_test : public russian_window_fixture, public ::testing::WithParamInterface<typed_form>
{
};

QTextEdit* shown_formula(QWidget* page, char const* form_class)
{
    for (auto* edit : page->findChildren<QTextEdit*>(QStringLiteral("formula"))) {
        QWidget* form = edit->parentWidget();
        while (form && !form->inherits(form_class))
            form = form->parentWidget();
        if (form && edit->isVisible() && edit->isEnabled())
            return edit;
    }
    return nullptr;
}

// Where a widget lies in the window, and whether the scroll bars of the areas it is in are shown.
QString place_of(QWidget* w)
{
    QPoint const at = w->mapTo(w->window(), QPoint());
    QString place = QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
    for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up))
            place += area->verticalScrollBar()->isVisible() ? QStringLiteral(" bar") : QStringLiteral(" -");
    return place;
}

} // namespace

TEST_P(typed_status_test, keys_that_change_the_formula_status_move_nothing_below_it)
{
    for (QSize const size : {QSize(960, 720), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
        window->resize(size);
        QWidget* page = enter_tab(QString::fromUtf8(GetParam().tab));
        ASSERT_NE(page, nullptr);
        auto* tree = page->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        QTextEdit* formula = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !formula; ++it) {
            if (!(*it)->text(0).startsWith(QString::fromUtf8(GetParam().item)))
                continue;
            tree->scrollToItem(*it);
            QApplication::processEvents();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
            QApplication::processEvents();
            QTextEdit* edit = shown_formula(page, GetParam().form_class);
            if (edit && !edit->toPlainText().isEmpty())
                formula = edit;
        }
        ASSERT_NE(formula, nullptr) << "no item with a formula";
        auto* state = formula->parentWidget()->findChild<QLabel*>(QStringLiteral("formula_state"));
        ASSERT_NE(state, nullptr);
        // What lies below the status: every visible widget of the form under its bottom edge.
        QWidget* form = formula->parentWidget();
        while (form && !form->inherits(GetParam().form_class))
            form = form->parentWidget();
        ASSERT_NE(form, nullptr);

        QTest::mouseClick(formula->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(formula, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        auto const below = [&] {
            QStringList places;
            int const bottom = state->mapTo(form, QPoint(0, state->height())).y();
            for (QWidget* w : form->findChildren<QWidget*>())
                if (w->isVisible() && w->mapTo(form, QPoint()).y() >= bottom)
                    places << w->objectName() + QLatin1Char(' ') + place_of(w);
            return places;
        };
        QSet<QString> statuses{state->text()};
        // A wrong character and back, a wrong end and back: the status says something else each time.
        auto const type_round = [&](QStringList const* expected) {
            for (QString const& keys : {QStringLiteral("x"), QStringLiteral("\b"), QStringLiteral("+(("), QStringLiteral("\b\b\b")}) {
                for (QChar const c : keys) {
                    if (c == QLatin1Char('\b'))
                        QTest::keyClick(formula, Qt::Key_Backspace);
                    else
                        QTest::keyClick(formula, c.toLatin1());
                    QApplication::processEvents();
                    statuses << state->text();
                    if (expected) {
                        EXPECT_EQ(below(), *expected) << qPrintable(formula->toPlainText()) << " / "
                                                      << qPrintable(state->text());
                    }
                }
            }
        };
        // The status may grow to its longest wording once; from then on the keys move nothing.
        type_round(nullptr);
        QStringList const settled = below();
        ASSERT_FALSE(settled.isEmpty());
        type_round(&settled);
        EXPECT_GE(statuses.size(), 3) << "the keys did not change the status";
        ASSERT_TRUE(close_window());
    }
}

INSTANTIATE_TEST_SUITE_P(forms, typed_status_test,
                         ::testing::Values(typed_form{"Логические каналы", "", "calcs_editor"},
                                           typed_form{"Физические каналы", "DO", "outputs_editor"}),
                         [](auto const& info) { return std::string(info.param.form_class); });
