#include <VantorelCore/Site/SiteURL.h>
#include <VantorelCore/Support/Cancelled.h>
#include <VantorelCore/Text/Trim.h>
#include <VantorelCore/Text/UTF8.h>
#include <VantorelCore/Text/Unicode.h>
#include <VantorelCrawler/Transport/ContentDecoder.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <variant>

namespace vantorel {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr long x509CertificateNotYetValid = 9; // X509_V_ERR_CERT_NOT_YET_VALID
constexpr long x509CertificateHasExpired = 10; // X509_V_ERR_CERT_HAS_EXPIRED

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

SteadyClock::duration secondsToDuration(double seconds) {
    // Large or infinite limits become "practically never"; nothing overflows.
    constexpr double cap = 365.0 * 24 * 3600;
    if (!(seconds > 0))
        return SteadyClock::duration::zero();
    return std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(std::min(seconds, cap)));
}

// The address a response is recorded under never carries credentials.
bool isInvalidName(std::string_view host) {
    std::string lower = Text::asciiLowercased(host);
    if (lower.ends_with("."))
        lower.pop_back();
    return lower == "invalid" || lower.ends_with(".invalid");
}

// How a transfer ended, as the completion rules see it.
enum class Ending {
    finished,  // libcurl reported the result in `curlCode`
    cancelled, // the caller or the transport's destruction
    idleTimeout,
    deadline,
};

// How a request ended, handed to its caller, who throws the error on its
// own thread: no exception object is shared between threads.
using Outcome = std::variant<HTTPResponse, TransportError, Cancelled>;

// One request in flight. Owned by the worker thread from submission to
// completion; the caller only waits on `promise`.
struct Transfer {
    explicit Transfer(HTTPRequest r)
        : request(std::move(r)) {}

    HTTPRequest request;
    std::promise<Outcome> promise;
    std::uint64_t id = 0;

    CURL* easy = nullptr;
    CURLU* url = nullptr;
    curl_slist* requestHeaders = nullptr;

    SteadyClock::time_point deadlineAt;
    SteadyClock::duration idleLimit{};
    SteadyClock::time_point lastActivity;

    // Response head, for the last (final) response block.
    HeaderFields fields;
    bool headDone = false;
    std::int64_t statusCode = 0;

    BodyHandling handling = BodyHandling::keep;
    std::unique_ptr<ContentDecoder> decoder;
    bool counting = false;
    std::int64_t counted = 0;
    Bytes body;
    bool truncated = false;
    bool stoppedByUs = false;
    bool decodeFailed = false;
    bool expired = false;

    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (url)
            curl_url_cleanup(url);
        if (requestHeaders)
            curl_slist_free_all(requestHeaders);
    }
};

} // namespace

class CurlTransport::Worker {
public:
    explicit Worker(const Options& options)
        : m_options(options) {
        initialiseCurlOnce();
        m_multi = curl_multi_init();
        m_thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi);
        m_thread.join();
        curl_multi_cleanup(m_multi);
    }

    void submit(std::shared_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                transfer->promise.set_value(Cancelled());
                return;
            }
            m_submitted.push_back(std::move(transfer));
        }
        curl_multi_wakeup(m_multi);
    }

    void cancel(std::uint64_t id) {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled.push_back(id);
        }
        curl_multi_wakeup(m_multi);
    }

