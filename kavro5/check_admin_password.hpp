#pragma once

class QWidget;
class device;
class protocol;

// Reads the controller's passwords through p and, when its administration password is set (not made
// only of the filler character), asks the user for it. True when it is unset or was typed correctly
// (its first pass_size() characters compared); false when the user cancelled or typed another one,
// which "Пароль не совпадает" tells. A failed read throws.
bool check_admin_password(QWidget* parent, protocol& p, device const& dev);
