// The Windows Credential Manager side of the secure store (Win32 only; the
// file is empty elsewhere and compiled with MinGW in the host's checks).
#ifdef _WIN32

#include "core/services/storage/credential_chunks.h"

#include <windows.h>
#include <wincred.h>

#include <string>
#include <vector>

namespace credentials {

namespace {

// Builds the message from the operation and the numeric error; for example, "read" with 5 gives
// "Credential Manager read failed with error 5".
[[noreturn]] void fail(const char* operation, DWORD error) {
    throw CredentialError(std::string("Credential Manager ") + operation + " failed with error " + std::to_string(error));
}

}  // namespace

std::optional<std::string> WindowsCredentialBackend::read(const std::wstring& target) {
    PCREDENTIALW credential = nullptr;
    if (!::CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        // The error code is fetched straight after the failed call, because a later API call may
        // overwrite it.
        const DWORD error = ::GetLastError();
        if (error == ERROR_NOT_FOUND) return std::nullopt;
        fail("read", error);
    }
    // The blob is counted bytes without a terminator, so its size is passed along. The copy must
    // be made before CredFree releases the buffer.
    std::string blob(reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
    ::CredFree(credential);
    return blob;
}

void WindowsCredentialBackend::write(const std::wstring& target, const std::string& blob) {
    // Checked before the size is narrowed to DWORD; an oversized part throws and leaves the stored
    // entry as it was.
    if (blob.size() > kMaxBlobBytes) throw CredentialError("A credential part is larger than the store allows");
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    // The structure wants non-const pointers, but CredWriteW only reads through them. They borrow
    // from target and blob, which must live until the call returns.
    credential.TargetName = const_cast<LPWSTR>(target.c_str());
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(blob.data()));
    // Keeps the entry for this user's later logon sessions on this computer, without roaming to
    // others.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!::CredWriteW(&credential, 0)) fail("write", ::GetLastError());
}

void WindowsCredentialBackend::remove(const std::wstring& target) {
    if (!::CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        const DWORD error = ::GetLastError();
        // A missing entry counts as removed, so a repeated removal succeeds.
        if (error != ERROR_NOT_FOUND) fail("delete", error);
    }
}

std::vector<std::wstring> WindowsCredentialBackend::list(const std::wstring& prefix) {
    // The trailing asterisk turns the filter into a prefix match: "a/b" finds "a/b" itself and
    // also "a/bc".
    const std::wstring filter = prefix + L'*';
    DWORD count = 0;
    PCREDENTIALW* found = nullptr;
    if (!::CredEnumerateW(filter.c_str(), 0, &count, &found)) {
        const DWORD error = ::GetLastError();
        // No match is reported as an error by the API, and becomes an empty list here.
        if (error == ERROR_NOT_FOUND) return {};
        fail("enumeration", error);
    }
    std::vector<std::wstring> targets;
    targets.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        // Enumeration returns entries of other types too; only generic ones can be reached by read
        // and remove.
        if (found[i]->Type == CRED_TYPE_GENERIC && found[i]->TargetName != nullptr)
            targets.emplace_back(found[i]->TargetName);
    }
    ::CredFree(found);
    return targets;
}

}  // namespace credentials

#endif  // _WIN32
