/*
 * Hands the device and the parent widget straight to the probe_page base.
 */
#include "signalling_probe_page.hpp"

signalling_probe_page::signalling_probe_page(orven47& dev, QWidget* parent)
    : probe_page(dev, parent)
{
}

signalling_probe_page::~signalling_probe_page() = default;
