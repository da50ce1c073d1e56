// countrynames: the country table's names in one language, from Debian's
// iso-codes (its country list and the language's gettext catalogue of the
// iso_3166-1 domain).
//
//   countrynames <names.tsv> <iso_3166-1.json> <iso_3166-1.mo> <out.tsv>
//
// names.tsv holds the table's codes with their English names ("CODE<TAB>name"
// per line). For each code the output has the translation of its English
// name (the common name where iso-codes has one), else of its plain name;
// a code with neither translated is left out (the table shows English).
#include "tools/countrynames/mo_catalogue.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A name fit for one field of a line.
std::string oneField(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: countrynames <names.tsv> <iso_3166-1.json> <iso_3166-1.mo> <out.tsv>\n";
        return 2;
    }
    try {
        // The English names the table shows, and the plain names of iso-codes.
        std::map<std::string, std::string> plainNames;
        const nlohmann::json iso = nlohmann::json::parse(readFile(argv[2]));
        for (const nlohmann::json& country : iso.at("3166-1")) {
            plainNames[country.at("alpha_2").get<std::string>()] = country.at("name").get<std::string>();
        }
        const std::map<std::string, std::string> translations = countrynames::readMoCatalogue(readFile(argv[3]));

        std::istringstream table(readFile(argv[1]));
        std::ostringstream out;
        std::string line;
        while (std::getline(table, line)) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            const std::string code = line.substr(0, tab);
            auto found = translations.find(line.substr(tab + 1));
            if (found == translations.end()) {
                const auto plain = plainNames.find(code);
                if (plain != plainNames.end()) found = translations.find(plain->second);
            }
            if (found != translations.end()) out << code << '\t' << oneField(found->second) << '\n';
        }
        std::ofstream file(argv[4], std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file) throw std::runtime_error(std::string("cannot write ") + argv[4]);
    } catch (const std::exception& error) {
        std::cerr << "countrynames: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
