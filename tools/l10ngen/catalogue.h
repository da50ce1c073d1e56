// The catalogue model of the generator and its checks.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace l10ngen {

// A catalogue that breaks the format; the message names the file and the place.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Accessor { getter, method, none };
enum class ParamType { integer, text };

struct Param {
    std::string name;
    ParamType type = ParamType::text;
};

struct Piece {
    enum class Kind { literal, argument, plural };
    Kind kind = Kind::literal;
    std::string text;                          // literal
    std::string param;                         // argument, plural
    std::map<std::string, std::string> forms;  // plural: CLDR category -> word
};

struct Entry {
    std::string key;
    Accessor accessor = Accessor::none;  // English only; others take English's
    bool isTemplate = false;
    std::string text;           // fixed text
    std::vector<Param> params;  // English only
    std::vector<Piece> pieces;  // template
};

struct Catalogue {
    std::string path;
    std::string locale;
    std::vector<Entry> entries;  // in the order of the file

    const Entry* find(const std::string& key) const;
};

// The CLDR categories a plural piece may carry, in their usual order.
extern const std::vector<std::string> kPluralCategories;

// Reads and checks one catalogue source. English ("en") carries every key with
// its accessor kind and parameters; any other language carries exactly the
// accessor keys, each a fixed text or a template of English's shape.
Catalogue readEnglish(const std::string& path);
Catalogue readTranslation(const std::string& path, const Catalogue& english);

}  // namespace l10ngen
