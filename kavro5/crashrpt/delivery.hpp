#pragma once

#include "kavro5/crashrpt/report_data.hpp"

class QWidget;

namespace crashrpt {

// Shows the report prompt on data and, when the user sends the report, packs the archive (with the
// wait cursor on the prompt) and mails it, or saves a copy where the user chooses when there is no
// support address, no mail program or mailing fails: the user is told so first. Never throws.
void run_report_prompt(report_data& data);

// Mails the report to the support address with the desktop's mail program (xdg-email, given an
// argument list): the mail subject, a note asking for a description and the archive attached.
// False when the program is missing, cannot start or ends with a failure.
bool send_mail(report_data const& data);

// Asks where to save a copy of the archive ("Save error report") and copies it there, replacing a
// file of that name. Cancelled, or the archive's own path: nothing is copied. A failed copy is not
// reported.
void save_report(report_data const& data, QWidget* parent);

} // namespace crashrpt
