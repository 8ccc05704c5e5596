#pragma once

// The system's HTTP transport (the URL-session transport of the design) on
// libcurl's multi interface. A few worker threads, each with a multi handle
// of its own, share the transfers out in turn; every callback of a transfer
// runs on its worker's thread, one at a time. Callers block in get() on
// their own threads. (One worker that parsed every head and decoded every
// body was the limit of a wide crawl.)
//
// What it guarantees beyond HTTPTransport's contract:
// - only http and https (also for anything libcurl might be asked to follow);
//   user name and password are removed from the URL before it is sent, and
//   no Authorization is ever sent (no netrc, no authentication schemes);
// - exactly three request headers of its own: User-Agent, Accept and, when
//   the request has one, Accept-Encoding; no cookies, no cache;
// - TLS peers are always verified; a CA file can replace the system's store
//   (for tests only: nothing in settings or MCP reaches it);
// - a gzip or deflate Content-Encoding is undone for every kept body, and
//   the body cap applies to the decoded bytes; other codings pass through;
// - three time limits with distinct texts: the request's idle `timeout`
//   ("Timed out."), its `deadline` for the whole exchange ("Timed out (no
//   complete response within the time limit).") and the transport's
//   resource time-out, an outer bound on any transfer ("Timed out.").
// Names under ".invalid" fail as DNS failures without a lookup (RFC 6761).

#include <VantorelCrawler/Transport/HTTPTransport.h>
#include <VantorelCrawler/Transport/TransportError.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

class CurlTransport final : public HTTPTransport {
public:
    struct Options {
        // The outer bound on any single transfer, in seconds.
        double resourceTimeout = 120;
        // The resource transport. libcurl answers no authentication
        // challenge unless asked to, so both transports behave alike: a 401
        // comes back as it is, and no credentials are ever supplied.
        bool rejectsCredentials = false;
        // Replaces the system's certificate store. Tests only.
        std::optional<std::string> certificateAuthorityFile;
        // Worker threads, each driving its own share of the transfers; at
        // least 1.
        std::size_t workerThreads = defaultWorkerThreads();
    };

    // A quarter of the hardware threads, from 1 to 4: a crawl has at most
    // 16 transfers in flight, and each worker keeps several busy.
    static std::size_t defaultWorkerThreads();

    explicit CurlTransport(Options options);
    explicit CurlTransport(double resourceTimeout)
        : CurlTransport(Options{.resourceTimeout = resourceTimeout}) {}
    static std::shared_ptr<CurlTransport> rejectingCredentials(double resourceTimeout);

    // Cancels every transfer still running; their callers get Cancelled.
    ~CurlTransport() override;

    HTTPResponse get(const HTTPRequest& request, std::stop_token stop) override;

    const Options& options() const { return m_options; }

    // The error for a transfer that libcurl ended with `curlCode` (a
    // CURLcode), with the socket's errno and the TLS verification result.
    static TransportError errorFor(int curlCode, long osErrno, long tlsVerifyResult);

    // The sentence for failures that fit no kind. It names no URL, host or
    // library detail.
    static constexpr const char* unclassifiedText = "The request could not be completed.";
    static constexpr const char* undecodableText = "The response body could not be decoded.";
    static constexpr const char* unsupportedSchemeText =
        "Only http and https addresses can be fetched.";

private:
    class Worker;
    Options m_options;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::atomic<std::size_t> m_nextWorker{0};
};

} // namespace vantorel
