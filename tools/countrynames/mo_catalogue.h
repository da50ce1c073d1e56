// A GNU gettext message catalogue (.mo file) read into memory.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace countrynames {

// The translations of a catalogue: each original text (msgid) with its
// translation (the first msgstr). The header (empty msgid), entries with a
// context and entries without a translation are left out. Both byte orders
// are read. Throws std::runtime_error when the bytes are not a catalogue
// (wrong magic number, a table or a text outside the file).
std::map<std::string, std::string> readMoCatalogue(std::string_view bytes);

}  // namespace countrynames
