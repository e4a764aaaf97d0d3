#pragma once
// One HTTP/1.1 request over a plain TCP connection, sent and answered on a worker thread. The
// caller builds the whole request text; the transfer resolves the host, connects, sends, reads the
// status line and headers and collects the body (chunked or by Content-Length). A user interface
// polls GetResultCode and may Abort.
#include "platform/system/TcpSocket.h"

#include <atomic>
#include <string>
#include <thread>

struct CrashUploadInfo;

// The upload host setting: a bare host name or address, optionally ":port". Empty means that no
// report upload is offered.
extern std::string gUploadHost;

class HTTPTransfer
{
  public:
    enum Result
    {
        kSuccess = 0,
        kIdle = 1,
        kRunning = 2,
        kNotFound = 3,    // the server answered "404"
        kBadStatus = 4,   // the server answered with another status than "200"
        kAborted = 5,     // ended by Abort
        kSocketError = 6, // no socket, or the socket reported an error while waiting
        kNoHost = 7,      // the host name cannot be resolved
        kConnectFailed = 8,
        kSendFailed = 9
    };

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Sends the request text to the host of gUploadHost on a new worker thread.
    void SendRequest(const std::string& request);
    void Abort();
    // Stops a running worker and returns to the idle state.
    void Reset();
    int GetResultCode() const { return mResult.load(); }
    void WaitForTransfer();

    int GetTransferId() const { return mTransferId; }
    struct URLParts
    {
        std::string protocol;
        std::string host;
        int port = 80;
        std::string path = "/";
    };
    // Splits "protocol://host:port/path"; every part but the host may be absent.
    static URLParts SplitURL(const std::string& url);

    // The parts of the URL split by the last request.
    int GetPort() const { return mPort; }
    const std::string& GetPath() const { return mPath; }
    // The response body; read it only once the transfer has ended.
    const std::string& GetBody() const { return mBody; }

  private:
    void PrepareURL();
    void StartTransfer();
    void Fail(int code);
    void Worker();
    bool WaitSocket(bool forWrite);
    // Parses what has been received; false when the transfer is complete.
    bool ParseReceived();
    bool ParseHeaderLine(const std::string& line);

    static std::atomic<int> sNextTransferId;

    int mTransferId = 0;
    std::string mRequest;
    std::string mReceived; // bytes received and not yet parsed
    std::string mURL;
    std::string mHost;
    int mPort = 80;
    std::string mPath;
    long long mContentLength = 0;
    std::string mBody;

    // Response parsing state of the worker.
    bool mInHeaders = true;
    bool mChunked = false;
    unsigned long long mChunkLeft = 0;
    bool mChunkNeedsSize = true;
    bool mSkipChunkEnd = false;

    platform::TcpSocket mSocket;

    std::thread mThread;
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mStop{false};
    std::atomic<bool> mUserAbort{false};
    std::atomic<int> mResult{kIdle};
};

// The one transfer the crash report upload uses.
HTTPTransfer& GetHTTPTransfer();

// The crash report upload: builds the multipart request of the report for gUploadHost (the host
// of `info` is not used) and starts it on the global transfer; the caller follows its result code.
void SubmitCrashReport(const CrashUploadInfo& info);
