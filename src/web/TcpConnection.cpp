/*
 * Opens a TCP connection with the socket calls of Windows or POSIX, moves bytes over it and
 * reports failures as std::error_code. Each platform branch supplies the same small set of
 * functions, so the class members are written once against them. Connect tries the endpoints one
 * after another and leaves the socket that got through in m_handle, which Send, Receive and
 * SetWaitLimit then use. A failed Send or Receive leaves that socket open; Close, a new Connect or
 * the destructor releases it.
 */
#include "TcpConnection.h"

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#include "web/WinsockError.h"
#else
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The error of a failed socket call, a time limit running out as std::errc::timed_out.
std::error_code ErrorOf(int error);

#ifdef _WIN32
int LastError()
{
    return WSAGetLastError();
}

bool IsTimeout(int error)
{
    return error == WSAETIMEDOUT || error == WSAEWOULDBLOCK;
}

bool IsInterrupted(int error)
{
    return error == WSAEINTR;
}

std::error_code SystemError(int error)
{
    return WinsockError(error);
}

bool SetLimit(SOCKET handle, int option, std::chrono::milliseconds limit)
{
    // Winsock takes this limit as a DWORD of milliseconds and reads 0 as "wait forever", so a
    // limit of 0 or less becomes 1 ms.
    const DWORD ms = DWORD(std::max<long long>(1, limit.count()));
    return setsockopt(handle, SOL_SOCKET, option, reinterpret_cast<const char *>(&ms), sizeof ms) ==
        0;
}

bool SetBlocking(SOCKET handle, bool blocking)
{
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(handle, FIONBIO, &nonBlocking) == 0;
}

// Windows ignores the send limit in connect and tries for about 21 s, so connect runs
// non-blocking and select waits for it; the socket then blocks again with bounded waits.
std::error_code ConnectBounded(SOCKET handle, const boost::asio::ip::tcp::endpoint &endpoint,
                               std::chrono::milliseconds connectLimit,
                               std::chrono::milliseconds waitLimit)
{
    if (!SetBlocking(handle, false))
        return ErrorOf(LastError());
    if (::connect(handle, endpoint.data(), int(endpoint.size())) != 0) {
        // WSAEWOULDBLOCK only says that the attempt is under way; any other error is final.
        if (LastError() != WSAEWOULDBLOCK)
            return ErrorOf(LastError());
        fd_set connected;
        FD_ZERO(&connected);
        FD_SET(handle, &connected);
        // On Windows select reports a failed connect in the third set, not in the write set, so
        // the handle is watched in both. Without it a refusal would look like a time limit running
        // out.
        fd_set failed = connected;
        const long long ms = std::max<long long>(1, connectLimit.count());
        timeval limit{};
        // 2500 ms becomes 2 s and 500000 microseconds.
        limit.tv_sec = long(ms / 1000);
        limit.tv_usec = long(ms % 1000 * 1000);
        const int ready = ::select(0, nullptr, &connected, &failed, &limit);
        if (ready == 0)
            return std::make_error_code(std::errc::timed_out);
        if (ready < 0)
            return ErrorOf(LastError());
        if (FD_ISSET(handle, &failed)) {
            // select tells only that the attempt failed; the reason is kept in the socket's
            // SO_ERROR.
            int error = 0;
            int size = sizeof error;
            if (getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &size) !=
                0)
                error = LastError();
            return ErrorOf(error);
        }
    }
    if (SetBlocking(handle, true) && SetLimit(handle, SO_SNDTIMEO, waitLimit) &&
        SetLimit(handle, SO_RCVTIMEO, waitLimit))
        return {};
    return ErrorOf(LastError());
}

constexpr int kSendFlags = 0;
using Length = int;

void CloseHandle(SOCKET handle)
{
    closesocket(handle);
}

// Winsock needs starting once per process before the first socket.
bool SocketsReady()
{
    // A local static is initialized once even when several threads arrive together, so WSAStartup
    // runs once and later calls reuse its outcome.
    static const bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}
#else
int LastError()
{
    return errno;
}

