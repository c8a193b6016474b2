#pragma once

class QLabel;
class QLineEdit;
class QSplitter;
class QWidget;

// The form a page would get from its .ui file: the read-only view ("view") above the splitter ("expl"),
// which holds the page's item widget on the left and the edit panel, one line edit ("value_edit"), on the
// right. The page hands view, splitter and its item widget to its base's init.
struct test_page_form
{
    test_page_form(QWidget* page, QWidget* items);

    QLabel* view = nullptr;
    QSplitter* splitter = nullptr;
    QLineEdit* edit = nullptr;
};

// Whether the edit side of a page's splitter shows an empty, disabled panel in place of the page's own
// (as it must while the current item is no unit of the page).
bool shows_empty_panel(QSplitter const* splitter);
