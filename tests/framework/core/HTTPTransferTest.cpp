/*
 * Drives HTTPTransfer against loopback servers and checks result codes and bodies. Each transfer
 * is sent to the host held in gUploadHost, so tests set it before SendRequest, then block in
 * WaitForTransfer before reading the result code and body. The tests cover chunked, sized and
 * until-close replies, error statuses, the exact bytes of a crash upload with its multipart body,
 * aborting a stalled transfer, a refused port, a peer reset during a long send, and splitting host
 * settings into parts.
 */
#include "framework/core/HTTPTransfer.h"
#include "framework/core/CrashReport.h"

#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace
{
using sunny::test::LoopbackServer;

struct Outcome
{
    int result;
    std::string body;
};

Outcome Transfer(const std::string& reply)
{
    // The server lives until the function returns, so it stays up through WaitForTransfer.
    LoopbackServer server(reply);
    gUploadHost = server.Host();
    HTTPTransfer transfer;
    transfer.SendRequest("GET / HTTP/1.1\r\nHost: " + gUploadHost + "\r\n\r\n");
    transfer.WaitForTransfer();
    return {transfer.GetResultCode(), transfer.GetBody()};
}
} // namespace

TEST(HTTPTransferTest, ResponsesTable)
{
    struct Case
    {
        const char* name;
        std::string reply;
        int result;
        std::string body;
    };
    // Chunk size "1a" is hex for 26, exactly the alphabet that follows. Content-Length 5 keeps
    // "hello" of "helloEXTRA". Any status but 200 leaves the body empty, even when the 404 reply
    // carries one.
    const Case cases[] = {
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n",
         HTTPTransfer::kSuccess, "abcdefghijklmnopqrstuvwxyz"},
        {"sized keeps only its length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA",
         HTTPTransfer::kSuccess, "hello"},
        {"until close", "HTTP/1.1 200 OK\r\n\r\nall of it", HTTPTransfer::kSuccess, "all of it"},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnop", HTTPTransfer::kNotFound, ""},
        {"server error", "HTTP/1.1 500 Oops\r\n\r\n", HTTPTransfer::kBadStatus, ""},
        {"status line too short", "HTTP/1.1 2\r\n\r\nx", HTTPTransfer::kBadStatus, ""},
        {"huge chunk size takes what arrives",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffff\r\nabc", HTTPTransfer::kSuccess,
         "abc"},
        {"bad chunk size ends the body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc",
         HTTPTransfer::kSuccess, ""},
    };
    for (const Case& c : cases)
    {
        // The case name is attached to every failure inside this iteration.
        SCOPED_TRACE(c.name);
        const Outcome outcome = Transfer(c.reply);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.body, c.body);
    }
}

TEST(HTTPTransferTest, UploadSendsExactMultipartBytesToHostAndPort)
{
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    CrashUploadInfo info;
    info.host = server.Host();
    info.productName = "Vessa's Sunny Harbor";
    info.productVersion = "v1.21";
    info.userText = "it broke";
    info.errorTitle = "Exception at 0001:00000010";
    info.errorText = "report";
    gUploadHost = info.host;
    const std::string request = BuildCrashUploadRequest(info);

    // The boundary appears as "--" before every part, and with "--" on both sides after the last
    // part.
    const std::string b = "---------------------------7d3e1f30eec";
    const std::string body =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nVessa's Sunny Harbor\r\n" +
        "--" + b + "\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\nv1.21\r\n" + "--" + b +
        "\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\nit broke\r\n" + "--" + b +
        "\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at 0001:00000010\r\n" +
        "--" + b + "\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\nreport\r\n" + "--" + b +
        "--\r\n";
    // Content-Length is counted from the body above, whose parts are in the fixed order prod,
    // version, usertext, errortitle, errortext.
    const std::string expected =
        "POST /velour_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + b +
        "\r\nUser-Agent: Mozilla/4.0 (compatible; kelmor)\r\nHost: " + info.host +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    EXPECT_EQ(request, expected);

    HTTPTransfer transfer;
    transfer.SendRequest(request);
    transfer.WaitForTransfer();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::kSuccess);
    // The port comes from the server's "host:port" setting, and with no path in it the path is
    // "/".
    EXPECT_EQ(transfer.GetPort(), server.Port());
    EXPECT_EQ(transfer.GetPath(), "/");
    // The server received exactly the bytes that BuildCrashUploadRequest produced.
    EXPECT_EQ(server.Request(), expected);
    EXPECT_EQ(transfer.GetBody(), "ok");
}

