/*
 * Turns one JSON catalogue source into a checked Catalogue, or throws CatalogueError at a place
 * the message names. Both readers take the same path: parseFile gives the document, checkHeader
 * settles the locale, and then each message becomes an Entry. English has to be read first,
 * because readTranslation measures the key set, the kind of each entry and the use of its
 * parameters against that result. Templates of both kinds go through readPieces, and shapeOf
 * reduces them to counts that can be compared. The generator writes C++ from these entries without
 * repeating the checks, so a rule loosened here shows up in the generated code.
 */
#include "catalogue.h"

#include "core/l10n/supported_locales.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace l10ngen {

using Json = nlohmann::ordered_json;

// The order matters beyond display: composeBody in the generator writes one designated initialiser
// per category in this order, and C++ wants those in the order in which l10n::PluralForms declares
// its members.
const std::vector<std::string> kPluralCategories = {"zero", "one", "two", "few", "many", "other"};

// Linear search. The pointer leads into entries, so it holds only while that vector is unchanged;
// an unknown key gives null. At most one entry can match, since parseFile refuses a repeated key.
const Entry* Catalogue::find(const std::string& key) const {
    for (const Entry& entry : entries) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

namespace {

// Builds "path: where: what", or "path: what" when where is empty, for faults of the whole file.
// Being noreturn, it lets callers go on after a check without a return, for example using a
// looked-up pointer once null has been ruled out.
[[noreturn]] void fail(const std::string& path, const std::string& where, const std::string& what) {
    throw CatalogueError(path + ": " + (where.empty() ? std::string() : where + ": ") + what);
}

// Parses the file, refusing duplicate keys in any object (JSON parsers keep
// only the last of them silently).
Json parseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(path, "", "cannot be read");
    }
    // An empty file passes the open check and leaves the buffer empty; the parser then refuses it
    // as invalid JSON.
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A stack with one set of keys per open object, the innermost last. The same key in two
    // different objects is therefore fine: every parameter has its own "name".
    std::vector<std::set<std::string>> seen;
    std::string duplicate;
    Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start: seen.emplace_back(); break;
        case Json::parse_event_t::object_end:
            if (!seen.empty()) seen.pop_back();
            break;
        case Json::parse_event_t::key:
            // The insert fails when the innermost object already had this key. Only the first
            // duplicate is kept, and it is reported after parsing, so a syntax error anywhere in
            // the file takes precedence.
            if (!seen.empty() && !seen.back().insert(parsed.get<std::string>()).second && duplicate.empty()) {
                duplicate = parsed.get<std::string>();
            }
            break;
        default: break;
        }
        // True keeps the value in the document; the callback only watches and filters nothing.
        return true;
    };
    Json doc;
    try {
        doc = Json::parse(buffer.str(), callback);
    } catch (const Json::exception& e) {
        fail(path, "", std::string("is not valid JSON: ") + e.what());
    }
    if (!duplicate.empty()) {
        fail(path, "", "the key \"" + duplicate + "\" appears more than once in one object");
    }
    return doc;
}

// Checks everything outside the messages and returns the locale code. Callers index
// doc["messages"] on a const document, where a missing key is undefined behaviour, so they rely on
// this having run first.
std::string checkHeader(const std::string& path, const Json& doc) {
    if (!doc.is_object()) {
        fail(path, "", "the top level must be an object with \"locale\" and \"messages\"");
    }
    for (const auto& [name, value] : doc.items()) {
        if (name != "locale" && name != "messages") {
            fail(path, "", "unknown top-level field \"" + name + "\"");
        }
    }
    if (!doc.contains("locale") || !doc["locale"].is_string()) {
        fail(path, "", "\"locale\" must be a text");
    }
    if (!doc.contains("messages") || !doc["messages"].is_object()) {
        fail(path, "", "\"messages\" must be an object");
    }
    const std::string locale = doc["locale"].get<std::string>();
    if (std::find(l10n::kCatalogueCodes.begin(), l10n::kCatalogueCodes.end(), locale) == l10n::kCatalogueCodes.end()) {
        fail(path, "", "\"" + locale + "\" is not one of the supported language codes");
    }
    // The stem drops directory and extension: "catalogues/de.json" gives "de", which must equal
    // the locale field exactly, including case.
    const std::string stem = std::filesystem::path(path).stem().string();
    if (stem != locale) {
        fail(path, "", "the file of locale \"" + locale + "\" must be named " + locale + ".json");
    }
    return locale;
}

