/*
 * Sends one raw HTTP request on a worker thread and collects the answer body. SendRequest calls
 * PrepareURL, which resets the object (joining any earlier worker) and splits gUploadHost into
 * host, port and path; StartTransfer then starts Worker. Worker connects, sends, and feeds
 * received bytes to ParseReceived, which handles the status line, headers, chunked or
 * length-limited bodies. The caller and the worker share mStop, mUserAbort and mResult; Abort only
 * sets flags, and WaitForTransfer or the destructor join the thread.
 */
#include "framework/core/HTTPTransfer.h"

#include "framework/core/CrashReport.h"
#include "framework/core/StringHelpers.h"

#include <cstdlib>
#include <cstring>

// The URL every request is sent to; PrepareURL copies it and SubmitCrashReport writes it into the
// upload info.
std::string gUploadHost;

std::atomic<int> HTTPTransfer::sNextTransferId{1};

namespace
{
constexpr int kSocketWaitMs = 100;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A hexadecimal chunk size; false for anything that is not one or would not fit.
bool ParseChunkSize(const std::string& line, unsigned long long& size)
{
    std::string digits = TrimString(line);
    const size_t extension = digits.find(';');
    if (extension != std::string::npos)
        digits = TrimString(digits.substr(0, extension));
    if (digits.empty() || digits.size() > 15)
        return false;
    size = 0;
    for (char c : digits)
    {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return false;
        size = size * 16 + static_cast<unsigned long long>(v);
    }
    return true;
}
} // namespace

HTTPTransfer::HTTPTransfer() : mTransferId(sNextTransferId++) {}

// The worker sees mStop within one socket wait, so the join ends soon after Abort.
HTTPTransfer::~HTTPTransfer()
{
    Abort();
    if (mThread.joinable())
        mThread.join();
}

void HTTPTransfer::SendRequest(const std::string& request)
{
    mReceived.clear();
    PrepareURL();
    // The request is stored after PrepareURL because the Reset inside it clears mRequest.
    mRequest = request;
    StartTransfer();
}

// Only sets flags; the worker notices them at its next check, at most kSocketWaitMs into a socket
// wait.
void HTTPTransfer::Abort()
{
    mStop = true;
    mUserAbort = true;
}

void HTTPTransfer::Fail(int code)
{
    mResult = code;
    mStop = true;
}

void HTTPTransfer::Reset()
{
    // A worker from an earlier transfer is stopped and joined before the fields it uses are
    // cleared.
    if (mThread.joinable())
    {
        Abort();
        mThread.join();
    }
    mTransferId = sNextTransferId++;
    mResult = kIdle;
    mBody.clear();
    mURL.clear();
    mRequest.clear();
    mPath.clear();
    mStop = false;
    mUserAbort = false;
}

void HTTPTransfer::WaitForTransfer()
{
    if (mThread.joinable())
        mThread.join();
}

void HTTPTransfer::PrepareURL()
{
    Reset();
    mTransferId = sNextTransferId++;
    mURL = gUploadHost;
    mStop = false;
    mUserAbort = false;
    mResult = kRunning;
    mBody.clear();
    mContentLength = 0;
    const URLParts parts = SplitURL(mURL);
    mHost = parts.host;
    mPort = parts.port;
    mPath = parts.path;
}

HTTPTransfer::URLParts HTTPTransfer::SplitURL(const std::string& url)
{
    URLParts parts;
    std::string hostPart = url;
    const size_t slashes = url.find("//");
    if (slashes != std::string::npos)
    {
        parts.protocol = url.substr(0, slashes > 0 ? slashes - 1 : 0);
        hostPart = url.substr(slashes + 2);
    }
    const size_t pathStart = hostPart.find('/');
    if (pathStart != std::string::npos)
    {
        parts.path = hostPart.substr(pathStart);
        hostPart.resize(pathStart);
    }
    const size_t colon = hostPart.find(':');
    if (colon != std::string::npos)
    {
        parts.port = std::atoi(hostPart.c_str() + colon + 1) & 0xFFFF;
        hostPart.resize(colon);
    }
    parts.host = hostPart;
    return parts;
}

void HTTPTransfer::StartTransfer()
{
    mRunning = true;
    mThread = std::thread([this] { Worker(); });
}

bool HTTPTransfer::WaitSocket(bool forWrite)
{
    for (;;)
    {
        if (mStop)
            return true;
        // A pending wait loops, so mStop is checked every kSocketWaitMs. A stop returns true, so
        // callers check mStop again after the call.
        switch (mSocket.WaitFor(forWrite, kSocketWaitMs))
        {
        case platform::TcpSocket::Wait::Ready:
            return true;
        case platform::TcpSocket::Wait::Error:
            Fail(kSocketError);
            return false;
        case platform::TcpSocket::Wait::Pending:
            break;
        }
    }
}

