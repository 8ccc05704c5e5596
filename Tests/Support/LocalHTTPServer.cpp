#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/ZlibCompression.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vantorel::testing {
namespace {

char lowerASCII(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerASCII(x) == lowerASCII(y);
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 410:
        return "Gone";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

std::string hex(std::size_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[value % 16]);
        value /= 16;
    } while (value);
    return out;
}

} // namespace

std::optional<std::string> ServedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return std::nullopt;
}

std::size_t ServedRequest::headerCount(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(headers.begin(), headers.end(),
                      [&](const auto& field) { return sameName(field.first, name); }));
}

Reply Reply::html(std::string body, int status) {
    return text(std::move(body), "text/html; charset=utf-8", status);
}

Reply Reply::text(std::string body, std::string contentType, int status) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers.emplace_back("Content-Type", std::move(contentType));
    return reply;
}

Reply Reply::redirect(int status, std::string location) {
    Reply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

Reply& Reply::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

Reply& Reply::gzipBody() {
    body = gzipCompress(body);
    return header("Content-Encoding", "gzip");
}

Reply& Reply::deflateBody() {
    body = zlibCompress(body);
    return header("Content-Encoding", "deflate");
}

class LocalHTTPServer::Impl {
public:
    explicit Impl(const TestCertificate* certificate) {
        std::signal(SIGPIPE, SIG_IGN); // a client that hangs up must not end the test run
        if (certificate)
            setUpTLS(*certificate);
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 256) != 0)
            throw std::runtime_error("the test server cannot listen on 127.0.0.1");
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (pipe2(m_wake, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2");
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            for (int fd : m_open)
                shutdown(fd, SHUT_RDWR);
        }
        m_changed.notify_all();
        [[maybe_unused]] auto ignored = write(m_wake[1], "x", 1);
        m_acceptor.join();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        for (auto& thread : threads)
            thread.join();
        close(m_listener);
        close(m_wake[0]);
        close(m_wake[1]);
        if (m_tls)
            SSL_CTX_free(m_tls);
    }

    std::uint16_t port() const { return m_port; }
    bool isTLS() const { return m_tls != nullptr; }

    void route(std::string target, Handler handler) {
        std::lock_guard lock(m_mutex);
        m_routes.emplace_back(std::move(target), std::move(handler));
    }

    std::vector<ServedRequest> requests() const {
        std::lock_guard lock(m_mutex);
        return m_log;
    }

    std::size_t connectionCount() const {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }

    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_log.size() >= count; });
    }

