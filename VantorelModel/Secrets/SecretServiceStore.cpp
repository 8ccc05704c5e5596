#include <VantorelModel/Secrets/SecretServiceStore.h>
#include <VantorelModel/Secrets/SecretStoreFailure.h>

#include <cstring>
#include <libsecret/secret.h>
#include <memory>

namespace vantorel {
namespace {

const SecretSchema& schema() {
    static const SecretSchema value = [] {
        SecretSchema schema{};
        schema.name = "org.vantorel.Vantorel.Secret";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return schema;
    }();
    return value;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};

using ErrorHandle = std::unique_ptr<GError, ErrorFree>;
using ServiceHandle = std::unique_ptr<SecretService, ObjectUnref>;
using AttributesHandle = std::unique_ptr<GHashTable, HashTableUnref>;
using ValueHandle = std::unique_ptr<SecretValue, ValueUnref>;

[[noreturn]] void fail(GError* error) {
    const ErrorHandle owned(error);
    throw SecretStoreFailure(error ? error->code : -1,
                             error && error->message ? error->message : "");
}

// A connection of its own for each call: a keyring daemon that restarted
// meanwhile is found again, and nothing is cached.
ServiceHandle openService() {
    GError* error = nullptr;
    SecretService* service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr,
                                                      SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service)
        fail(error);
    return ServiceHandle(service);
}

AttributesHandle attributes(const std::string& service, SecretStore::Account account) {
    const std::string accountName(rawValue(account));
    return AttributesHandle(secret_attributes_build(&schema(), "service", service.c_str(),
                                                    "account", accountName.c_str(), nullptr));
}

} // namespace

SecretServiceStore::SecretServiceStore(std::string service)
    : m_service(std::move(service)) {}

std::string SecretServiceStore::label(Account account) {
    switch (account) {
    case Account::mcpAccessToken:
        return "Vantorel MCP access token";
    }
    return "Vantorel";
}

std::optional<Bytes> SecretServiceStore::readData(Account account) {
    const ServiceHandle service = openService();
    const AttributesHandle query = attributes(m_service, account);
    GError* error = nullptr;
    const ValueHandle value(
        secret_service_lookup_sync(service.get(), &schema(), query.get(), nullptr, &error));
    if (error)
        fail(error);
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return Bytes(bytes ? bytes : "", bytes ? length : 0);
}

void SecretServiceStore::writeData(const Bytes& data, Account account) {
    const ServiceHandle service = openService();
    const AttributesHandle query = attributes(m_service, account);
    const ValueHandle value(
        secret_value_new(data.data(), static_cast<gssize>(data.size()), "text/plain"));
    GError* error = nullptr;
    // The default collection; an item with the same attributes is replaced.
    if (!secret_service_store_sync(service.get(), &schema(), query.get(), SECRET_COLLECTION_DEFAULT,
                                   label(account).c_str(), value.get(), nullptr, &error))
        fail(error);
}

void SecretServiceStore::remove(Account account) {
    const ServiceHandle service = openService();
    const AttributesHandle query = attributes(m_service, account);
    GError* error = nullptr;
    // False without an error: there was nothing to delete, which is success.
    if (!secret_service_clear_sync(service.get(), &schema(), query.get(), nullptr, &error) && error)
        fail(error);
}

} // namespace vantorel
