#pragma once

namespace vantorel {

// How a resource check wants the body of its answer.
enum class ResourceBodyPolicy {
    // Stop as soon as the head has arrived; no body byte is kept or counted.
    headersOnly,
    // Transfer the body only for a 2xx identity-encoded answer, and count its
    // bytes (up to maxBodyBytes) without keeping them.
    countIdentity,
};

} // namespace vantorel
