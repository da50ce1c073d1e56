#include "core/services/storage/credential_chunks.h"

#include <algorithm>

namespace credentials {

namespace {

// The header of the first part: the number of parts and a line break.
std::string header(std::size_t parts) { return std::to_string(parts) + '\n'; }

}  // namespace

ChunkedCredentials::ChunkedCredentials(CredentialBackend& backend, std::wstring service)
    : m_backend(backend), m_service(std::move(service)) {}

std::wstring ChunkedCredentials::targetName(std::wstring_view key, std::size_t part) const {
    std::wstring name = m_service + L'/' + std::wstring(key);
    if (part > 1) name += L'/' + std::to_wstring(part);
    return name;
}

std::size_t ChunkedCredentials::storedParts(std::wstring_view key, std::string* firstBlob) {
    const std::optional<std::string> first = m_backend.read(targetName(key, 1));
    if (!first) return 0;
    const std::size_t newline = first->find('\n');
    if (newline == std::string::npos || newline == 0 || newline > 4 ||
        !std::all_of(first->begin(), first->begin() + static_cast<std::ptrdiff_t>(newline),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        throw CredentialError("The stored credential has no part count");
    }
    const std::size_t parts = std::stoul(first->substr(0, newline));
    if (parts == 0) throw CredentialError("The stored credential has no parts");
    if (firstBlob) *firstBlob = first->substr(newline + 1);
    return parts;
}

std::optional<std::string> ChunkedCredentials::read(std::wstring_view key) {
    std::string value;
    const std::size_t parts = storedParts(key, &value);
    if (parts == 0) return std::nullopt;
    for (std::size_t part = 2; part <= parts; ++part) {
        const std::optional<std::string> blob = m_backend.read(targetName(key, part));
        if (!blob) throw CredentialError("A part of the stored credential is missing");
        value += *blob;
    }
    return value;
}

void ChunkedCredentials::write(std::wstring_view key, std::string_view value) {
    std::size_t previous = 0;
    try {
        previous = storedParts(key, nullptr);
    } catch (const CredentialError&) {
        // An unreadable earlier entry is replaced; its extra parts stay.
    }
    // The first part's room shrinks by its header, whose length depends on
    // the count: settle the count first.
    std::size_t parts = 1;
    while (header(parts).size() + value.size() > parts * kMaxBlobBytes) ++parts;
    const std::size_t firstRoom = kMaxBlobBytes - header(parts).size();

    for (std::size_t part = parts; part >= 2; --part) {
        const std::size_t offset = firstRoom + (part - 2) * kMaxBlobBytes;
        m_backend.write(targetName(key, part), std::string(value.substr(offset, kMaxBlobBytes)));
    }
    m_backend.write(targetName(key, 1), header(parts) + std::string(value.substr(0, firstRoom)));
    for (std::size_t part = parts + 1; part <= previous; ++part) m_backend.remove(targetName(key, part));
}

void ChunkedCredentials::remove(std::wstring_view key) {
    std::size_t parts = 0;
    try {
        parts = storedParts(key, nullptr);
    } catch (const CredentialError&) {
        parts = 1;
    }
    // The first part last: while it is there, the others can be found.
    for (std::size_t part = parts; part >= 2; --part) m_backend.remove(targetName(key, part));
    m_backend.remove(targetName(key, 1));
}

}  // namespace credentials
