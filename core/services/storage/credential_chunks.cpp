/*
 * Stores values of varying length in a credential backend whose entries hold at most
 * kMaxBlobBytes. A head entry records generation, part count, length and checksum; a short value
 * follows in the head itself, a longer one lies in numbered parts. A write stores the parts under
 * a new generation and the head last, so the head names the earlier value until the new one is
 * complete. A read follows the head and checks what it gathered. Entries of an earlier layout are
 * still read, and are replaced at the next write.
 */
#include "core/services/storage/credential_chunks.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace credentials {

namespace {

// Must not begin with a digit: readHead recognises the earlier layout by a digit in first place.
constexpr std::string_view kHeadTag = "NV2 ";
// Far more than any value the product keeps (about 10 MB).
constexpr std::size_t kMaxParts = 4096;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// A decimal number of 1 to 10 digits, at most `maximum`.
std::optional<std::uint64_t> parseDecimal(std::string_view text, std::uint64_t maximum) {
    // Ten digits stay far below the 64-bit limit, so the sum cannot overflow. The maximum is
    // applied afterwards: 4294967296 has ten digits but is refused as a 32-bit generation.
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c); })) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    for (const char c : text) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    if (number > maximum) return std::nullopt;
    return number;
}

// Accepts just the form that hex64 writes: 16 digits, lower case, leading zeros included.
std::optional<std::uint64_t> parseHex64(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : text) {
        std::uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint64_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint64_t>(c - 'a') + 10;
        } else {
            return std::nullopt;
        }
        number = (number << 4) | digit;
    }
    return number;
}

std::string hex64(std::uint64_t number) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, four bits at a time, so unused places keep their zero: 0x1f becomes
    // "000000000000001f".
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[number & 0xF];
        number >>= 4;
    }
    return text;
}

// A part count of 0 means that the value follows the newline. For generation 3 and the value "abc"
// the line is "NV2 3 0 3 ", the checksum and a newline. The first newline ends the head, so the
// value may contain newlines itself.
std::string headLine(std::uint32_t generation, std::size_t parts, std::size_t length, std::uint64_t checksum) {
    return std::string(kHeadTag) + std::to_string(generation) + ' ' + std::to_string(parts) + ' ' +
           std::to_string(length) + ' ' + hex64(checksum) + '\n';
}

// What follows "<service>/<key>/" in the name of a part: "<generation>/<part>"
// of this layout, or "<part>" of the earlier one (no generation).
struct PartName {
    std::optional<std::uint64_t> generation;
    std::uint64_t part = 0;
};

std::optional<std::uint64_t> parseWideDecimal(std::wstring_view text) {
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), [](wchar_t c) { return isDigit(c); })) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    for (const wchar_t c : text) number = number * 10 + static_cast<std::uint64_t>(c - L'0');
    return number;
}

// "7/2" is part 2 of generation 7, "2" is a part of the earlier layout, and "7/2/1" is no part
// name. The head of a key "a/5" would pass for a part of key "a", so keys must not extend one
// another in this way.
std::optional<PartName> parsePartName(std::wstring_view suffix) {
    const std::size_t slash = suffix.find(L'/');
    if (slash == std::wstring_view::npos) {
        const auto part = parseWideDecimal(suffix);
        if (!part) return std::nullopt;
        return PartName{std::nullopt, *part};
    }
    const auto generation = parseWideDecimal(suffix.substr(0, slash));
    const auto part = parseWideDecimal(suffix.substr(slash + 1));
    if (!generation || !part) return std::nullopt;
    return PartName{generation, *part};
}

