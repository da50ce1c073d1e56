// A Windows program for the Wine tests of the Credential Manager store
// (tests/core/services/storage/tst_credentials_wine.cpp), built with MinGW
// from the store's own files by tests/host/mingw_compile.sh. No Qt.
//
// Each argument is one step, "name:argument:...", run in order; each step
// writes one line to standard output:
//   write:<key>:<size>:<seed>     the store writes patternValue(size, seed)
//   read:<key>                    "value <hex>", "absent" or "error <text>"
//   remove:<key>
//   write-stop:<key>:<size>:<seed>:<n>
//                                 writes as above, but stops for good before
//                                 the store's change (write or removal)
//                                 number n + 1 ("stopped"), for the test to
//                                 kill the process there
//   list:<filter>                 the targets CredEnumerateW finds, sorted,
//                                 joined by "|"; "none" when there are none
//   put:<target>:<hex>            one credential written as it is, past the
//                                 store's layout: "ok" or "error <text>"
//   get:<target>                  one credential read as it is: "blob <hex>" or "absent"
//   delete:<target>               a credential deleted directly
//   clear                         every credential of the prefix deleted
// The store is the product's: service "Norvane VPN", generic credentials.
#include <windows.h>

#include <shellapi.h>
#include <wincred.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/services/storage/credential_chunks.h"
#include "tests/host/wine/probe_support.h"

namespace {

// The value the test expects for (size, seed): printable bytes that differ
// from part to part and from seed to seed (tst_credentials_wine.cpp makes
// the same).
std::string patternValue(std::size_t size, unsigned seed) {
    std::string value(size, '\0');
    for (std::size_t i = 0; i < size; ++i) value[i] = static_cast<char>('!' + (i * 31 + seed * 17 + i / 997) % 90);
    return value;
}

std::vector<std::wstring> split(const std::wstring& step) {
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = step.find(L':', start);
        fields.push_back(step.substr(start, colon - start));
        if (colon == std::wstring::npos) break;
        start = colon + 1;
    }
    return fields;
}

std::string bytesFromHex(const std::wstring& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 2 <= hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(probe::hexDigit(hex[i]) * 16 + probe::hexDigit(hex[i + 1])));
    }
    return bytes;
}

// The Credential Manager, stopping for good before a given change.
class StoppingBackend final : public credentials::CredentialBackend {
public:
    explicit StoppingBackend(std::size_t changesBeforeStop) : m_changesLeft(changesBeforeStop) {}
    std::optional<std::string> read(const std::wstring& target) override { return m_store.read(target); }
    void write(const std::wstring& target, const std::string& blob) override {
        beforeChange();
        m_store.write(target, blob);
    }
    void remove(const std::wstring& target) override {
        beforeChange();
        m_store.remove(target);
    }
    std::vector<std::wstring> list(const std::wstring& prefix) override { return m_store.list(prefix); }

private:
    void beforeChange() {
        if (m_changesLeft == 0) {
            probe::say("stopped");
            ::Sleep(INFINITE);
        }
        --m_changesLeft;
    }

    credentials::WindowsCredentialBackend m_store;
    std::size_t m_changesLeft;
};

void step(const std::wstring& text) {
    const std::vector<std::wstring> field = split(text);
    const auto at = [&](std::size_t i) -> std::wstring { return i < field.size() ? field[i] : std::wstring{}; };
    const std::wstring& name = field[0];
    credentials::WindowsCredentialBackend windowsStore;
    credentials::ChunkedCredentials store(windowsStore, L"Norvane VPN");
    try {
        if (name == L"write") {
            store.write(at(1), patternValue(std::wcstoul(at(2).c_str(), nullptr, 10),
                                            static_cast<unsigned>(std::wcstoul(at(3).c_str(), nullptr, 10))));
            probe::say("ok");
        } else if (name == L"write-stop") {
            StoppingBackend stopping(std::wcstoul(at(4).c_str(), nullptr, 10));
            credentials::ChunkedCredentials stoppingStore(stopping, L"Norvane VPN");
            stoppingStore.write(at(1), patternValue(std::wcstoul(at(2).c_str(), nullptr, 10),
                                                    static_cast<unsigned>(std::wcstoul(at(3).c_str(), nullptr, 10))));
            probe::say("ok");
        } else if (name == L"read") {
            const std::optional<std::string> value = store.read(at(1));
            probe::say(value ? "value " + probe::hexOf(*value) : std::string("absent"));
        } else if (name == L"remove") {
            store.remove(at(1));
            probe::say("ok");
        } else if (name == L"list") {
            DWORD count = 0;
            PCREDENTIALW* found = nullptr;
            std::vector<std::string> targets;
            if (::CredEnumerateW(at(1).c_str(), 0, &count, &found)) {
                for (DWORD i = 0; i < count; ++i) targets.push_back(probe::utf8Of(found[i]->TargetName));
                ::CredFree(found);
            } else if (::GetLastError() != ERROR_NOT_FOUND) {
                probe::say("error enumeration " + std::to_string(::GetLastError()));
                return;
            }
            std::sort(targets.begin(), targets.end());
            std::string line;
            for (const std::string& target : targets) line += (line.empty() ? "" : "|") + target;
            probe::say(targets.empty() ? std::string("none") : line);
        } else if (name == L"put") {
            windowsStore.write(at(1), bytesFromHex(at(2)));
            probe::say("ok");
        } else if (name == L"get") {
            const std::optional<std::string> blob = windowsStore.read(at(1));
            probe::say(blob ? "blob " + probe::hexOf(*blob) : std::string("absent"));
        } else if (name == L"delete") {
            probe::say(::CredDeleteW(at(1).c_str(), CRED_TYPE_GENERIC, 0) ? "ok" : "absent");
        } else if (name == L"clear") {
            DWORD count = 0;
            PCREDENTIALW* found = nullptr;
            std::size_t deleted = 0;
            if (::CredEnumerateW(nullptr, 0, &count, &found)) {
                for (DWORD i = 0; i < count; ++i)
                    deleted += ::CredDeleteW(found[i]->TargetName, found[i]->Type, 0) ? 1 : 0;
                ::CredFree(found);
            }
            probe::say("cleared " + std::to_string(deleted));
        } else {
            probe::say("unknown step");
        }
    } catch (const credentials::CredentialError& error) {
        probe::say(std::string("error ") + error.what());
    }
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr) return 2;
    for (int i = 1; i < count; ++i) step(arguments[i]);
    return 0;
}
