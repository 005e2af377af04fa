/*
 * Turns Winsock codes into std::error_code values of a category whose numbers are std::errc
 * conditions. One table serves both directions: WinsockError searches it by code for the
 * condition, and the category searches it by condition for the text. A further code therefore
 * needs just one new row, with a condition that no other row uses.
 */
#include "WinsockError.h"

#include <string>
#include <winsock2.h>

namespace {

struct Counterpart
{
    int code;
    std::errc condition;
    const char *text;  // as glibc words it
};

// The failures that connecting, sending and receiving can meet.
constexpr Counterpart kCounterparts[] = {
    {WSAEACCES, std::errc::permission_denied, "Permission denied"},
    {WSAEADDRINUSE, std::errc::address_in_use, "Address already in use"},
    {WSAEADDRNOTAVAIL, std::errc::address_not_available, "Cannot assign requested address"},
    {WSAEAFNOSUPPORT, std::errc::address_family_not_supported,
     "Address family not supported by protocol"},
    {WSAECONNABORTED, std::errc::connection_aborted, "Software caused connection abort"},
    {WSAECONNREFUSED, std::errc::connection_refused, "Connection refused"},
    {WSAECONNRESET, std::errc::connection_reset, "Connection reset by peer"},
    {WSAEHOSTUNREACH, std::errc::host_unreachable, "No route to host"},
    {WSAEMFILE, std::errc::too_many_files_open, "Too many open files"},
    {WSAENETDOWN, std::errc::network_down, "Network is down"},
    {WSAENETRESET, std::errc::network_reset, "Network dropped connection on reset"},
    {WSAENETUNREACH, std::errc::network_unreachable, "Network is unreachable"},
    {WSAENOBUFS, std::errc::no_buffer_space, "No buffer space available"},
    {WSAENOTCONN, std::errc::not_connected, "Transport endpoint is not connected"},
    {WSAETIMEDOUT, std::errc::timed_out, "Connection timed out"},
};

// Values are std::errc conditions; the C runtime of MinGW has no text for most of them.
class LinuxWordedCategory : public std::error_category
{
public:
    const char *name() const noexcept override { return "socket"; }

    std::string message(int condition) const override
    {
        for (const Counterpart &counterpart : kCounterparts) {
            if (int(counterpart.condition) == condition)
                return counterpart.text;
        }
        return std::generic_category().message(condition);
    }

    // Makes a comparison such as error == std::errc::timed_out hold. Such constants belong to the
    // generic category, and the inherited version would answer with this category instead, so they
    // would never match.
    std::error_condition default_error_condition(int condition) const noexcept override
    {
        return {condition, std::generic_category()};
    }
};

}  // namespace

std::error_code WinsockError(int code)
{
    // An error_code keeps a pointer to its category, and categories are compared by address. There
    // must be a single object that outlives the codes returned.
    static const LinuxWordedCategory category;
    for (const Counterpart &counterpart : kCounterparts) {
        if (counterpart.code == code)
            return {int(counterpart.condition), category};
    }
    // A code outside the table, such as WSAEINTR, keeps its own number.
    return {code, std::system_category()};
}
