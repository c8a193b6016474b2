#pragma once

#include "common/device.hpp"

#include <QString>

// Passwords between the dialogs' text fields and the controller's fixed arrays of 16 characters.

// The first n characters of text (n at most 16) into the start of pw: a shorter text is padded with
// filler, a longer one cut. The positions behind n are left as they are.
void pad_password(QString const& text, unsigned n, wchar_t filler, device::password& pw);

// What a field shows of a stored password: its first n characters up to the first filler.
QString password_text(device::password const& pw, unsigned n, wchar_t filler);
