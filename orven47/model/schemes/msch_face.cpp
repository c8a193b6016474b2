/*
 * Holds the out-of-line destructor, the one member not defined in the class.
 */
#include "orven47/model/schemes/msch_face.hpp"

msch_face::~msch_face() = default;
