#pragma once
// A non-blocking TCP client socket over BSD sockets: what the HTTP transfer needs and no more.
// Writes never raise SIGPIPE; a failed connect is detected through the socket's pending error.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{
class TcpSocket
{
  public:
    enum class Wait
    {
        Ready,   // readable or writable as asked
        Pending, // the time-out passed with nothing to report
        Error    // the socket reported an error or a hang-up while waiting to write
    };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Creates a non-blocking IPv4 stream socket; false when the system refuses one.
    bool Open();
    void Close();

    // A dotted address, else the first IPv4 address the resolver gives; false when there is none.
    static bool Resolve(const std::string& host, uint32_t& addressNetworkOrder);

    // Starts connecting; false when the attempt fails at once.
    bool StartConnect(uint32_t addressNetworkOrder, uint16_t port);
    // After the socket became writable: whether the connection was refused or failed.
    bool ConnectFailed() const;

    // Waits at most timeoutMs for the socket to become readable (forWrite false) or writable.
    Wait WaitFor(bool forWrite, int timeoutMs) const;

    // Bytes sent or received; kWouldBlock when the socket is not ready after all, another negative
    // value on failure; Receive gives 0 when the peer closed the connection.
    static constexpr long kWouldBlock = -2;
    long Send(const char* data, size_t size);
    long Receive(char* buffer, size_t size);

  private:
    int mFd = -1;
};
} // namespace platform
