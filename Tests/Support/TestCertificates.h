#pragma once

// Certificates made at test time (never kept in the repository): a CA that
// tests hand to the transport as its only trusted root, and server
// certificates it issues, valid or deliberately broken.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vantorel::testing {

struct TestCertificate {
    std::string certificatePEM;
    std::string privateKeyPEM;
};

class TestCertificateAuthority {
public:
    // Offsets from now; the defaults make a certificate valid today.
    struct Validity {
        std::chrono::seconds notBefore{-3600};
        std::chrono::seconds notAfter{24 * 3600};
    };

    TestCertificateAuthority();
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::string& certificatePEM() const;
    // Writes the CA certificate into `folder` and gives the file's path.
    std::string writeCertificateFile(const std::filesystem::path& folder) const;

    // A server certificate for the names (host names or IP addresses).
    TestCertificate issue(const std::vector<std::string>& names, Validity validity) const;
    TestCertificate issue(const std::vector<std::string>& names) const {
        return issue(names, Validity{});
    }

    // A certificate that signs itself: no CA vouches for it.
    static TestCertificate selfSigned(const std::vector<std::string>& names);

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
    std::string m_certificatePEM;
};

} // namespace vantorel::testing
