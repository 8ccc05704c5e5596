#include <Tests/Support/ScriptedTransport.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Support/Overloaded.h>

#include <algorithm>
#include <condition_variable>

namespace vantorel::testing {

ScriptedResponse ScriptedResponse::html(std::string body, std::int64_t status) {
    return text(std::move(body), "text/html; charset=utf-8", status);
}

ScriptedResponse ScriptedResponse::text(std::string body, std::string contentType,
                                        std::int64_t status) {
    ScriptedResponse response;
    response.statusCode = status;
    response.body = std::move(body);
    response.headers.emplace_back("Content-Type", std::move(contentType));
    return response;
}

ScriptedResponse ScriptedResponse::redirect(std::int64_t status, std::string location) {
    ScriptedResponse response;
    response.statusCode = status;
    response.headers.emplace_back("Location", std::move(location));
    return response;
}

ScriptedResponse ScriptedResponse::withStatus(std::int64_t status) {
    ScriptedResponse response;
    response.statusCode = status;
    return response;
}

ScriptedResponse& ScriptedResponse::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

void ScriptedTransport::answer(const std::string& url, ScriptedAnswer scripted) {
    answerInTurn(url, {std::move(scripted)});
}

void ScriptedTransport::answerInTurn(const std::string& url, std::vector<ScriptedAnswer> answers) {
    std::lock_guard lock(m_mutex);
    m_answers[url] = std::deque<ScriptedAnswer>(answers.begin(), answers.end());
}

void ScriptedTransport::answerWith(const std::string& url, StoppableHandler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[url] = std::move(handler);
}

void ScriptedTransport::answerOthers(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_others = std::move(handler);
}

ScriptedAnswer ScriptedTransport::answerFor(const HTTPRequest& request, std::stop_token stop) {
    Handler others;
    StoppableHandler handler;
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_handlers.find(request.url.absoluteString());
            found != m_handlers.end())
            handler = found->second;
        const auto it = m_answers.find(request.url.absoluteString());
        if (it != m_answers.end() && !it->second.empty()) {
            ScriptedAnswer next = it->second.front();
            if (it->second.size() > 1)
                it->second.pop_front();
            return next;
        }
        others = m_others;
    }
    if (handler)
        return handler(request, stop);
    if (others)
        return others(request);
    return ScriptedResponse::html("Not found", 404);
}

HTTPResponse ScriptedTransport::get(const HTTPRequest& request, std::stop_token stop) {
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    m_changed.notify_all();
    if (stop.stop_requested())
        throw Cancelled();
    const ScriptedAnswer scripted = answerFor(request, stop);
    return std::visit(Overloaded{
                          [&](const ScriptedResponse& response) -> HTTPResponse {
                              return responseFor(request, response);
                          },
                          [](const TransportError& error) -> HTTPResponse { throw error; },
                          [&](const HangUntilCancelled&) -> HTTPResponse {
                              std::mutex mutex;
                              std::condition_variable_any stopped;
                              std::unique_lock lock(mutex);
                              stopped.wait(lock, stop, [] { return false; });
                              throw Cancelled();
                          },
                          [](const ThrowCancelled&) -> HTTPResponse { throw Cancelled(); },
                      },
                      scripted);
}

HTTPResponse ScriptedTransport::responseFor(const HTTPRequest& request,
                                            const ScriptedResponse& scripted) {
    HTTPResponse response{
        .url = request.url,
        .statusCode = scripted.statusCode,
        .headers = HTTPResponse::headerTable(scripted.headers),
        .requestAcceptEncoding = request.acceptEncoding,
        .headerBytes = HeaderByteCount::estimated(scripted.headers),
    };
    const auto cap = static_cast<std::size_t>(std::max<std::int64_t>(0, request.maxBodyBytes));
    switch (bodyHandling(request, scripted.statusCode, response.mediaType(),
                         response.header("content-encoding"))) {
    case BodyHandling::stop:
        break;
    case BodyHandling::count:
        if (scripted.breaksAfterHead) {
            response.countedBodyBytes = 0;
            response.bodyTransferFailed = true;
            break;
        }
        response.countedBodyBytes = static_cast<std::int64_t>(std::min(cap, scripted.body.size()));
        response.bodyTruncated = scripted.body.size() > cap;
        break;
    case BodyHandling::keep:
        if (scripted.breaksAfterHead)
            throw TransportError::failure(TransportFailure::connectionLost);
        response.body = scripted.body.substr(0, cap);
        response.bodyTruncated = scripted.body.size() > cap;
        break;
    }
    return response;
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

bool ScriptedTransport::waitForRequests(std::size_t count,
                                        std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

} // namespace vantorel::testing
