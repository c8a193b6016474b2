#pragma once

#include "orven47/model/schemes/msch.hpp"

// A pop-up window: a scheme the panel opens over a scheme, at its own size (face_size_x x
// face_size_y). It differs from a scheme only in its names, its size check and its comparison.
class msch_face : public msch
{
public:
    msch_face() = default;
    msch_face(msch_face const& other) = default;
    msch_face& operator=(msch_face const& other) = default;
    ~msch_face() override;

    bool is_face() const override { return true; }
};
