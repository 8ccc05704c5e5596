#include <VantorelCore/Support/Overloaded.h>
#include <VantorelMCP/HTTP/HTTP1Response.h>
#include <VantorelMCP/Network/MCPConnection.h>

#include <asio/write.hpp>
#include <cerrno>
#include <sys/socket.h>

namespace vantorel {

namespace {

constexpr std::size_t receiveSize = 65536;
constexpr auto lingerTime = std::chrono::seconds(2);

} // namespace

MCPConnection::MCPConnection(asio::ip::tcp::socket socket, Settings settings)
    : m_socket(std::move(socket))
    , m_settings(std::move(settings))
    , m_parser(m_settings.parser)
    , m_idleTimer(m_socket.get_executor())
    , m_headTimer(m_socket.get_executor())
    , m_readBuffer(receiveSize) {}

void MCPConnection::start() {
    armIdleTimer();
    if (!m_closed)
        receive();
}

void MCPConnection::armIdleTimer() {
    m_idleSince = std::chrono::steady_clock::now();
    const auto generation = ++m_idleGeneration;
    m_idleTimer.expires_after(m_settings.idleTimeout);
    m_idleTimer.async_wait([weak = weak_from_this(), generation](const asio::error_code& error) {
        const auto self = weak.lock();
        if (error || !self || self->m_idleGeneration != generation)
            return;
        if (!self->m_busy && !self->m_closed)
            self->close();
    });
}

void MCPConnection::cancelIdleTimer() {
    ++m_idleGeneration;
    m_idleTimer.cancel();
}

void MCPConnection::updateHeadDeadline() {
    // Only a head on its way in is timed: not a body, nor a request out.
    const bool timed = !m_closed && !m_busy && m_parser.isReadingHead();
    if (timed == m_headDeadlineArmed)
        return;
    m_headDeadlineArmed = timed;
    const auto generation = ++m_headGeneration;
    if (!timed) {
        m_headTimer.cancel();
        return;
    }
    m_headTimer.expires_after(m_settings.headTimeout);
    m_headTimer.async_wait([weak = weak_from_this(), generation](const asio::error_code& error) {
        const auto self = weak.lock();
        if (error || !self || self->m_headGeneration != generation)
            return;
        self->m_headDeadlineArmed = false;
        if (!self->m_closed && !self->m_busy && self->m_parser.isReadingHead())
            self->close();
    });
}

void MCPConnection::watchPeer() {
    // Once the request is answered, the reads see for themselves.
    if (m_watching || m_reading || m_closed || !m_busy || m_lingering)
        return;
    // Looked at before waiting: the socket may have stirred already, and
    // that would not wake a wait begun now.
    char byte = 0;
    const auto peeked = ::recv(m_socket.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    const int reason = errno;
    // A request behind this one: it waits its turn, unread.
    if (peeked > 0)
        return;
    // The peer sends no more: it has gone, or it half-closed and waits. The
    // work stops either way; an answer that still comes is sent.
    if (peeked == 0) {
        m_requestStop.request_stop();
        return;
    }
    if (reason == EAGAIN || reason == EWOULDBLOCK || reason == EINTR) {
        m_watching = true;
        m_socket.async_wait(asio::socket_base::wait_read, [self = shared_from_this()](
                                                              const asio::error_code& error) {
            self->m_watching = false;
            if (!error)
                self->watchPeer();
            else if (error != asio::error::operation_aborted && self->m_busy && !self->m_lingering)
                self->close();
        });
        return;
    }
    // Reset: nobody is left to answer.
    close();
}

void MCPConnection::receive() {
    if (m_reading)
        return;
    m_reading = true;
    m_socket.async_read_some(
        asio::buffer(m_readBuffer),
        [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
            self->m_reading = false;
            self->handleReceive(error, count);
        });
}

void MCPConnection::handleReceive(const asio::error_code& error, std::size_t count) {
    if (m_lingering) {
        // Discarding until the peer is done or the moment is over.
        if (error)
            close();
        else
            receive();
        return;
    }
    if (m_closed)
        return;
    // New bytes go to the parser.
    if (count > 0) {
        m_parser.append(std::string_view(m_readBuffer.data(), count));
        processParserEvents();
    }
    // Read on, or close once the peer is done; a pending response is
    // still sent. The idle timer is not re-armed here, so a request that
    // trickles in gets one idle period in all. (No read is out while a
    // request is: the peer's leaving then is watchPeer's to notice.)
    if (m_busy || m_closed)
        return;
    if (!error)
        receive();
    else
        close();
}

void MCPConnection::processParserEvents() {
    while (!m_busy && !m_closed) {
        const auto event = m_parser.nextEvent();
        if (std::holds_alternative<HTTP1RequestParser::NeedMoreData>(event))
            break;
        if (const auto* request = std::get_if<HTTP1RequestParser::Request>(&event)) {
            m_busy = true;
            cancelIdleTimer();
            m_requestStop = std::stop_source();
            m_settings.dispatch(shared_from_this(), request->request, request->keepAlive,
                                m_requestStop.get_token());
            watchPeer();
            break;
        }
        if (const auto* reject = std::get_if<HTTP1RequestParser::Reject>(&event)) {
            m_busy = true;
            write({HTTP1Response::serialize(reject->response, false), false});
            break;
        }
        // 100-continue: the interim answer, then the body.
        write({Bytes(HTTP1Response::continueBytes()), std::nullopt});
    }
    updateHeadDeadline();
}

void MCPConnection::send(const MCPHTTPResponse& response, bool keepAlive) {
    if (m_closed)
        return;
    keepAlive = keepAlive && !m_lastAnswer;
    write({HTTP1Response::serialize(response, keepAlive), keepAlive});
}

void MCPConnection::write(Outgoing outgoing) {
    m_outgoing.push_back(std::move(outgoing));
    if (!m_writing)
        writeNext();
}

void MCPConnection::writeNext() {
    // One write at a time, so an interim answer and a response never mix and
    // each queued answer is written and removed exactly once.
    m_writing = true;
    asio::async_write(m_socket, asio::buffer(m_outgoing.front().bytes),
                      [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                          self->m_writing = false;
                          if (self->m_closed)
                              return;
                          const auto keepAlive = self->m_outgoing.front().responseKeepAlive;
                          self->m_outgoing.pop_front();
                          // What runs next may queue (and start writing) the
                          // answer to a request pipelined behind this one.
                          if (keepAlive)
                              self->afterSend(*keepAlive, error);
                          else if (error)
                              self->close();
                          if (!self->m_writing && !self->m_closed && !self->m_lingering &&
                              !self->m_outgoing.empty())
                              self->writeNext();
                      });
}

void MCPConnection::afterSend(bool keepAlive, const asio::error_code& error) {
    m_busy = false;
    if (error) {
        close();
        return;
    }
    // An answer on its way before the end asked for the last one.
    if (!keepAlive || m_lastAnswer) {
        closeAfterResponse();
        return;
    }
    armIdleTimer();
    // A request that came in behind the previous one is answered now.
    if (m_parser.bufferedByteCount() > 0)
        processParserEvents();
    if (!m_busy && !m_closed)
        receive();
}

void MCPConnection::closeAfterResponse() {
    asio::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    m_lingering = true;
    m_busy = true;
    const auto generation = ++m_idleGeneration;
    m_idleTimer.expires_after(lingerTime);
    m_idleTimer.async_wait([weak = weak_from_this(), generation](const asio::error_code& error) {
        const auto self = weak.lock();
        if (!error && self && self->m_idleGeneration == generation)
            self->close();
    });
    receive();
}

void MCPConnection::end() {
    if (m_closed || m_lingering)
        return;
    if (!m_busy) {
        close();
        return;
    }
    m_lastAnswer = true;
    m_requestStop.request_stop();
}

void MCPConnection::close() {
    if (m_closed)
        return;
    m_closed = true;
    m_lingering = false;
    cancelIdleTimer();
    ++m_headGeneration;
    m_headTimer.cancel();
    // Nobody will read the answer to a request still out.
    m_requestStop.request_stop();
    asio::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    // Writes in flight still point into m_outgoing; it goes with the object.
    m_socket.close(ignored);
    // Last: the listener drops its reference here.
    if (m_settings.onClose)
        m_settings.onClose(*this);
}

} // namespace vantorel