// A key becomes a member function name in the generated classes S and SQml, so it must be a valid
// identifier that clashes with no existing member. The whole key has to match: "planName2" passes,
// while "PlanName", "plan_name" and an empty key fail. Keys without an accessor are held to the
// same rule.
void checkKey(const std::string& path, const std::string& key) {
    static const std::regex identifier("[a-z][A-Za-z0-9]*");
    static const std::set<std::string> reserved = {
        // members of S and of its QML face, and C++ words a key could spell
        "current",
        "load",
        "currentLocaleName",
        "isRightToLeft",
        "byKey",
        "localeName",
        "rightToLeft",
        "layoutDirection",
        "languageChanged",
        "objectName",
        "parent",
        "children",
        "destroyed",
        "deleteLater",
        "metaObject",
        "staticMetaObject",
        "tr",
        "event",
        "connect",
        "disconnect",
        "auto",
        "bool",
        "break",
        "case",
        "catch",
        "char",
        "class",
        "const",
        "continue",
        "default",
        "delete",
        "do",
        "double",
        "else",
        "enum",
        "explicit",
        "export",
        "extern",
        "false",
        "float",
        "for",
        "friend",
        "goto",
        "if",
        "inline",
        "int",
        "long",
        "mutable",
        "namespace",
        "new",
        "operator",
        "private",
        "protected",
        "public",
        "register",
        "return",
        "short",
        "signed",
        "sizeof",
        "static",
        "struct",
        "switch",
        "template",
        "this",
        "throw",
        "true",
        "try",
        "typedef",
        "typeid",
        "typename",
        "union",
        "unsigned",
        "using",
        "virtual",
        "void",
        "volatile",
        "while",
        "signals",
        "slots",
        "emit",
        "and",
        "or",
        "not",
        "xor",
    };
    if (!std::regex_match(key, identifier)) {
        fail(path, key, "a message key is lower camel case (letters and digits)");
    }
    if (reserved.contains(key)) {
        fail(path, key, "this name is reserved and cannot be a message key");
    }
}

// Accepts an empty text; callers that need content test for it themselves.
std::string requireText(const std::string& path, const std::string& where, const Json& value, const char* what) {
    if (!value.is_string()) {
        fail(path, where, std::string(what) + " must be a text");
    }
    return value.get<std::string>();
}

// Returns null for an unknown name. The pointer leads into params and is valid only while that
// list stays unchanged.
const Param* findParam(const std::vector<Param>& params, const std::string& name) {
    for (const Param& param : params) {
        if (param.name == name) {
            return &param;
        }
    }
    return nullptr;
}

