/*
 * Wraps one descriptor for a non-blocking IPv4 client connection. The calls fit together as Open,
 * Resolve, StartConnect, WaitFor for writing until Ready, then ConnectFailed, followed by Send and
 * Receive each paired with WaitFor. Send and Receive turn a not-ready or interrupted call into
 * kWouldBlock so the caller waits and tries again. mFd is -1 whenever no socket is open, which
 * Close and the destructor rely on.
 */
#include "platform/system/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace platform
{
TcpSocket::~TcpSocket()
{
    Close();
}

bool TcpSocket::Open()
{
    // Closing first lets Open be called again without leaking the previous descriptor.
    Close();
    mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (mFd < 0)
        return false;
    // O_NONBLOCK makes connect return EINPROGRESS and send or recv return EAGAIN instead of
    // blocking. If the flag cannot be set, the socket is closed and Open fails.
    const int flags = ::fcntl(mFd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(mFd, F_SETFL, flags | O_NONBLOCK) < 0)
    {
        Close();
        return false;
    }
    return true;
}

void TcpSocket::Close()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

bool TcpSocket::Resolve(const std::string& host, uint32_t& addressNetworkOrder)
{
    in_addr numeric{};
    if (::inet_pton(AF_INET, host.c_str(), &numeric) == 1)
    {
        addressNetworkOrder = numeric.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // Only the first result is used; the AF_INET hint makes it a sockaddr_in.
    addressNetworkOrder = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

bool TcpSocket::StartConnect(uint32_t addressNetworkOrder, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = addressNetworkOrder;
    if (::connect(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    // EINPROGRESS is the normal answer on a non-blocking socket; the outcome is learned later
    // through WaitFor and ConnectFailed.
    return errno == EINPROGRESS || errno == EINTR;
}

bool TcpSocket::ConnectFailed() const
{
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the result of the pending connect; a getsockopt that fails counts as a failed
    // connect.
    if (::getsockopt(mFd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return true;
    return error != 0;
}

TcpSocket::Wait TcpSocket::WaitFor(bool forWrite, int timeoutMs) const
{
    pollfd entry{};
    entry.fd = mFd;
    entry.events = forWrite ? POLLOUT : POLLIN;
    const int n = ::poll(&entry, 1, timeoutMs);
    // An interrupted poll reports Pending, so the caller simply waits again.
    if (n < 0)
        return errno == EINTR ? Wait::Pending : Wait::Error;
    if (n == 0)
        return Wait::Pending;
    if (entry.revents & (POLLERR | POLLNVAL))
        return Wait::Error;
    // A hang-up while reading still lets the remaining data (and the end) be received.
    if (forWrite && (entry.revents & POLLHUP))
        return Wait::Error;
    return Wait::Ready;
}

long TcpSocket::Send(const char* data, size_t size)
{
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE failure (-1) instead of a SIGPIPE.
    const ssize_t n = ::send(mFd, data, size, MSG_NOSIGNAL);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? kWouldBlock : -1;
    return static_cast<long>(n);
}

long TcpSocket::Receive(char* buffer, size_t size)
{
    const ssize_t n = ::recv(mFd, buffer, size, 0);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? kWouldBlock : -1;
    return static_cast<long>(n);
}
} // namespace platform
