/*
 * Decodes a gettext catalogue held in memory into a map from original text to translation. Reader
 * settles the byte order from the first word, and its later reads depend on that and are
 * bounds-checked. readMoCatalogue then walks two parallel tables in step, where entry i of one is
 * the original and entry i of the other its translation. The results are copied into strings, so
 * the map does not depend on the input bytes afterwards.
 */
#include "tools/countrynames/mo_catalogue.h"

#include <cstdint>
#include <stdexcept>

namespace countrynames {

namespace {

constexpr std::uint32_t kMagic = 0x950412deU;
constexpr std::uint32_t kSwappedMagic = 0xde120495U;

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {
        const std::uint32_t magic = word(0, false);
        if (magic == kMagic)
            m_swapped = false;
        else if (magic == kSwappedMagic)
            m_swapped = true;
        else
            throw std::runtime_error("not a gettext catalogue (magic number)");
    }

    // Usable only once the constructor has set m_swapped; the constructor itself passes false
    // explicitly.
    std::uint32_t word(std::size_t offset) const { return word(offset, m_swapped); }

    // The text of table entry `index` of the table at `table`.
    std::string_view text(std::uint32_t table, std::uint32_t index) const {
        // An entry is eight bytes, length then offset: with the table at 28, entry 2 starts at 44
        // and its offset is at 48.
        const std::size_t entry = std::size_t(table) + std::size_t(index) * 8;
        const std::uint32_t length = word(entry);
        const std::uint32_t offset = word(entry + 4);
        if (std::size_t(offset) + length > m_bytes.size())
            throw std::runtime_error("a text lies outside the catalogue");
        return m_bytes.substr(offset, length);
    }

private:
    std::uint32_t word(std::size_t offset, bool swapped) const {
        if (offset + 4 > m_bytes.size()) throw std::runtime_error("the catalogue is cut short");
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // The most significant byte is taken first: DE 12 04 95 read unswapped gives
            // 0x950412de on a host of either byte order.
            const auto byte = static_cast<std::uint8_t>(m_bytes[offset + std::size_t(swapped ? i : 3 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    std::string_view m_bytes;
    bool m_swapped = false;
};

}  // namespace

std::map<std::string, std::string> readMoCatalogue(std::string_view bytes) {
    const Reader reader(bytes);
    const std::uint32_t count = reader.word(8);
    const std::uint32_t originals = reader.word(12);
    const std::uint32_t translations = reader.word(16);
    std::map<std::string, std::string> out;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view original = reader.text(originals, i);
        std::string_view translation = reader.text(translations, i);
        // Plural forms follow the first after a NUL; a context precedes the
        // text after an EOT.
        translation = translation.substr(0, translation.find('\0'));
        if (original.empty() || original.find('\x04') != std::string_view::npos || translation.empty()) continue;
        // A plural original such as "file", NUL, "files" is stored under "file"; for a repeated
        // key emplace keeps the first translation.
        out.emplace(std::string(original.substr(0, original.find('\0'))), std::string(translation));
    }
    return out;
}

}  // namespace countrynames