private:
    void run() {
        for (;;) {
            std::deque<std::shared_ptr<Transfer>> submitted;
            std::vector<std::uint64_t> cancelled;
            bool stopping = false;
            {
                std::lock_guard lock(m_mutex);
                submitted.swap(m_submitted);
                cancelled.swap(m_cancelled);
                stopping = m_stopping;
            }
            for (auto& transfer : submitted)
                start(std::move(transfer));
            for (const auto id : cancelled) {
                if (auto it = m_active.find(id); it != m_active.end())
                    finish(it->second, Ending::cancelled, CURLE_OK);
            }
            if (stopping)
                break;

            int running = 0;
            curl_multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                Transfer* done = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
                if (auto it = m_active.find(done->id); it != m_active.end())
                    finish(it->second, Ending::finished, message->data.result);
            }

            const auto now = SteadyClock::now();
            auto wakeAt = now + std::chrono::seconds(1);
            std::vector<std::pair<std::shared_ptr<Transfer>, Ending>> overdue;
            for (auto& [id, transfer] : m_active) {
                if (now >= transfer->deadlineAt)
                    overdue.emplace_back(transfer, Ending::deadline);
                else if (now - transfer->lastActivity >= transfer->idleLimit)
                    overdue.emplace_back(transfer, Ending::idleTimeout);
                else
                    wakeAt = std::min({wakeAt, transfer->deadlineAt,
                                       transfer->lastActivity + transfer->idleLimit});
            }
            for (auto& [transfer, ending] : overdue)
                finish(transfer, ending, CURLE_OK);
            if (!overdue.empty())
                continue;

            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count();
            curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(std::clamp<long>(wait, 1, 1000)),
                            nullptr);
        }
        // The transport goes: every transfer still running is cancelled.
        while (!m_active.empty())
            finish(m_active.begin()->second, Ending::cancelled, CURLE_OK);
        std::lock_guard lock(m_mutex);
        for (auto& transfer : m_submitted)
            transfer->promise.set_value(Cancelled());
        m_submitted.clear();
    }

    void start(std::shared_ptr<Transfer> transfer) {
        Transfer& t = *transfer;
        t.easy = curl_easy_init();
        t.url = curl_url();
        const auto now = SteadyClock::now();
        t.lastActivity = now;
        t.idleLimit = secondsToDuration(t.request.timeout);
        t.deadlineAt = now + secondsToDuration(t.request.deadline);

        if (!t.easy || !t.url || !configure(t)) {
            t.promise.set_value(TransportError(unclassifiedText, std::nullopt));
            return;
        }
        m_active.emplace(t.id, transfer);
        curl_multi_add_handle(m_multi, t.easy);
    }

    bool configure(Transfer& t) {
        // libcurl gets the parsed URL with user, password and login options
        // cleared, so nothing from the address can become credentials.
        // The path goes out as the caller wrote it, dot segments and all.
        if (curl_url_set(t.url, CURLUPART_URL, t.request.url.absoluteString().c_str(),
                         CURLU_PATH_AS_IS) != CURLUE_OK)
            return false;
        curl_url_set(t.url, CURLUPART_USER, nullptr, 0);
        curl_url_set(t.url, CURLUPART_PASSWORD, nullptr, 0);
        curl_url_set(t.url, CURLUPART_OPTIONS, nullptr, 0);
        curl_url_set(t.url, CURLUPART_FRAGMENT, nullptr, 0);

        CURL* easy = t.easy;
        curl_easy_setopt(easy, CURLOPT_CURLU, t.url);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
        curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               secondsToDuration(m_options.resourceTimeout))
                                               .count()));
        curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (m_options.certificateAuthorityFile)
            curl_easy_setopt(easy, CURLOPT_CAINFO, m_options.certificateAuthorityFile->c_str());

        curl_easy_setopt(easy, CURLOPT_USERAGENT, t.request.userAgent.c_str());
        const std::string accept =
            "Accept: " + t.request.accept.value_or(std::string(HTTPRequest::defaultAccept));
        t.requestHeaders = curl_slist_append(t.requestHeaders, accept.c_str());
        if (t.request.acceptEncoding) {
            const std::string acceptEncoding = "Accept-Encoding: " + *t.request.acceptEncoding;
            t.requestHeaders = curl_slist_append(t.requestHeaders, acceptEncoding.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.requestHeaders);

        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        return true;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        t.lastActivity = SteadyClock::now();
        if (t.headDone)
            return length; // trailers
        std::string_view line(data, length);
        if (line.starts_with("HTTP/")) {
            t.fields.clear(); // a new response block (after 1xx)
            return length;
        }
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.empty()) {
            long code = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
            if (code < 200) {
                t.fields.clear();
                return length;
            }
            t.headDone = true;
            t.statusCode = code;
            return decideBody(t) ? length : 0;
        }
        const std::string text = Text::decodeUTF8Replacing(line);
        if ((text.front() == ' ' || text.front() == '\t') && !t.fields.empty()) {
            t.fields.back().second += " " + std::string(Text::trimSpacesAndTabs(text));
            return length;
        }
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos)
            return length;
        t.fields.emplace_back(std::string(Text::trimSpacesAndTabs(text.substr(0, colon))),
                              std::string(Text::trimSpacesAndTabs(text.substr(colon + 1))));
        return length;
    }

    // The head decision, made once. False stops the transfer.
    static bool decideBody(Transfer& t) {
        const HTTPResponse head{.url = t.request.url,
                                .statusCode = t.statusCode,
                                .headers = HTTPResponse::headerTable(t.fields)};
        const auto contentEncoding = head.header("content-encoding");
        t.handling = bodyHandling(t.request, t.statusCode, head.mediaType(), contentEncoding);
        switch (t.handling) {
        case BodyHandling::stop:
            t.stoppedByUs = true;
            return false;
        case BodyHandling::count:
            t.counting = true;
            return true;
        case BodyHandling::keep:
            if (const auto coding = ContentDecoder::codingFor(contentEncoding))
                t.decoder = std::make_unique<ContentDecoder>(*coding);
            return true;
        }
        return true;
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        t.lastActivity = SteadyClock::now();
        if (t.stoppedByUs)
            return 0;
        const auto cap =
            static_cast<std::size_t>(std::max<std::int64_t>(0, t.request.maxBodyBytes));
        if (t.counting) {
            const auto room = static_cast<std::size_t>(
                cap - std::min<std::size_t>(cap, static_cast<std::size_t>(t.counted)));
            t.counted += static_cast<std::int64_t>(std::min(room, length));
            if (length > room) {
                t.truncated = true;
                t.stoppedByUs = true;
                return 0;
            }
            return length;
        }
        if (t.decoder) {
            switch (t.decoder->feed(std::string_view(data, length), t.body, cap)) {
            case ContentDecoder::Result::ok:
                return length;
            case ContentDecoder::Result::limitReached:
                t.truncated = true;
                t.stoppedByUs = true;
                return 0;
            case ContentDecoder::Result::failed:
                t.decodeFailed = true;
                return 0;
            }
        }
        const std::size_t room = cap - std::min(cap, t.body.size());
        if (length > room) {
            t.body.append(data, room);
            t.truncated = true;
            t.stoppedByUs = true;
            return 0;
        }
        t.body.append(data, length);
        return length;
    }

    static HTTPResponse makeResponse(Transfer& t) {
        // Names collide case-insensitively: merge them under the first
        // spelling for the size estimate, as the platform's table does.
        // A name is looked up, not searched for: a hostile head may carry
        // tens of thousands of names.
        HeaderFields merged;
        std::map<std::string, std::size_t> positions;
        for (const auto& [name, value] : t.fields) {
            const auto [at, added] = positions.try_emplace(Text::lowercased(name), merged.size());
            if (added)
                merged.emplace_back(name, value);
            else
                merged[at->second].second += ", " + value;
        }
        return HTTPResponse{
            .url = t.request.url.withoutCredentials(),
            .statusCode = t.statusCode,
            .headers = HTTPResponse::headerTable(t.fields),
            .body = std::move(t.body),
            .bodyTruncated = t.truncated,
            .requestAcceptEncoding = t.request.acceptEncoding,
            .headerBytes = HeaderByteCount::estimated(merged),
            .countedBodyBytes = t.counting ? std::optional<std::int64_t>(t.counted) : std::nullopt,
            .bodyTransferFailed = false,
        };
    }

    void finish(std::shared_ptr<Transfer> transfer, Ending ending, CURLcode code) {
        Transfer& t = *transfer;
        m_active.erase(t.id);
        curl_multi_remove_handle(m_multi, t.easy);
        if (ending == Ending::deadline)
            t.expired = true;

        t.promise.set_value(outcome(t, ending, code));
    }

    // The completion rules, in order.
    static Outcome outcome(Transfer& t, Ending ending, CURLcode code) {
        // Our own stop (unwanted body, cap reached) shows up as a write error.
        const bool platformError = ending != Ending::finished || code != CURLE_OK;
        if (t.counting && !t.stoppedByUs && t.headDone && (platformError || t.expired)) {
            HTTPResponse response = makeResponse(t);
            response.bodyTransferFailed = true;
            return response;
        }
        if (t.expired)
            return TransportError::deadlineExpired();
        // The connection delivered everything, but the compressed body
        // stopped inside a stream: what was decoded is only part of it.
        if (ending == Ending::finished && code == CURLE_OK && t.decoder && !t.stoppedByUs &&
            !t.decoder->isComplete())
            return TransportError(undecodableText, std::nullopt);
        if (t.headDone && (!platformError || t.stoppedByUs))
            return makeResponse(t);
        if (!platformError)
            return TransportError::failure(TransportFailure::other);
        if (ending == Ending::cancelled)
            return Cancelled();
        if (ending == Ending::idleTimeout)
            return TransportError::failure(TransportFailure::timeout);
        if (t.decodeFailed)
            return TransportError(undecodableText, std::nullopt);
        long osErrno = 0;
        long verifyResult = 0;
        curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno);
        curl_easy_getinfo(t.easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        return errorFor(code, osErrno, verifyResult);
    }

    const Options& m_options;
    CURLM* m_multi = nullptr;
    std::thread m_thread;

    std::mutex m_mutex;
    std::deque<std::shared_ptr<Transfer>> m_submitted;
    std::vector<std::uint64_t> m_cancelled;
    bool m_stopping = false;

    // Worker thread only.
    std::map<std::uint64_t, std::shared_ptr<Transfer>> m_active;
};