void HTTPTransfer::Worker()
{
    mInHeaders = true;
    mChunked = false;
    mChunkLeft = 0;
    mChunkNeedsSize = true;
    mSkipChunkEnd = false;

    // Each later step runs only while mStop is unset, so the first failure's code is the one kept.
    if (!mSocket.Open())
        Fail(kSocketError);

    uint32_t address = 0;
    if (!mStop && !platform::TcpSocket::Resolve(mHost, address))
        Fail(kNoHost);

    if (!mStop)
    {
        if (!mSocket.StartConnect(address, static_cast<uint16_t>(mPort)))
            Fail(kConnectFailed);
        else if (!WaitSocket(true))
            mResult = kConnectFailed;
        else if (!mStop && mSocket.ConnectFailed())
            Fail(kConnectFailed);
    }

    while (!mStop && !mRequest.empty())
    {
        if (!WaitSocket(true) || mStop)
            break;
        const long n = mSocket.Send(mRequest.data(), mRequest.size());
        if (n == platform::TcpSocket::kWouldBlock)
            continue;
        if (n < 1)
        {
            Fail(kSendFailed);
            break;
        }
        // Send can take part of the request; only the bytes sent are removed and the rest go out
        // on the next pass.
        mRequest.erase(0, static_cast<size_t>(n));
    }

    char buffer[256];
    while (!mStop)
    {
        // Parsing comes before each wait, so bytes already received that complete the body end the
        // loop without waiting for more. False means the body is complete or the answer was
        // refused.
        if (!ParseReceived())
            break;
        if (!WaitSocket(false) || mStop)
            break;
        const long n = mSocket.Receive(buffer, sizeof buffer);
        if (n == platform::TcpSocket::kWouldBlock)
            continue;
        // Zero means the peer closed the connection; the body received so far is kept, and the
        // result becomes success unless a code was set.
        if (n <= 0)
            break;
        mReceived.append(buffer, static_cast<size_t>(n));
    }

    mSocket.Close();
    // A user abort overrides any failure code; a transfer still marked running is counted as a
    // success.
    if (mUserAbort)
        mResult = kAborted;
    else if (mResult == kRunning)
        mResult = kSuccess;
    mRunning = false;
}

bool HTTPTransfer::ParseHeaderLine(const std::string& line)
{
    if (StartsWith(line, "HTTP/1."))
    {
        // A status line too short to hold a status is a bad answer, not a read past its end.
        const std::string status = line.size() >= 12 ? line.substr(9, 3) : std::string();
        if (status == "404")
        {
            Fail(kNotFound);
            return false;
        }
        if (status != "200")
        {
            Fail(kBadStatus);
            return false;
        }
    }
    else if (StartsWith(line, "Transfer-Encoding: "))
    {
        // Any coding other than "identity" is read as chunked.
        if (line.substr(19) != "identity")
            mChunked = true;
    }
    else if (StartsWith(line, "Content-Length: "))
    {
        const long long length = std::atoll(line.c_str() + 16);
        mContentLength = length > 0 ? length : 0;
    }
    else if (line.empty())
    {
        mInHeaders = false;
    }
    return true;
}

bool HTTPTransfer::ParseReceived()
{
    while (mInHeaders)
    {
        // Headers are taken a whole CRLF-ended line at a time; a partial line waits for more
        // bytes.
        const size_t end = mReceived.find("\r\n");
        if (end == std::string::npos)
            return true;
        const std::string line = mReceived.substr(0, end);
        mReceived.erase(0, end + 2);
        if (!ParseHeaderLine(line))
            return false;
    }

    if (mChunked)
    {
        for (;;)
        {
            // Chunk reading keeps its state across calls. For "5\r\nhello\r\n0\r\n\r\n": size 5 is
            // read, "hello" goes to the body, the CRLF after it is skipped, and the size 0 returns
            // false, which ends the transfer.
            if (mSkipChunkEnd)
            {
                if (mReceived.size() < 2)
                    return true;
                mReceived.erase(0, 2);
                mSkipChunkEnd = false;
            }
            if (mChunkNeedsSize)
            {
                const size_t end = mReceived.find("\r\n");
                if (end == std::string::npos)
                    return true;
                unsigned long long size = 0;
                const bool ok = ParseChunkSize(mReceived.substr(0, end), size);
                mReceived.erase(0, end + 2);
                if (!ok || size == 0)
                    return false;
                mChunkLeft = size;
                mChunkNeedsSize = false;
            }
            if (mReceived.empty())
                return true;
            const size_t take =
                static_cast<size_t>(std::min<unsigned long long>(mChunkLeft, mReceived.size()));
            mBody.append(mReceived, 0, take);
            mReceived.erase(0, take);
            mChunkLeft -= take;
            if (mChunkLeft > 0)
                return true;
            mChunkNeedsSize = true;
            mSkipChunkEnd = true;
        }
    }

    // With a length, only that many bytes go to the body; the false return once it is all in ends
    // the receive loop.
    if (mContentLength > 0)
    {
        const size_t take = static_cast<size_t>(
            std::min<long long>(mContentLength, static_cast<long long>(mReceived.size())));
        mBody.append(mReceived, 0, take);
        mReceived.erase(0, take);
        mContentLength -= static_cast<long long>(take);
        return mContentLength > 0;
    }

    // With no length and no chunking, everything received is body until the connection closes.
    mBody += mReceived;
    mReceived.clear();
    return true;
}

HTTPTransfer& GetHTTPTransfer()
{
    // One shared instance; each SubmitCrashReport reuses it, so a new submission stops and joins
    // any transfer still running.
    static HTTPTransfer transfer;
    return transfer;
}

void SubmitCrashReport(const CrashUploadInfo& info)
{
    CrashUploadInfo upload = info;
    // The upload always goes to gUploadHost, whatever host the caller passed.
    upload.host = gUploadHost;
    GetHTTPTransfer().SendRequest(BuildCrashUploadRequest(upload));
}
