/*
 * Keeps secrets in the desktop keyring through libsecret's blocking calls. Reading, writing and
 * removing follow one path: tie the stop token to a cancellable, open a service connection, build
 * the attributes, make the call, and turn a GError into an exception. The C objects sit in
 * unique_ptr handles, so an exception at a later step releases what was already acquired.
 */
#include <VantorelModel/Secrets/SecretServiceStore.h>
#include <VantorelModel/Secrets/SecretStoreFailure.h>

#include <cstring>
#include <libsecret/secret.h>
#include <memory>
#include <stop_token>

namespace vantorel {
namespace {

// Built on first use. Initialization of a function-local static is thread-safe, so concurrent
// first calls share one schema.
const SecretSchema& schema() {
    static const SecretSchema value = [] {
        SecretSchema schema{};
        schema.name = "org.vantorel.Vantorel.Secret";
        // With this flag libsecret also matches the schema name, so items stored under one name
        // are not found after the name changes.
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The null name ends the attribute list for libsecret.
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

// Takes ownership of the error and frees it as the exception leaves, after the message was copied
// into it. A null error gives status -1 and the "unknown error" text.
[[noreturn]] void fail(GError* error) {
    const ErrorHandle owned(error);
    throw SecretStoreFailure(error ? error->code : -1,
                             error && error->message ? error->message : "");
}

// The library's cancellable for one call, cancelled when the caller's stop
// is requested (at once when it already was).
class Cancellation {
public:
    explicit Cancellation(std::stop_token stop)
        : m_cancellable(g_cancellable_new())
        , m_callback(std::move(stop), Cancel{m_cancellable.get()}) {}

    GCancellable* get() const { return m_cancellable.get(); }

private:
    struct Cancel {
        GCancellable* cancellable;
        // Thread-safe: the stop may come from any thread.
        void operator()() const { g_cancellable_cancel(cancellable); }
    };

    // Declared before the callback, which holds its raw pointer. Members are destroyed in reverse
    // order, and the callback's destructor waits for a cancel running on another thread, so the
    // object outlives that use.
    std::unique_ptr<GCancellable, ObjectUnref> m_cancellable;
    std::stop_callback<Cancel> m_callback;
};

// A connection of its own for each call: a keyring daemon that restarted
// meanwhile is found again, and nothing is cached.
ServiceHandle openService(const Cancellation& cancellation) {
    // GLib expects an error pointer to be null before the call that may set it.
    GError* error = nullptr;
    SecretService* service = secret_service_open_sync(
        SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, cancellation.get(), &error);
    if (!service)
        fail(error);
    return ServiceHandle(service);
}

// The same pair of attributes identifies the item for reading, writing and removing; changing
// either one loses sight of items already stored.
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
    // Reached only for a value outside the enumeration's named accounts.
    return "Vantorel";
}

std::optional<Bytes> SecretServiceStore::readItem(Account account, std::stop_token stop) {
    // Declared first, so it is destroyed last and the stop request stays connected throughout the
    // calls below.
    const Cancellation cancellation(std::move(stop));
    const ServiceHandle service = openService(cancellation);
    const AttributesHandle query = attributes(m_service, account);
    GError* error = nullptr;
    const ValueHandle value(secret_service_lookup_sync(service.get(), &schema(), query.get(),
                                                       cancellation.get(), &error));
    // A null value means either a failure or no such item; only the error tells them apart, so it
    // is checked first.
    if (error)
        fail(error);
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // Copies the bytes by length before the handle releases the value. A null pointer becomes
    // empty data, not an absent item.
    return Bytes(bytes ? bytes : "", bytes ? length : 0);
}

void SecretServiceStore::writeItem(const Bytes& data, Account account, std::stop_token stop) {
    const Cancellation cancellation(std::move(stop));
    const ServiceHandle service = openService(cancellation);
    const AttributesHandle query = attributes(m_service, account);
    // The explicit size keeps embedded zero bytes, where a negative length would make libsecret
    // stop at the first one.
    const ValueHandle value(
        secret_value_new(data.data(), static_cast<gssize>(data.size()), "text/plain"));
    GError* error = nullptr;
    // The default collection; an item with the same attributes is replaced.
    if (!secret_service_store_sync(service.get(), &schema(), query.get(), SECRET_COLLECTION_DEFAULT,
                                   label(account).c_str(), value.get(), cancellation.get(), &error))
        fail(error);
}

void SecretServiceStore::removeItem(Account account, std::stop_token stop) {
    const Cancellation cancellation(std::move(stop));
    const ServiceHandle service = openService(cancellation);
    const AttributesHandle query = attributes(m_service, account);
    GError* error = nullptr;
    // False without an error: there was nothing to delete, which is success.
    if (!secret_service_clear_sync(service.get(), &schema(), query.get(), cancellation.get(),
                                   &error) &&
        error)
        fail(error);
}

} // namespace vantorel
