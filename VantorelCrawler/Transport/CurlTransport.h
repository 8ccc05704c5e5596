#pragma once

// The system's HTTP transport (the URL-session transport of the design) on
// libcurl's multi interface. One worker thread per transport drives every
// transfer, so the callbacks of one transport never run at the same time;
// callers block in get() on their own threads.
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

#include <memory>
#include <optional>
#include <string>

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
    };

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
    std::unique_ptr<Worker> m_worker;
};

} // namespace vantorel
