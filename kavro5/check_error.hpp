#pragma once

// Throws boost::system::system_error (system category) holding the calling thread's last error (errno),
// with the place it was thrown from attached (boost::exception), when ok is false; does nothing when ok
// is true.
void check_error(bool ok);
