#include <Tests/Support/TestCertificates.h>

#include <arpa/inet.h>
#include <fstream>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace vantorel::testing {
namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("OpenSSL: ") + what);
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

bool isIPAddress(const std::string& name) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

Certificate makeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer,
                            EVP_PKEY* issuerKey, bool isAuthority,
                            const std::vector<std::string>& names,
                            TestCertificateAuthority::Validity validity) {
    Certificate certificate(X509_new());
    X509* x = certificate.get();
    X509_set_version(x, 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(x), static_cast<long>(validity.notBefore.count()));
    X509_gmtime_adj(X509_getm_notAfter(x), static_cast<long>(validity.notAfter.count()));
    X509_set_pubkey(x, key);
    X509_NAME* subject = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : subject);
    X509* signer = issuer ? issuer : x;
    if (isAuthority) {
        addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, signer, NID_ext_key_usage, "serverAuth");
    }
    addExtension(x, signer, NID_subject_key_identifier, "hash");
    if (!names.empty()) {
        std::string alternatives;
        for (const auto& name : names) {
            if (!alternatives.empty())
                alternatives += ",";
            alternatives += (isIPAddress(name) ? "IP:" : "DNS:") + name;
        }
        addExtension(x, signer, NID_subject_alt_name, alternatives);
    }
    check(X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
    return certificate;
}

std::string certificateText(X509* certificate) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
}

std::string keyText(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
}

} // namespace

struct TestCertificateAuthority::Keys {
    Key key;
    Certificate certificate;
};

TestCertificateAuthority::TestCertificateAuthority()
    : m_keys(std::make_unique<Keys>()) {
    m_keys->key = newKey();
    m_keys->certificate = makeCertificate(m_keys->key.get(), "Vantorel Test CA", nullptr, nullptr,
                                          true, {}, Validity{});
    m_certificatePEM = certificateText(m_keys->certificate.get());
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

const std::string& TestCertificateAuthority::certificatePEM() const {
    return m_certificatePEM;
}

std::string
TestCertificateAuthority::writeCertificateFile(const std::filesystem::path& folder) const {
    const auto path = folder / "test-ca.pem";
    std::ofstream(path) << m_certificatePEM;
    return path.string();
}

TestCertificate TestCertificateAuthority::issue(const std::vector<std::string>& names,
                                                Validity validity) const {
    Key key = newKey();
    Certificate certificate =
        makeCertificate(key.get(), names.empty() ? "server" : names.front(),
                        m_keys->certificate.get(), m_keys->key.get(), false, names, validity);
    return {certificateText(certificate.get()), keyText(key.get())};
}

TestCertificate TestCertificateAuthority::selfSigned(const std::vector<std::string>& names) {
    Key key = newKey();
    Certificate certificate = makeCertificate(key.get(), names.empty() ? "server" : names.front(),
                                              nullptr, nullptr, false, names, Validity{});
    return {certificateText(certificate.get()), keyText(key.get())};
}

} // namespace vantorel::testing
