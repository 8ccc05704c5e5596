#include <Tests/Support/LocalHTTPServer.h>
#include <Tests/Support/TemporaryDirectory.h>
#include <Tests/Support/TestCertificates.h>
#include <VantorelCrawler/Transport/CurlTransport.h>

#include <chrono>
#include <gtest/gtest.h>

namespace vantorel {
namespace {

using namespace std::chrono_literals;
using testing::LocalHTTPServer;
using testing::Reply;
using testing::TestCertificateAuthority;

HTTPRequest requestFor(const std::string& address) {
    return HTTPRequest{.url = *URL::parse(address),
                       .userAgent = "VantorelTests",
                       .timeout = 5,
                       .maxBodyBytes = 1 << 20,
                       .deadline = 10};
}

std::optional<TransportFailure> failureKind(HTTPTransport& transport, const std::string& address) {
    try {
        transport.get(requestFor(address), {});
    } catch (const TransportError& error) {
        EXPECT_EQ(error.description(),
                  transportFailureMessage(error.kind().value_or(TransportFailure::other)));
        return error.kind();
    }
    ADD_FAILURE() << "the request did not fail";
    return std::nullopt;
}

class CurlTransportTLSTest : public ::testing::Test {
protected:
    TestCertificateAuthority authority;
    testing::TemporaryDirectory folder;
    CurlTransport trusting{CurlTransport::Options{
        .certificateAuthorityFile = authority.writeCertificateFile(folder.path())}};
};

TEST_F(CurlTransportTLSTest, VerifiesThePeer) {
    LocalHTTPServer server(authority.issue({"127.0.0.1", "localhost"}));
    server.route("/", Reply::html("secure"));
    const HTTPResponse response = trusting.get(requestFor(server.url("/")), {});
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "secure");

    // The system's store does not know the test CA.
    CurlTransport system(120);
    EXPECT_EQ(failureKind(system, server.url("/")), TransportFailure::tlsCertificateUntrusted);
}

TEST_F(CurlTransportTLSTest, NamesTheCertificateProblem) {
    const auto hour = std::chrono::seconds(3600);
    struct Case {
        const char* name;
        testing::TestCertificate certificate;
        TransportFailure expected;
    };
    const std::vector<Case> cases{
        {"expired",
         authority.issue({"127.0.0.1"}, {.notBefore = -48 * hour, .notAfter = -24 * hour}),
         TransportFailure::tlsCertificateDate},
        {"not yet valid",
         authority.issue({"127.0.0.1"}, {.notBefore = 24 * hour, .notAfter = 48 * hour}),
         TransportFailure::tlsCertificateDate},
        {"self-signed", TestCertificateAuthority::selfSigned({"127.0.0.1"}),
         TransportFailure::tlsCertificateUntrusted},
        {"wrong host", authority.issue({"other.example"}),
         TransportFailure::tlsCertificateUntrusted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHTTPServer server(c.certificate);
        server.route("/", Reply::html("never seen"));
        EXPECT_EQ(failureKind(trusting, server.url("/")), c.expected);
        EXPECT_EQ(server.requests().size(), 0u);
    }
}

TEST_F(CurlTransportTLSTest, ReportsAFailedHandshake) {
    LocalHTTPServer plain;
    const std::string address = "https://127.0.0.1:" + std::to_string(plain.port()) + "/";
    EXPECT_EQ(failureKind(trusting, address), TransportFailure::tlsHandshake);
}

} // namespace
} // namespace vantorel
