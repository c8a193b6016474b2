#pragma once

#include "orven47/model/schemes/msch_definitions.hpp"

#include "common/msch_color.hpp"
#include "common/tagged_enum.hpp"

#include <memory>
#include <string>
#include <vector>

// What a scheme holds besides its elements, as the scheme page edits it: the caption, the colour and the
// background, and the editor's aids saved with the scheme (borders, offsets, grid, lock, window size).
// A scheme keeps its own in one of these, and the editor's undo history a copy with every step, so that
// an undo takes back an edit of the scheme as it takes back one of its elements, whatever field the edit
// changed. The defaults are a new scheme's.
struct msch_settings
{
    using bytes = std::vector<unsigned char>;

    std::wstring caption;
    msch_color color{255, 255, 255};
    // Shared by the scheme and the steps that hold the same picture: a background may take a megabyte,
    // and a step is taken for every key typed into a property. Never changed in place: a new picture is
    // a new block. Null holds no picture.
    std::shared_ptr<bytes const> bg_image;
    std::wstring bg_image_name;
    bool show_borders = false;
    int off_x = 10;
    int off_y = 10;
    bool is_grid = false;
    bool is_magnete = false;
    unsigned step_x = 25;
    unsigned step_y = 25;
    tagged_enum<msch_grid_color_definition> grid_color;
    tagged_enum<msch_grid_style_definition> grid_style;
    bool locked = false;
    unsigned face_size_x = 512;
    unsigned face_size_y = 359;

    // The background's bytes; empty without a picture.
    bytes const& background() const
    {
        static bytes const none;
        return bg_image ? *bg_image : none;
    }

    friend bool operator==(msch_settings const& a, msch_settings const& b)
    {
        return a.caption == b.caption && a.color == b.color
               && (a.bg_image == b.bg_image || a.background() == b.background())
               && a.bg_image_name == b.bg_image_name && a.show_borders == b.show_borders && a.off_x == b.off_x
               && a.off_y == b.off_y && a.is_grid == b.is_grid && a.is_magnete == b.is_magnete
               && a.step_x == b.step_x && a.step_y == b.step_y && a.grid_color == b.grid_color
               && a.grid_style == b.grid_style && a.locked == b.locked && a.face_size_x == b.face_size_x
               && a.face_size_y == b.face_size_y;
    }
    friend bool operator!=(msch_settings const& a, msch_settings const& b) { return !(a == b); }
};
