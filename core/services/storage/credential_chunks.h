// Values of any length in a credential store that holds at most
// kMaxBlobBytes per entry (the Windows Credential Manager holds 2,560 bytes).
// No Qt here: the Windows side of the store is compiled with MinGW as well.
//
// A value is kept under target names of the product's own, each starting
// with "<service>/<key>":
// - the head, "<service>/<key>": the line
//   "NV2 <generation> <parts> <length> <checksum>\n" (decimal numbers, the
//   checksum as 16 hexadecimal digits), followed by the value itself when
//   it fits there (parts 0);
// - otherwise the value in parts of kMaxBlobBytes (the last one shorter),
//   "<service>/<key>/<generation>/1", "/2", and so on.
// A write puts the parts under a generation that the head does not name,
// then replaces the head (one store write), then removes every part that
// the head does not name. A reader therefore finds the earlier value or
// the new one whole, however a write ends; a failure before the head leaves
// the earlier value, and parts left behind by a write that did not finish
// go with the next write or removal.
//
// The earlier layout is still read, and replaced by the next write: the
// head "<service>/<key>" started with the number of parts and a line break,
// then the value's first bytes; the rest followed in "<service>/<key>/2",
// "/3", and so on. A build that reads only that layout finds no part count
// in the new head and reports an error rather than a spliced value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace credentials {

inline constexpr std::size_t kMaxBlobBytes = 2560;

// A failure of the credential store other than a missing entry, or a head
// that cannot be read.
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
    // The names of every target that starts with `prefix`.
    virtual std::vector<std::wstring> list(const std::wstring& prefix) = 0;
};

class ChunkedCredentials {
public:
    ChunkedCredentials(CredentialBackend& backend, std::wstring service);

    // The value; none when nothing is stored, or when the parts found are
    // not those the head names (missing, of another length or checksum).
    // Raises CredentialError when the store fails or the head cannot be read,
    // and for a value of the earlier layout whose parts are missing.
    std::optional<std::string> read(std::wstring_view key);
    // Replaces the value as a whole (see above). Raises CredentialError when
    // a write fails before the head was replaced; the earlier value then
    // stays. Parts that cannot be removed afterwards are left for the next
    // write or removal.
    void write(std::wstring_view key, std::string_view value);
    // Removes the head first, so that the value is gone at once, then every
    // part of the key.
    void remove(std::wstring_view key);

    // "<service>/<key>".
    std::wstring headName(std::wstring_view key) const;
    // "<service>/<key>/<generation>/<part>", parts counted from 1.
    std::wstring partName(std::wstring_view key, std::uint32_t generation, std::size_t part) const;

private:
    struct Head;
    std::optional<Head> readHead(std::wstring_view key);
    std::string readEarlierLayout(std::wstring_view key, const std::string& head);
    // Removes the parts of the key that `keep` (a generation and its part
    // count) does not name; every part when `keep` is none.
    void removeParts(std::wstring_view key, std::optional<std::pair<std::uint32_t, std::size_t>> keep);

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
    std::vector<std::wstring> list(const std::wstring& prefix) override;
};
#endif

}  // namespace credentials