// Reads a template's pieces in order and ties every argument and plural choice to a declared
// parameter. The generator depends on that: its paramIndex answers 0 for a name it can't find,
// which would silently pick the first parameter.
std::vector<Piece> readPieces(const std::string& path, const std::string& key, const Json& value,
                              const std::vector<Param>& params) {
    if (!value.is_array() || value.empty()) {
        fail(path, key, "a template is a non-empty list of pieces");
    }
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& item = value[i];
        // Pieces are counted from 1 in messages, so the item at index 0 of key "daysLeft" is
        // reported as "daysLeft piece 1".
        const std::string where = key + " piece " + std::to_string(i + 1);
        Piece piece;
        if (item.is_string()) {
            piece.kind = Piece::Kind::literal;
            piece.text = item.get<std::string>();
        } else if (item.is_object() && item.contains("arg")) {
            // This also refuses an object with both "arg" and "plural", because the "arg" branch
            // is tried first.
            if (item.size() != 1) {
                fail(path, where, "an argument piece holds only \"arg\"");
            }
            piece.kind = Piece::Kind::argument;
            piece.param = requireText(path, where, item["arg"], "\"arg\"");
            if (!findParam(params, piece.param)) {
                fail(path, where, "unknown argument \"" + piece.param + "\"");
            }
        } else if (item.is_object() && item.contains("plural")) {
            piece.kind = Piece::Kind::plural;
            piece.param = requireText(path, where, item["plural"], "\"plural\"");
            const Param* param = findParam(params, piece.param);
            if (!param) {
                fail(path, where, "unknown argument \"" + piece.param + "\"");
            }
            if (param->type != ParamType::integer) {
                fail(path, where, "a plural choice needs a whole-number argument, \"" + piece.param + "\" is a text");
            }
            // Every field besides "plural" must be a category. {"plural": "n", "one": "day",
            // "other": "days"} leaves two forms, "one" and "other". The number itself isn't part
            // of the piece; a template that shows it needs an "arg" piece as well.
            for (const auto& [name, form] : item.items()) {
                if (name == "plural") {
                    continue;
                }
                if (std::find(kPluralCategories.begin(), kPluralCategories.end(), name) == kPluralCategories.end()) {
                    fail(path, where, "\"" + name + "\" is not a plural category (zero, one, two, few, many, other)");
                }
                piece.forms[name] = requireText(path, where, form, ("the form \"" + name + "\"").c_str());
            }
            // "other" is the one category that can't be left out; the generator writes
            // std::nullopt for any of the others that is missing.
            if (!piece.forms.contains("other")) {
                fail(path, where, "a plural choice must give the form \"other\"");
            }
        } else {
            fail(path, where, "a piece is a text, {\"arg\": name} or {\"plural\": name, <category>: form, ...}");
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// How often each parameter is put in as an argument and as a plural choice.
std::map<std::string, std::pair<int, int>> shapeOf(const std::vector<Piece>& pieces) {
    std::map<std::string, std::pair<int, int>> shape;
    for (const Piece& piece : pieces) {
        if (piece.kind == Piece::Kind::argument) ++shape[piece.param].first;
        if (piece.kind == Piece::Kind::plural) ++shape[piece.param].second;
    }
    return shape;
}

// Gives for example "n as argument 1x, as plural choice 0x". An empty shape comes from a template
// made of literals alone.
std::string describeShape(const std::map<std::string, std::pair<int, int>>& shape) {
    std::string out;
    for (const auto& [name, counts] : shape) {
        if (!out.empty()) out += ", ";
        out += name + " as argument " + std::to_string(counts.first) + "x, as plural choice " +
               std::to_string(counts.second) + "x";
    }
    return out.empty() ? "no argument" : out;
}

}  // namespace

// Stops at the first fault. Entries keep the order of the file, because ordered_json iterates in
// insertion order.
Catalogue readEnglish(const std::string& path) {
    const Json doc = parseFile(path);
    Catalogue catalogue;
    catalogue.path = path;
    catalogue.locale = checkHeader(path, doc);
    if (catalogue.locale != "en") {
        fail(path, "", "the reference catalogue must be English (\"en\")");
    }
    for (const auto& [key, value] : doc["messages"].items()) {
        checkKey(path, key);
        if (!value.is_object()) {
            fail(path, key, "an English entry is an object with \"accessor\" and \"text\" or \"params\" and \"pieces\"");
        }
        Entry entry;
        entry.key = key;
        for (const auto& [field, unused] : value.items()) {
            if (field != "accessor" && field != "text" && field != "params" && field != "pieces") {
                fail(path, key, "unknown field \"" + field + "\"");
            }
        }
        // An entry without "accessor" ends in the same error below as one with an unknown word.
        const std::string accessor =
            value.contains("accessor") ? requireText(path, key, value["accessor"], "\"accessor\"") : "";
        if (accessor == "getter")
            entry.accessor = Accessor::getter;
        else if (accessor == "method")
            entry.accessor = Accessor::method;
        else if (accessor == "none")
            entry.accessor = Accessor::none;
        else
            fail(path, key, "\"accessor\" must be \"getter\", \"method\" or \"none\"");

        if (value.contains("text")) {
            if (value.contains("params") || value.contains("pieces")) {
                fail(path, key, "an entry is either a fixed \"text\" or a template with \"params\" and \"pieces\"");
            }
            entry.text = requireText(path, key, value["text"], "\"text\"");
            if (entry.text.empty()) {
                fail(path, key, "the text is empty");
            }
        } else {
            if (!value.contains("params") || !value.contains("pieces")) {
                fail(path, key, "an entry needs \"text\", or \"params\" and \"pieces\"");
            }
            entry.isTemplate = true;
            const Json& params = value["params"];
            if (!params.is_array() || params.empty()) {
                fail(path, key, "\"params\" is a non-empty list");
            }
            for (const Json& p : params) {
                // Two fields in total, with both names present, means exactly "name" and "type"
                // and nothing else.
                if (!p.is_object() || p.size() != 2 || !p.contains("name") || !p.contains("type")) {
                    fail(path, key, "a parameter is {\"name\": ..., \"type\": \"int\" or \"text\"}");
                }
                Param param;
                param.name = requireText(path, key, p["name"], "a parameter name");
                // The name is used as a C++ parameter name in the generated accessor. The three
                // refused names are already used in generated code; "args", for one, is a local
                // variable of every template accessor and would be declared twice.
                if (!std::regex_match(param.name, std::regex("[a-z][A-Za-z0-9]*")) || param.name == "args" ||
                    param.name == "s" || param.name == "out") {
                    fail(path, key, "\"" + param.name + "\" cannot be a parameter name");
                }
                const std::string type = requireText(path, key, p["type"], "a parameter type");
                if (type == "int")
                    param.type = ParamType::integer;
                else if (type == "text")
                    param.type = ParamType::text;
                else
                    fail(path, key, "a parameter type is \"int\" or \"text\"");
                // parseFile can't catch this repeat, since the names are values in separate
                // objects.
                if (findParam(entry.params, param.name)) {
                    fail(path, key, "the parameter \"" + param.name + "\" is declared twice");
                }
                entry.params.push_back(param);
            }
            // The parameters must all be collected before this call, which looks every name up in
            // them.
            entry.pieces = readPieces(path, key, value["pieces"], entry.params);
            const auto shape = shapeOf(entry.pieces);
            // Together with the shape comparison in readTranslation, this makes every translation
            // use each parameter too.
            for (const Param& param : entry.params) {
                if (!shape.contains(param.name)) {
                    fail(path, key, "the parameter \"" + param.name + "\" is not used by any piece");
                }
            }
        }
        // The two checks tie getter to fixed text and method to template, as the generator chooses
        // the form of an accessor by isTemplate alone. An entry with accessor "none" may be
        // either.
        if (entry.accessor == Accessor::getter && entry.isTemplate) {
            fail(path, key, "a getter has a fixed text; a template needs \"accessor\": \"method\"");
        }
        if (entry.accessor == Accessor::method && !entry.isTemplate) {
            fail(path, key, "a method has parameters; a fixed text needs \"accessor\": \"getter\"");
        }
        catalogue.entries.push_back(std::move(entry));
    }
    if (catalogue.entries.empty()) {
        fail(path, "", "the catalogue holds no message");
    }
    return catalogue;
}

// Key differences are gathered and thrown as one error, so a translator sees them all at once;
// after that the first faulty entry ends the reading.
Catalogue readTranslation(const std::string& path, const Catalogue& english) {
    const Json doc = parseFile(path);
    Catalogue catalogue;
    catalogue.path = path;
    catalogue.locale = checkHeader(path, doc);
    // The generator skips only the path it chose as English, so a second en.json from another
    // directory ends here.
    if (catalogue.locale == "en") {
        fail(path, "", "English is the reference catalogue and is given once");
    }
    const Json& messages = doc["messages"];
    std::vector<std::string> problems;
    // The comparison runs both ways: first the accessor keys that are missing here, then the keys
    // English lacks or keeps without an accessor.
    for (const Entry& reference : english.entries) {
        if (reference.accessor != Accessor::none && !messages.contains(reference.key)) {
            problems.push_back("missing key " + reference.key);
        }
    }
    for (const auto& [key, value] : messages.items()) {
        const Entry* reference = english.find(key);
        if (!reference || reference->accessor == Accessor::none) {
            problems.push_back("unknown key " + key + (reference ? " (English has no accessor for it)" : ""));
        }
    }
    // This has to throw before the loop below, which indexes the const messages object by
    // English's keys and needs each of them to exist.
    if (!problems.empty()) {
        std::string text = "the key set differs from English:";
        for (const std::string& problem : problems) {
            text += "\n  " + problem;
        }
        fail(path, "", text);
    }
    // Entries in English's order.
    for (const Entry& reference : english.entries) {
        if (reference.accessor == Accessor::none) {
            continue;
        }
        const Json& value = messages[reference.key];
        Entry entry;
        entry.key = reference.key;
        entry.accessor = reference.accessor;
        // A translation doesn't declare parameters. English's list is copied because the generator
        // turns names into positions with it: for parameters name and count, a piece on count
        // reads args.value(1) in every language.
        entry.params = reference.params;
        if (!reference.isTemplate) {
            if (!value.is_string()) {
                fail(path, entry.key, "English has a fixed text here, so this entry must be a text");
            }
            entry.text = value.get<std::string>();
            if (entry.text.empty()) {
                fail(path, entry.key, "the text is empty");
            }
        } else {
            if (!value.is_array()) {
                fail(path, entry.key, "English has a template here, so this entry must be a list of pieces");
            }
            entry.isTemplate = true;
            entry.pieces = readPieces(path, entry.key, value, reference.params);
            const auto expected = shapeOf(reference.pieces);
            const auto actual = shapeOf(entry.pieces);
            // Counts must match per parameter: if English shows n once and chooses a plural by it
            // once, a translation that drops the number gives (0, 1) instead of (1, 1) and is
            // refused.
            if (expected != actual) {
                fail(path, entry.key,
                     "the template's shape differs from English (English: " + describeShape(expected) +
                         "; here: " + describeShape(actual) + ")");
            }
        }
        catalogue.entries.push_back(std::move(entry));
    }
    return catalogue;
}

}  // namespace l10ngen
