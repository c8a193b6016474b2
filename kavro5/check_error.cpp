/*
 * Turns errno into an exception, copying it first because later calls may overwrite it.
 */
#include "kavro5/check_error.hpp"

#include <boost/system/system_error.hpp>
#include <boost/throw_exception.hpp>

#include <cerrno>

void check_error(bool ok)
{
    if (ok)
        return;
    int const code = errno;
    BOOST_THROW_EXCEPTION(boost::system::system_error(code, boost::system::system_category()));
}
