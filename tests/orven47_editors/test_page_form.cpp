/*
 * Builds the form by hand, with object names that tests can look up, and tells which panel the
 * splitter shows.
 */
#include "test_page_form.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

test_page_form::test_page_form(QWidget* page, QWidget* items)
{
    auto* layout = new QVBoxLayout(page);
    view = new QLabel(page);
    view->setObjectName(QStringLiteral("view"));
    splitter = new QSplitter(page);
    splitter->setObjectName(QStringLiteral("expl"));
    // Must come before the line edit, which joins the splitter through its parent: items take
    // index 0, the edit index 1.
    splitter->addWidget(items);
    edit = new QLineEdit(splitter);
    edit->setObjectName(QStringLiteral("value_edit"));
    layout->addWidget(view);
    layout->addWidget(splitter);
}

bool shows_empty_panel(QSplitter const* splitter)
{
    // Null, hence false, when the second pane is missing or is a plain line edit.
    auto const* panels = qobject_cast<QStackedWidget const*>(splitter->widget(1));
    if (!panels)
        return false;
    QWidget const* shown = panels->currentWidget();
    return shown && !shown->isEnabled() && shown->findChildren<QWidget*>().isEmpty();
}
