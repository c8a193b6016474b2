#pragma once

#include <QScrollArea>

// A scroll area; its widget is its form_page, form_stack or form_scroll child.
// It makes itself in place as the form builds it (form_place.hpp).
class form_scroll : public QScrollArea
{
    Q_OBJECT

public:
    explicit form_scroll(QWidget* parent = nullptr);
    ~form_scroll() override;
};