private:
    // One accepted connection, plain or TLS.
    struct Link {
        int fd = -1;
        SSL* ssl = nullptr;

        long read(char* buffer, std::size_t size) {
            if (ssl)
                return SSL_read(ssl, buffer, static_cast<int>(size));
            return recv(fd, buffer, size, 0);
        }
        bool write(std::string_view data) {
            while (!data.empty()) {
                const long sent = ssl ? SSL_write(ssl, data.data(), static_cast<int>(data.size()))
                                      : send(fd, data.data(), data.size(), MSG_NOSIGNAL);
                if (sent <= 0)
                    return false;
                data.remove_prefix(static_cast<std::size_t>(sent));
            }
            return true;
        }
        bool peerClosed() const {
            pollfd entry{fd, POLLIN | POLLRDHUP, 0};
            if (poll(&entry, 1, 0) <= 0)
                return false;
            return (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
        }
    };

    void setUpTLS(const TestCertificate& certificate) {
        m_tls = SSL_CTX_new(TLS_server_method());
        BIO* certificateBIO = BIO_new_mem_buf(certificate.certificatePEM.data(),
                                              static_cast<int>(certificate.certificatePEM.size()));
        X509* x509 = PEM_read_bio_X509(certificateBIO, nullptr, nullptr, nullptr);
        BIO_free(certificateBIO);
        BIO* keyBIO = BIO_new_mem_buf(certificate.privateKeyPEM.data(),
                                      static_cast<int>(certificate.privateKeyPEM.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBIO, nullptr, nullptr, nullptr);
        BIO_free(keyBIO);
        if (!x509 || !key || SSL_CTX_use_certificate(m_tls, x509) != 1 ||
            SSL_CTX_use_PrivateKey(m_tls, key) != 1)
            throw std::runtime_error("the test server cannot load its certificate");
        X509_free(x509);
        EVP_PKEY_free(key);
    }

    void acceptLoop() {
        for (;;) {
            pollfd entries[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (poll(entries, 2, -1) < 0 && errno != EINTR)
                return;
            if (entries[1].revents)
                return;
            if (!(entries[0].revents & POLLIN))
                continue;
            const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                close(fd);
                return;
            }
            ++m_connections;
            m_open.insert(fd);
            m_threads.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        Link link{fd, nullptr};
        if (m_tls) {
            link.ssl = SSL_new(m_tls);
            SSL_set_fd(link.ssl, fd);
            if (SSL_accept(link.ssl) != 1)
                return finish(link);
        }
        std::string buffer;
        for (;;) {
            auto request = readRequest(link, buffer);
            if (!request)
                break;
            Handler handler;
            {
                std::lock_guard lock(m_mutex);
                m_log.push_back(*request);
                handler = findHandler(*request);
            }
            m_changed.notify_all();
            const Reply reply =
                handler ? handler(*request) : Reply::text("Not found", "text/plain", 404);
            const auto connection = request->header("connection");
            const bool clientCloses = connection && sameName(*connection, "close");
            if (!respond(link, reply, clientCloses) || clientCloses)
                break;
        }
        finish(link);
    }

    void finish(Link& link) {
        if (link.ssl)
            SSL_free(link.ssl);
        {
            std::lock_guard lock(m_mutex);
            m_open.erase(link.fd);
        }
        close(link.fd);
    }

    Handler findHandler(const ServedRequest& request) const {
        for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
            if (it->first == request.target)
                return it->second;
        }
        for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
            if (it->first == request.path)
                return it->second;
        }
        return nullptr;
    }

    std::optional<ServedRequest> readRequest(Link& link, std::string& buffer) {
        std::size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > 64 * 1024)
                return std::nullopt;
            char chunk[8192];
            const long received = link.read(chunk, sizeof chunk);
            if (received <= 0)
                return std::nullopt;
            buffer.append(chunk, static_cast<std::size_t>(received));
            // Not HTTP (a TLS hello on the plain port): answer as web servers do.
            if (buffer.front() < 'A' || buffer.front() > 'Z') {
                link.write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                           "Connection: close\r\n\r\n");
                return std::nullopt;
            }
        }
        const std::string head = buffer.substr(0, end);
        buffer.erase(0, end + 4);

        ServedRequest request;
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const std::size_t firstSpace = requestLine.find(' ');
        const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        if (firstSpace == std::string::npos || secondSpace == std::string::npos)
            return std::nullopt;
        request.method = requestLine.substr(0, firstSpace);
        request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        request.path = request.target.substr(0, request.target.find('?'));
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            request.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                         std::string(trim(line.substr(colon + 1))));
        }
        // Requests carry no body here, but read one if it is announced.
        if (const auto length = request.header("content-length")) {
            std::size_t size = 0;
            for (char c : *length)
                size = size * 10 + static_cast<std::size_t>(c - '0');
            while (buffer.size() < size) {
                char chunk[8192];
                const long received = link.read(chunk, sizeof chunk);
                if (received <= 0)
                    return std::nullopt;
                buffer.append(chunk, static_cast<std::size_t>(received));
            }
            buffer.erase(0, size);
        }
        return request;
    }

    // Waits unless the server stops first.
    bool pause(std::chrono::milliseconds duration) {
        if (duration.count() <= 0)
            return true;
        std::unique_lock lock(m_mutex);
        return !m_changed.wait_for(lock, duration, [&] { return m_stopping; });
    }

    bool respond(Link& link, const Reply& reply, bool clientCloses) {
        if (reply.closeWithoutAnswer)
            return false;
        if (reply.neverAnswer) {
            while (pause(std::chrono::milliseconds(20)) && !link.peerClosed()) {
            }
            return false;
        }
        if (!pause(reply.delayBeforeHead))
            return false;

        const bool bodyless = reply.status == 204 || reply.status == 304 || reply.status < 200;
        const bool closes = reply.framing == Reply::Framing::untilClose ||
                            reply.closeAfterBodyBytes.has_value() || clientCloses;
        std::string head =
            "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
        bool hasLength = false;
        for (const auto& [name, value] : reply.headers) {
            head += name + ": " + value + "\r\n";
            hasLength = hasLength || sameName(name, "content-length");
        }
        if (!bodyless && reply.framing == Reply::Framing::contentLength && !hasLength)
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        if (!bodyless && reply.framing == Reply::Framing::chunked)
            head += "Transfer-Encoding: chunked\r\n";
        if (closes)
            head += "Connection: close\r\n";
        head += "\r\n";
        if (!link.write(head))
            return false;
        if (bodyless)
            return !closes;
        if (!pause(reply.delayBeforeBody))
            return false;

        std::string_view body = reply.body;
        if (reply.closeAfterBodyBytes)
            body = body.substr(0, std::min(body.size(), *reply.closeAfterBodyBytes));
        const std::size_t piece = reply.pieceBytes > 0 ? reply.pieceBytes : body.size();
        bool first = true;
        while (!body.empty()) {
            if (!first && !pause(reply.pieceInterval))
                return false;
            first = false;
            const std::string_view part = body.substr(0, piece);
            body.remove_prefix(part.size());
            const bool ok = reply.framing == Reply::Framing::chunked
                                ? link.write(hex(part.size()) + "\r\n" + std::string(part) + "\r\n")
                                : link.write(part);
            if (!ok)
                return false;
        }
        if (reply.closeAfterBodyBytes)
            return false;
        if (reply.framing == Reply::Framing::chunked && !link.write("0\r\n\r\n"))
            return false;
        return !closes;
    }

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    SSL_CTX* m_tls = nullptr;
    std::thread m_acceptor;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<std::pair<std::string, Handler>> m_routes;
    std::vector<ServedRequest> m_log;
    std::size_t m_connections = 0;
    std::set<int> m_open;
    std::vector<std::thread> m_threads;
};

