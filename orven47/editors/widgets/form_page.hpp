#pragma once

#include <QFrame>

// A form (a frame, frameless unless the form says otherwise) that takes its place in a form_scroll or
// form_stack parent.
// It makes itself in place as the form builds it (form_place.hpp).
class form_page : public QFrame
{
    Q_OBJECT

public:
    explicit form_page(QWidget* parent = nullptr);
    ~form_page() override;
};
