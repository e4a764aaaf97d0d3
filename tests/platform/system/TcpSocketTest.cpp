#include "platform/system/TcpSocket.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Once the peer has reset the connection (the reset already reported by a receive), a send meets a
// closed connection: it fails, and the process is not ended by SIGPIPE.
TEST(TcpSocketTest, SendingToAClosedConnectionFailsWithoutSigpipe)
{
    int port = 0;
    const int listener = sunny::test::OpenLoopbackSocket(port);

    platform::TcpSocket socket;
    ASSERT_TRUE(socket.Open());
    ASSERT_TRUE(socket.StartConnect(htonl(INADDR_LOOPBACK), port));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    while (socket.WaitFor(true, 100) == platform::TcpSocket::Wait::Pending)
    {
    }
    EXPECT_FALSE(socket.ConnectFailed());

    const linger reset{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(peer);
    ::close(listener);
    while (socket.WaitFor(false, 100) == platform::TcpSocket::Wait::Pending)
    {
    }
    char buffer[16];
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);
    EXPECT_EQ(socket.Send("x", 1), -1);
}
