#pragma once

#include "orven47/property_manager/qttreepropertybrowser.hpp"

#include <functional>
#include <utility>

class property_manager_factory;
class props_editor;

// The property tree of the scheme editor: shows the top-level properties of one property editor and
// makes the scheme types' editors through its own factory.
class object_props : public QtTreePropertyBrowser
{
public:
    object_props(QWidget* parent, int width, int name_width);

    void create_factory();
    // Shows e's top-level properties (none for null); colour-typed rows stay collapsed.
    void set_editor(props_editor* e);
    props_editor* editor() const { return editor_; }
    bool is_autosave_allowed() const;

    // The width the user wants for the name column. A browser too narrow for it and a value column
    // narrows the name column for the time being: the values always keep a part of the width.
    int name_width() const { return name_width_; }
    void set_name_width(int width);
    // Told the new width whenever the user drags the border between the columns.
    void on_name_width_dragged(std::function<void(int)> listener) { name_width_listener_ = std::move(listener); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fit_name_column();

    property_manager_factory* factory_ = nullptr;
    props_editor* editor_ = nullptr;
    int name_width_;
    bool fitting_ = false;
    std::function<void(int)> name_width_listener_;
};