LocalHTTPServer::LocalHTTPServer()
    : m_impl(std::make_unique<Impl>(nullptr)) {}

LocalHTTPServer::LocalHTTPServer(const TestCertificate& certificate)
    : m_impl(std::make_unique<Impl>(&certificate)) {}

LocalHTTPServer::~LocalHTTPServer() = default;

std::uint16_t LocalHTTPServer::port() const {
    return m_impl->port();
}

std::string LocalHTTPServer::origin() const {
    return std::string(m_impl->isTLS() ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(port());
}

std::string LocalHTTPServer::url(std::string_view pathAndQuery) const {
    return origin() + std::string(pathAndQuery);
}

void LocalHTTPServer::route(std::string target, Reply reply) {
    m_impl->route(std::move(target),
                  [reply = std::move(reply)](const ServedRequest&) { return reply; });
}

void LocalHTTPServer::route(std::string target, Handler handler) {
    m_impl->route(std::move(target), std::move(handler));
}

std::vector<ServedRequest> LocalHTTPServer::requests() const {
    return m_impl->requests();
}

std::size_t LocalHTTPServer::requestCount(std::string_view path) const {
    const auto log = requests();
    return static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(),
                      [&](const ServedRequest& request) { return request.path == path; }));
}

std::size_t LocalHTTPServer::connectionCount() const {
    return m_impl->connectionCount();
}

bool LocalHTTPServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    return m_impl->waitForRequests(count, timeout);
}

} // namespace vantorel::testing