CurlTransport::CurlTransport(Options options)
    : m_options(std::move(options)) {
    const std::size_t workers = std::max<std::size_t>(m_options.workerThreads, 1);
    m_workers.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i)
        m_workers.push_back(std::make_unique<Worker>(m_options));
}

std::size_t CurlTransport::defaultWorkerThreads() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 4, 1, 4);
}

std::shared_ptr<CurlTransport> CurlTransport::rejectingCredentials(double resourceTimeout) {
    return std::make_shared<CurlTransport>(
        Options{.resourceTimeout = resourceTimeout, .rejectsCredentials = true});
}

CurlTransport::~CurlTransport() = default;

HTTPResponse CurlTransport::get(const HTTPRequest& request, std::stop_token stop) {
    if (!SiteURL::isHTTPScheme(request.url.scheme()))
        throw TransportError(unsupportedSchemeText, std::nullopt);
    if (isInvalidName(request.url.host().value_or("")))
        throw TransportError::failure(TransportFailure::dns);
    if (!(request.deadline > 0))
        throw TransportError::deadlineExpired();
    if (stop.stop_requested())
        throw Cancelled();

    static std::atomic<std::uint64_t> nextID{1};
    auto transfer = std::make_shared<Transfer>(request);
    transfer->id = nextID++;
    auto result = transfer->promise.get_future();
    const std::uint64_t id = transfer->id;

    // In turn: each worker drives a share of the transfers in flight.
    Worker& worker =
        *m_workers[m_nextWorker.fetch_add(1, std::memory_order_relaxed) % m_workers.size()];
    worker.submit(std::move(transfer));
    std::stop_callback onStop(stop, [&worker, id] { worker.cancel(id); });
    Outcome ended = result.get();
    if (auto* error = std::get_if<TransportError>(&ended))
        throw *error;
    if (std::holds_alternative<Cancelled>(ended))
        throw Cancelled();
    return std::move(std::get<HTTPResponse>(ended));
}

TransportError CurlTransport::errorFor(int curlCode, long osErrno, long tlsVerifyResult) {
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
        return TransportError::failure(TransportFailure::timeout);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TransportError::failure(TransportFailure::dns);
    case CURLE_COULDNT_CONNECT:
        if (osErrno == ENETUNREACH || osErrno == ENETDOWN)
            return TransportError::failure(TransportFailure::noNetwork);
        return TransportError::failure(TransportFailure::connectionRefused);
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_GOT_NOTHING:
        return TransportError::failure(TransportFailure::connectionLost);
    case CURLE_PEER_FAILED_VERIFICATION:
        if (tlsVerifyResult == x509CertificateNotYetValid ||
            tlsVerifyResult == x509CertificateHasExpired)
            return TransportError::failure(TransportFailure::tlsCertificateDate);
        return TransportError::failure(TransportFailure::tlsCertificateUntrusted);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CLIENTCERT:
        return TransportError::failure(TransportFailure::tlsHandshake);
    default:
        return TransportError(unclassifiedText, std::nullopt);
    }
}

} // namespace vantorel