bool IsTimeout(int error)
{
    // A socket time limit running out shows as EAGAIN, and as EINPROGRESS for connect.
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

bool IsInterrupted(int error)
{
    return error == EINTR;
}

std::error_code SystemError(int error)
{
    return {error, std::system_category()};
}

bool SetLimit(int handle, int option, std::chrono::milliseconds limit)
{
    // A zero time limit would mean no limit at all.
    const long long ms = std::max<long long>(1, limit.count());
    timeval value{};
    value.tv_sec = time_t(ms / 1000);
    value.tv_usec = suseconds_t(ms % 1000 * 1000);
    return setsockopt(handle, SOL_SOCKET, option, &value, sizeof value) == 0;
}

// The send limit bounds connect too; it is set to the wait limit once connected.
std::error_code ConnectBounded(int handle, const boost::asio::ip::tcp::endpoint &endpoint,
                               std::chrono::milliseconds connectLimit,
                               std::chrono::milliseconds waitLimit)
{
    // The order matters: the send limit must hold connectLimit while connect runs and waitLimit
    // afterwards. Equal limits save the second change. The chain stops at the first failing call,
    // so errno still belongs to that call.
    if (SetLimit(handle, SO_SNDTIMEO, connectLimit) && SetLimit(handle, SO_RCVTIMEO, waitLimit) &&
        ::connect(handle, endpoint.data(), socklen_t(endpoint.size())) == 0 &&
        (connectLimit == waitLimit || SetLimit(handle, SO_SNDTIMEO, waitLimit)))
        return {};
    return ErrorOf(LastError());
}

// A peer that has gone must give an error, not a signal that ends the program.
constexpr int kSendFlags = MSG_NOSIGNAL;
using Length = std::size_t;

void CloseHandle(int handle)
{
    ::close(handle);
}

bool SocketsReady()
{
    return true;
}
#endif

// One call moves at most this much, so the length fits every platform's parameter type.
Length PieceLength(std::size_t size)
{
    // 2^30 fits an int. A longer Send goes on in its loop, and a longer Receive just returns less
    // than was asked for.
    return Length(std::min<std::size_t>(size, std::size_t{1} << 30));
}

std::error_code ErrorOf(int error)
{
    // Time limits are sorted out first: under their own codes they would not compare equal to
    // std::errc::timed_out.
    if (IsTimeout(error))
        return std::make_error_code(std::errc::timed_out);
    return SystemError(error);
}

}  // namespace

TcpConnection::~TcpConnection()
{
    Close();
}

std::error_code TcpConnection::Connect(const std::vector<boost::asio::ip::tcp::endpoint> &endpoints,
                                       std::chrono::milliseconds connectLimit,
                                       std::chrono::milliseconds waitLimit)
{
    // Drops an earlier connection, as its handle would be lost when m_handle is overwritten.
    Close();
    if (!SocketsReady())
        return ErrorOf(LastError());
    // One deadline covers the whole list: with a limit of 3000 ms, an address that fails after
    // 1000 ms leaves 2000 ms for the next.
    const auto deadline = Clock::now() + connectLimit;
    // Returned as it stands when the list is empty; otherwise the failure of the last address
    // tried replaces it.
    std::error_code error = std::make_error_code(std::errc::host_unreachable);
    for (const auto &endpoint : endpoints) {
        // Rounding up keeps a remaining 0.4 ms as 1 ms, so the count reaches 0 only when the
        // deadline has come.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::make_error_code(std::errc::timed_out);
        // Each attempt needs a socket of its own, since the addresses may mix IPv4 and IPv6.
        m_handle = Handle(::socket(endpoint.protocol().family(), SOCK_STREAM, IPPROTO_TCP));
        if (m_handle == kClosed)
            return ErrorOf(LastError());
        error = ConnectBounded(m_handle, endpoint, left, waitLimit);
        if (!error)
            return {};
        Close();
    }
    return error;
}

bool TcpConnection::SetWaitLimit(std::chrono::milliseconds waitLimit)
{
    return SetLimit(m_handle, SO_RCVTIMEO, waitLimit) && SetLimit(m_handle, SO_SNDTIMEO, waitLimit);
}

std::error_code TcpConnection::Send(std::string_view bytes)
{
    // send may take fewer bytes than offered, so the loop drops what was taken and offers the
    // rest. The wait limit applies to each call, not to the whole text. After an error the caller
    // does not learn how many bytes went out.
    while (!bytes.empty()) {
        const auto sent = ::send(m_handle, bytes.data(), PieceLength(bytes.size()), kSendFlags);
        if (sent < 0) {
            if (IsInterrupted(LastError()))
                continue;
            return ErrorOf(LastError());
        }
        bytes.remove_prefix(std::size_t(sent));
    }
    return {};
}

std::size_t TcpConnection::Receive(char *buffer, std::size_t size, std::error_code &error)
{
    for (;;) {
        // Returns as soon as some bytes are there, without filling the buffer. A result of 0 has
        // two meanings, told apart by error: clear when the peer closed, set when the call failed.
        const auto received = ::recv(m_handle, buffer, PieceLength(size), 0);
        if (received >= 0) {
            error.clear();
            return std::size_t(received);
        }
        if (!IsInterrupted(LastError())) {
            error = ErrorOf(LastError());
            return 0;
        }
    }
}

bool TcpConnection::IsOpen() const
{
    return m_handle != kClosed;
}

void TcpConnection::Close()
{
    if (m_handle != kClosed) {
        CloseHandle(m_handle);
        // Makes a repeated Close do nothing, such as the destructor's after an explicit one.
        // Closing the old number again could hit a socket opened since.
        m_handle = kClosed;
    }
}