// The checksum of a value in the head: 64-bit FNV-1a.
std::uint64_t valueChecksum(std::string_view value) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : value) {
        // Without the cast, a byte from 0x80 up could be sign-extended and change the upper bits
        // of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

struct ChunkedCredentials::Head {
    // The whole entry, and whether it is of the earlier layout.
    std::string blob;
    bool earlierLayout = false;
    std::uint32_t generation = 0;
    std::size_t parts = 0;
    std::size_t length = 0;
    std::uint64_t checksum = 0;
    // Where the value starts in `blob` when it is kept in the head.
    std::size_t inlineOffset = 0;
};

// The backend is held by reference and must outlive this object.
ChunkedCredentials::ChunkedCredentials(CredentialBackend& backend, std::wstring service)
    : m_backend(backend), m_service(std::move(service)) {}

std::wstring ChunkedCredentials::headName(std::wstring_view key) const {
    return m_service + L'/' + std::wstring(key);
}

std::wstring ChunkedCredentials::partName(std::wstring_view key, std::uint32_t generation, std::size_t part) const {
    return headName(key) + L'/' + std::to_wstring(generation) + L'/' + std::to_wstring(part);
}

// Gives none when there is no entry and raises when the entry cannot be understood. For the
// earlier layout only the blob and the flag are filled in.
auto ChunkedCredentials::readHead(std::wstring_view key) -> std::optional<Head> {
    std::optional<std::string> blob = m_backend.read(headName(key));
    if (!blob) return std::nullopt;
    Head head;
    head.blob = std::move(*blob);
    if (!head.blob.empty() && isDigit(head.blob.front())) {
        head.earlierLayout = true;
        return head;
    }
    const std::size_t newline = head.blob.find('\n');
    // The views below point into head.blob, so it must not be moved or changed until the fields
    // are parsed.
    const std::string_view blobView(head.blob);
    if (!blobView.starts_with(kHeadTag) || newline == std::string::npos) {
        throw CredentialError("The stored credential has no readable head");
    }
    std::string_view fields = blobView.substr(kHeadTag.size(), newline - kHeadTag.size());
    std::string_view field[4];
    // The first three fields must each end at a space; the fourth runs to the next space or the
    // end of the line.
    for (int i = 0; i < 4; ++i) {
        const std::size_t space = fields.find(' ');
        field[i] = fields.substr(0, space);
        fields = space == std::string_view::npos ? std::string_view{} : fields.substr(space + 1);
        if (i < 3 && space == std::string_view::npos)
            throw CredentialError("The stored credential has no readable head");
    }
    const auto generation = parseDecimal(field[0], std::numeric_limits<std::uint32_t>::max());
    const auto parts = parseDecimal(field[1], kMaxParts);
    const auto length = parseDecimal(field[2], kMaxParts * kMaxBlobBytes);
    const auto checksum = parseHex64(field[3]);
    // Generation 0 is refused because write uses it to mean that there is no earlier generation.
    if (!generation || *generation == 0 || !parts || !length || !checksum) {
        throw CredentialError("The stored credential has no readable head");
    }
    head.generation = static_cast<std::uint32_t>(*generation);
    head.parts = static_cast<std::size_t>(*parts);
    head.length = static_cast<std::size_t>(*length);
    head.checksum = *checksum;
    head.inlineOffset = newline + 1;
    return head;
}

std::string ChunkedCredentials::readEarlierLayout(std::wstring_view key, const std::string& head) {
    const std::size_t newline = head.find('\n');
    // One to four digits are required before the newline, so stoul below can neither fail nor
    // overflow.
    if (newline == std::string::npos || newline == 0 || newline > 4 ||
        !std::all_of(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(newline),
                     [](char c) { return isDigit(c); })) {
        throw CredentialError("The stored credential has no part count");
    }
    const std::size_t parts = std::stoul(head.substr(0, newline));
    if (parts == 0) throw CredentialError("The stored credential has no parts");
    std::string value = head.substr(newline + 1);
    // Part 1 is the rest of the head entry, so the separate entries start at 2: "3\nabc" means
    // "abc" followed by entries 2 and 3.
    for (std::size_t part = 2; part <= parts; ++part) {
        const std::optional<std::string> blob = m_backend.read(headName(key) + L'/' + std::to_wstring(part));
        if (!blob) throw CredentialError("A part of the stored credential is missing");
        value += *blob;
    }
    return value;
}

// In the present layout a missing part or a failed check gives none, as if nothing were stored. An
// unreadable head, or a missing part of the earlier layout, raises CredentialError.
std::optional<std::string> ChunkedCredentials::read(std::wstring_view key) {
    const std::optional<Head> head = readHead(key);
    if (!head) return std::nullopt;
    if (head->earlierLayout) return readEarlierLayout(key, head->blob);
    std::string value;
    if (head->parts == 0) {
        value = head->blob.substr(head->inlineOffset);
    } else {
        value.reserve(head->length);
        for (std::size_t part = 1; part <= head->parts; ++part) {
            const std::optional<std::string> blob = m_backend.read(partName(key, head->generation, part));
            if (!blob) return std::nullopt;
            value += *blob;
        }
    }
    // Catches parts that do not belong together or were cut short.
    if (value.size() != head->length || valueChecksum(value) != head->checksum) return std::nullopt;
    return value;
}

void ChunkedCredentials::write(std::wstring_view key, std::string_view value) {
    // Stays 0 when the head is absent, unreadable or of the earlier layout, so the new value gets
    // generation 1.
    std::uint32_t previous = 0;
    try {
        const std::optional<Head> head = readHead(key);
        if (head && !head->earlierLayout) previous = head->generation;
    } catch (const CredentialError&) {
        // An unreadable head is replaced.
    }
    // The number wraps to 1, since readHead refuses 0. A generation unlike the previous one keeps
    // the new parts from overwriting those the current head names.
    const std::uint32_t generation = previous == std::numeric_limits<std::uint32_t>::max() ? 1 : previous + 1;
    const std::uint64_t checksum = valueChecksum(value);

    std::string head = headLine(generation, 0, value.size(), checksum);
    std::size_t parts = 0;
    // The head line counts towards the limit, so a value slightly under it may still need one
    // part. An empty value stays in the head.
    if (head.size() + value.size() <= kMaxBlobBytes) {
        head.append(value);
    } else {
        // Rounds up: if the limit were 100 bytes, 250 bytes would give (250 + 99) / 100 = 3 parts
        // of 100, 100 and 50.
        parts = (value.size() + kMaxBlobBytes - 1) / kMaxBlobBytes;
        if (parts > kMaxParts) throw CredentialError("The value is too long for the credential store");
        head = headLine(generation, parts, value.size(), checksum);
    }
    std::size_t written = 0;
    try {
        for (std::size_t part = 1; part <= parts; ++part) {
            m_backend.write(partName(key, generation, part),
                            std::string(value.substr((part - 1) * kMaxBlobBytes, kMaxBlobBytes)));
            // Counted after the part is stored, so the clean-up below covers exactly the parts
            // that were written.
            written = part;
        }
        // This single write switches readers to the new value, so it must come after the parts.
        m_backend.write(headName(key), head);
    } catch (const CredentialError&) {
        // The head still names the earlier value; take back what was written.
        try {
            for (std::size_t part = 1; part <= written; ++part) m_backend.remove(partName(key, generation, part));
        } catch (const CredentialError&) {
            // Left for the next write or removal.
        }
        // The inner handler has ended by now, so this raises the original write error again, not
        // one from the clean-up.
        throw;
    }

    // The new value is in place; the parts of earlier values go now, or
    // with the next write or removal when the store refuses.
    try {
        // For a value kept in the head, `parts` is 0 and no part is spared, those of the earlier
        // layout included.
        removeParts(key, std::make_pair(generation, parts));
    } catch (const CredentialError&) {
    }
}

void ChunkedCredentials::remove(std::wstring_view key) {
    // The head goes first: if removing the parts then fails, read already finds nothing, and the
    // caller still gets the error.
    m_backend.remove(headName(key));
    removeParts(key, std::nullopt);
}

void ChunkedCredentials::removeParts(std::wstring_view key, std::optional<std::pair<std::uint32_t, std::size_t>> keep) {
    const std::wstring prefix = headName(key) + L'/';
    for (const std::wstring& target : m_backend.list(prefix)) {
        // The prefix is compared again before anything is deleted, so the result does not hang on
        // how the backend matches names.
        if (target.size() <= prefix.size() || target.compare(0, prefix.size(), prefix) != 0) continue;
        const std::optional<PartName> name = parsePartName(std::wstring_view(target).substr(prefix.size()));
        if (!name) continue;
        // With generation 7 and 2 parts to keep, "7/1" and "7/2" stay while "7/3", "6/1" and the
        // earlier layout's "2" go. Without `keep`, every recognised part goes.
        if (keep && name->generation == keep->first && name->part >= 1 && name->part <= keep->second) continue;
        m_backend.remove(target);
    }
}

}  // namespace credentials
