// Values of any length in a credential store that holds at most
// kMaxBlobBytes per entry (the Windows Credential Manager holds 2,560 bytes).
// A value is stored under target names owned by the product, "<service>/<key>"
// and, for a long value, "<service>/<key>/2", "/3" and so on; the first entry
// starts with the number of parts and a line break. No Qt here: the Windows
// side of the store is compiled with MinGW as well.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace credentials {

inline constexpr std::size_t kMaxBlobBytes = 2560;

// A failure of the credential store other than a missing entry, or an entry
// whose parts do not fit together.
class CredentialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One blob per target name.
class CredentialBackend {
public:
    virtual ~CredentialBackend() = default;
    // None when nothing is stored under the target.
    virtual std::optional<std::string> read(const std::wstring& target) = 0;
    virtual void write(const std::wstring& target, const std::string& blob) = 0;
    // Removing a missing target succeeds.
    virtual void remove(const std::wstring& target) = 0;
};

class ChunkedCredentials {
public:
    ChunkedCredentials(CredentialBackend& backend, std::wstring service);

    std::optional<std::string> read(std::wstring_view key);
    // Writes the parts from the last to the first, then removes the parts
    // that a longer earlier value left behind.
    void write(std::wstring_view key, std::string_view value);
    void remove(std::wstring_view key);

    // "<service>/<key>" for part 1, "<service>/<key>/<part>" after it.
    std::wstring targetName(std::wstring_view key, std::size_t part) const;

private:
    // The number of parts of the stored value; 0 when there is none.
    std::size_t storedParts(std::wstring_view key, std::string* firstBlob);

    CredentialBackend& m_backend;
    std::wstring m_service;
};

#ifdef _WIN32
// The Windows Credential Manager (generic credentials of the current user,
// kept across log-ons).
class WindowsCredentialBackend final : public CredentialBackend {
public:
    std::optional<std::string> read(const std::wstring& target) override;
    void write(const std::wstring& target, const std::string& blob) override;
    void remove(const std::wstring& target) override;
};
#endif

}  // namespace credentials
