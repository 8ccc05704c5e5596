#include <Tests/Support/ScriptedTransport.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Support/Overloaded.h>

#include <algorithm>

namespace vantorel::testing {

ScriptedReply ScriptedReply::html(std::string body, std::int64_t status) {
    return text(std::move(body), "text/html; charset=utf-8", status);
}

ScriptedReply ScriptedReply::text(std::string body, std::string contentType, std::int64_t status) {
    ScriptedReply reply{.status = status, .headers = {}, .body = std::move(body)};
    reply.header("Content-Type", std::move(contentType));
    return reply;
}

ScriptedReply ScriptedReply::redirect(std::int64_t status, std::string location) {
    ScriptedReply reply{.status = status, .headers = {}, .body = {}};
    reply.header("Location", std::move(location));
    return reply;
}

ScriptedReply ScriptedReply::withStatus(std::int64_t status) {
    return ScriptedReply{.status = status, .headers = {}, .body = {}};
}

ScriptedReply& ScriptedReply::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

void ScriptedTransport::script(const std::string& url, std::vector<Step> steps) {
    std::lock_guard lock(m_mutex);
    m_routes[url] = Route{.steps = {steps.begin(), steps.end()}, .handler = nullptr};
}

void ScriptedTransport::script(const std::string& url, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_routes[url] = Route{.steps = {}, .handler = std::move(handler)};
}

HTTPResponse ScriptedTransport::get(const HTTPRequest& request, std::stop_token stop) {
    std::optional<Step> step;
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        const auto route = m_routes.find(request.url.absoluteString());
        if (route != m_routes.end()) {
            if (route->second.handler) {
                handler = route->second.handler;
            } else if (!route->second.steps.empty()) {
                step = route->second.steps.front();
                if (route->second.steps.size() > 1)
                    route->second.steps.pop_front();
            }
        }
    }
    if (stop.stop_requested())
        throw Cancelled();
    if (handler)
        step = handler(request, stop);
    if (!step)
        step = ScriptedReply::text("Not found", "text/plain", 404);

    return std::visit(
        Overloaded{
            [&](const ScriptedReply& reply) {
                HTTPResponse response{.url = request.url,
                                      .statusCode = reply.status,
                                      .headers = HTTPResponse::headerTable(reply.headers)};
                response.requestAcceptEncoding = request.acceptEncoding;
                response.headerBytes = HeaderByteCount::estimated(reply.headers);
                const BodyHandling handling =
                    bodyHandling(request, reply.status, response.mediaType(),
                                 response.header("content-encoding"));
                const auto cap =
                    static_cast<std::size_t>(std::max<std::int64_t>(request.maxBodyBytes, 0));
                if (handling == BodyHandling::keep) {
                    response.body = reply.body.substr(0, cap);
                    response.bodyTruncated = reply.body.size() > cap;
                } else if (handling == BodyHandling::count) {
                    response.countedBodyBytes =
                        static_cast<std::int64_t>(std::min(reply.body.size(), cap));
                    response.bodyTruncated = reply.body.size() > cap;
                }
                return response;
            },
            [](const TransportError& error) -> HTTPResponse { throw error; },
            [](const Cancellation&) -> HTTPResponse { throw Cancelled(); },
        },
        *step);
}

std::vector<HTTPRequest> ScriptedTransport::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t ScriptedTransport::requestCount(const std::string& url) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_requests.begin(), m_requests.end(), [&](const HTTPRequest& request) {
            return request.url.absoluteString() == url;
        }));
}

std::vector<std::string> ScriptedTransport::requestedURLs() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> urls;
    for (const auto& request : m_requests)
        urls.push_back(request.url.absoluteString());
    return urls;
}

} // namespace vantorel::testing
