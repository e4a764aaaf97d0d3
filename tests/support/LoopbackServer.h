#pragma once
// A one-connection HTTP server on 127.0.0.1 for the upload tests.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace sunny::test
{
// A socket bound to a free port of 127.0.0.1 (`port` receives it); listening when `listen` is set.
inline int OpenLoopbackSocket(int& port, bool listen = true)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    if (listen)
        ::listen(fd, 1);
    return fd;
}

// A one-connection HTTP server on 127.0.0.1: it reads the whole request (headers and the body its
// Content-Length announces), then answers with a canned reply, or holds the connection open.
class LoopbackServer
{
  public:
    explicit LoopbackServer(std::string reply, bool answer = true) : mReply(std::move(reply)), mAnswer(answer)
    {
        mListen = OpenLoopbackSocket(mPort);
        mThread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer()
    {
        mQuit = true;
        mThread.join();
        ::close(mListen);
    }
    int Port() const { return mPort; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(mPort); }
    const std::string& Request() const { return mRequest; }

  private:
    void Serve()
    {
        pollfd entry{mListen, POLLIN, 0};
        while (!mQuit && ::poll(&entry, 1, 20) == 0)
        {
        }
        if (mQuit)
            return;
        const int client = ::accept(mListen, nullptr, nullptr);
        char buffer[4096];
        size_t wanted = std::string::npos;
        while (!mQuit)
        {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 20) == 0)
                continue;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            mRequest.append(buffer, static_cast<size_t>(n));
            const size_t headerEnd = mRequest.find("\r\n\r\n");
            if (headerEnd != std::string::npos && wanted == std::string::npos)
            {
                const size_t at = mRequest.find("Content-Length: ");
                wanted = headerEnd + 4 + (at == std::string::npos ? 0 : std::stoul(mRequest.substr(at + 16)));
            }
            if (mRequest.size() >= wanted)
                break;
        }
        if (mAnswer)
            ::send(client, mReply.data(), mReply.size(), MSG_NOSIGNAL);
        while (!mAnswer && !mQuit)
            ::usleep(5000);
        ::close(client);
    }

    std::string mReply;
    bool mAnswer;
    int mListen = -1;
    int mPort = 0;
    std::string mRequest;
    std::atomic<bool> mQuit{false};
    std::thread mThread;
};

// "127.0.0.1:PORT" of a port that was just free and has no listener: connecting is refused.
inline std::string RefusingLoopbackHost()
{
    int port = 0;
    ::close(OpenLoopbackSocket(port, false));
    return "127.0.0.1:" + std::to_string(port);
}
} // namespace sunny::test
