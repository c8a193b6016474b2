#pragma once

#include <QStackedWidget>

// A stack of pages; its pages are its form_page, form_stack or form_scroll children, in the order made.
// It makes itself in place as the form builds it (form_place.hpp).
class form_stack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit form_stack(QWidget* parent = nullptr);
    ~form_stack() override;
};
