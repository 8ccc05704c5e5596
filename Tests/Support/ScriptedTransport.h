#pragma once

// An HTTPTransport with canned answers per URL, for crawler tests that need
// exact control: a status, headers and a body per request, a thrown
// TransportError or a cancellation at one point. Every request is logged.
// Like a real transport it keeps a body only when the request wants it and
// cuts it at maxBodyBytes. Safe to call from many threads at once.

#include <VantorelCrawler/Transport/HTTPTransport.h>
#include <VantorelCrawler/Transport/TransportError.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vantorel::testing {

struct ScriptedReply {
    std::int64_t status = 200;
    HeaderFields headers;
    std::string body;

    static ScriptedReply html(std::string body, std::int64_t status = 200);
    static ScriptedReply text(std::string body, std::string contentType, std::int64_t status = 200);
    static ScriptedReply redirect(std::int64_t status, std::string location);
    static ScriptedReply withStatus(std::int64_t status);

    ScriptedReply& header(std::string name, std::string value);
};

class ScriptedTransport final : public HTTPTransport {
public:
    // What one request gets: an answer, a failure, or a cancellation.
    struct Cancellation {};
    using Step = std::variant<ScriptedReply, TransportError, Cancellation>;
    using Handler = std::function<Step(const HTTPRequest&, std::stop_token)>;

    // Answers for the exact absolute URL, one per request in turn; the last
    // one repeats. Unscripted URLs get 404 "Not found".
    void script(const std::string& url, std::vector<Step> steps);
    void script(const std::string& url, Step step) {
        script(url, std::vector<Step>{std::move(step)});
    }
    void script(const std::string& url, Handler handler);

    HTTPResponse get(const HTTPRequest& request, std::stop_token stop) override;

    std::vector<HTTPRequest> requests() const;
    std::size_t requestCount(const std::string& url) const;
    std::vector<std::string> requestedURLs() const;

private:
    struct Route {
        std::deque<Step> steps;
        Handler handler;
    };

    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<HTTPRequest> m_requests;
};

} // namespace vantorel::testing