TEST(HTTPTransferTest, ExtraFileAndFieldsArePartsOfTheBody)
{
    CrashUploadInfo info;
    info.extraFields = {{"first", "1"}};
    info.hasExtraFile = true;
    // The length constructor keeps the leading NUL, so the file part must carry all 4 bytes
    // verbatim.
    info.extraFileBytes = std::string("\0bin", 4);
    const std::string request = BuildCrashUploadRequest(info);
    // The body starts after the blank line that ends the headers.
    const size_t bodyStart = request.find("\r\n\r\n") + 4;
    const std::string firstPart =
        "-----------------------------"
        "7d3e1f30eec\r\nContent-Disposition: form-data; name=\"first\"\r\n\r\n1\r\n";
    // Extra fields come first in the body, ahead of any file part.
    EXPECT_EQ(request.substr(bodyStart, firstPart.size()), firstPart);
    EXPECT_NE(
        request.find(
            "name=\"demofile\"; filename=\"kelmor.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
            info.extraFileBytes + "\r\n"),
        std::string::npos);
}

TEST(HTTPTransferTest, AbortEndsAWaitThatNeverCompletes)
{
    LoopbackServer server("", false);
    gUploadHost = server.Host();
    HTTPTransfer transfer;
    transfer.SendRequest("GET / HTTP/1.1\r\n\r\n");
    // The loop spins until the server holds the request or the transfer has stopped by itself, so
    // Abort meets a transfer that is under way.
    while (server.Request().empty() && transfer.GetResultCode() == HTTPTransfer::kRunning)
        std::this_thread::yield();
    transfer.Abort();
    transfer.WaitForTransfer();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::kAborted);
}

TEST(HTTPTransferTest, RefusedPortFailsWithoutHanging)
{
    gUploadHost = sunny::test::RefusingLoopbackHost();
    HTTPTransfer transfer;
    transfer.SendRequest("GET / HTTP/1.1\r\n\r\n");
    transfer.WaitForTransfer();
    const int result = transfer.GetResultCode();
    // A refusal may surface as a failed connect or as a socket error, so either code passes.
    EXPECT_TRUE(result == HTTPTransfer::kConnectFailed || result == HTTPTransfer::kSocketError) << result;
}

// A server that hangs up, resetting the connection, while a long request is being sent:
// the send fails with a result code and the process lives on (no SIGPIPE).
TEST(HTTPTransferTest, PeerClosingDuringTheSendFailsWithoutKillingTheProcess)
{
    int port = 0;
    // OpenLoopbackSocket fills port with the port the listener is bound to.
    const int listener = sunny::test::OpenLoopbackSocket(port);
    std::thread server(
        [listener]
        {
            const int client = ::accept(listener, nullptr, nullptr);
            char first[64];
            ::recv(client, first, sizeof first, 0); // the client is sending now
            // Linger enabled with a zero timeout makes close reset the connection instead of
            // shutting it down in order.
            const linger reset{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ::close(client);
        });

    gUploadHost = "127.0.0.1:" + std::to_string(port);
    HTTPTransfer transfer;
    // The body is 16 << 20 bytes, 16 MiB, far more than the 64 bytes the server reads before
    // resetting.
    transfer.SendRequest("POST / HTTP/1.1\r\n\r\n" + std::string(16 << 20, 'x'));
    transfer.WaitForTransfer();
    // The server thread is joined before its listener is closed, because the thread accepted on
    // it.
    server.join();
    ::close(listener);
    const int result = transfer.GetResultCode();
    EXPECT_TRUE(result == HTTPTransfer::kSendFailed || result == HTTPTransfer::kSocketError) << result;
}

TEST(HTTPTransferTest, UrlSplitTable)
{
    struct Case
    {
        const char* setting;
        const char* protocol;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"reports.example", "", "reports.example", 80, "/"},
        {"reports.example:8080", "", "reports.example", 8080, "/"},
        {"http://reports.example/up", "http", "reports.example", 80, "/up"},
    };
    for (const Case& c : cases)
    {
        const HTTPTransfer::URLParts parts = HTTPTransfer::SplitURL(c.setting);
        EXPECT_EQ(parts.protocol, c.protocol);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.path, c.path);
    }
}
