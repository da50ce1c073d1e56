// l10ngen: turns the message catalogues (one JSON source per language) into
// the accessor class S, its QML face SQml, one table per language and the
// registry's lookup by code. It refuses a catalogue whose key set or template
// shapes differ from English, which fails the build.
//
// Usage: l10ngen <output-dir> <catalogue.json>...   (en.json among them)

#include "catalogue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace l10ngen;

namespace {

// Decodes UTF-8 into code points (the JSON parser has already checked it).
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c >> 4) == 0xE) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            cp = c & 0x07;
            extra = 3;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        out.push_back(cp);
    }
    return out;
}

// A C++ string literal for QStringLiteral: ASCII as is, everything else as a
// universal character name, so that no-break spaces and line feeds stay exact
// and visible in the generated code.
std::string literal(const std::string& text) {
    std::string out = "\"";
    char buffer[16];
    for (const char32_t cp : codePoints(text)) {
        if (cp == '"')
            out += "\\\"";
        else if (cp == '\\')
            out += "\\\\";
        else if (cp == '\n')
            out += "\\n";
        else if (cp == '\t')
            out += "\\t";
        else if (cp == '?')
            out += "\\?";
        else if (cp >= 0x20 && cp < 0x7F)
            out += static_cast<char>(cp);
        else if (cp < 0xA0) {
            std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned>(cp));
            out += buffer;
        } else if (cp <= 0xFFFF) {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(cp));
            out += buffer;
        } else {
            std::snprintf(buffer, sizeof buffer, "\\U%08X", static_cast<unsigned>(cp));
            out += buffer;
        }
    }
    return out + "\"";
}

std::string qstr(const std::string& text) {
    return "QStringLiteral(" + literal(text) + ")";
}

std::string upperFirst(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

std::size_t paramIndex(const Entry& entry, const std::string& name) {
    for (std::size_t i = 0; i < entry.params.size(); ++i) {
        if (entry.params[i].name == name) return i;
    }
    return 0;
}

// The body that composes a template's text from `args` (l10n::MessageArgs).
std::string composeBody(const Entry& entry, const std::string& indent) {
    std::string out = indent + "QString out;\n";
    for (const Piece& piece : entry.pieces) {
        const std::string arg = "args.value(" + std::to_string(paramIndex(entry, piece.param)) + ")";
        switch (piece.kind) {
        case Piece::Kind::literal:
            if (!piece.text.empty()) out += indent + "out += " + qstr(piece.text) + ";\n";
            break;
        case Piece::Kind::argument: out += indent + "out += l10n::argumentText(" + arg + ");\n"; break;
        case Piece::Kind::plural: {
            out += indent + "out += l10n::pluralForm(static_cast<double>(l10n::argumentNumber(" + arg +
                   ")), l10n::PluralForms{\n";
            for (const std::string& category : kPluralCategories) {
                const auto it = piece.forms.find(category);
                const std::string value =
                    it == piece.forms.end() ? (category == "other" ? "QString()" : "std::nullopt") : qstr(it->second);
                out += indent + "    ." + category + " = " + value + ",\n";
            }
            out += indent + "});\n";
            break;
        }
        }
    }
    return out + indent + "return out;\n";
}

std::string cppParamType(const Param& param) {
    return param.type == ParamType::integer ? "int" : "const QString&";
}

std::string signature(const Entry& entry) {
    std::string out;
    for (std::size_t i = 0; i < entry.params.size(); ++i) {
        if (i) out += ", ";
        out += cppParamType(entry.params[i]) + " " + entry.params[i].name;
    }
    return out;
}

std::string argsList(const Entry& entry) {
    std::string out = "l10n::MessageArgs{";
    for (std::size_t i = 0; i < entry.params.size(); ++i) {
        if (i) out += ", ";
        const Param& p = entry.params[i];
        out += p.type == ParamType::integer ? "l10n::MessageArg(static_cast<std::int64_t>(" + p.name + "))"
                                            : "l10n::MessageArg(" + p.name + ")";
    }
    return out + "}";
}

std::string callArgs(const Entry& entry, const std::string& args) {
    std::string out;
    for (std::size_t i = 0; i < entry.params.size(); ++i) {
        if (i) out += ", ";
        const std::string value = args + ".value(" + std::to_string(i) + ")";
        out += entry.params[i].type == ParamType::integer ? "static_cast<int>(l10n::argumentNumber(" + value + "))"
                                                          : "l10n::argumentText(" + value + ")";
    }
    return out;
}

std::vector<const Entry*> accessors(const Catalogue& english) {
    std::vector<const Entry*> out;
    for (const Entry& entry : english.entries) {
        if (entry.accessor != Accessor::none) out.push_back(&entry);
    }
    std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->key < b->key; });
    return out;
}

const char* kBanner = "// Generated by l10ngen from generated/catalogues/*.json. Do not edit.\n";

std::string emitHeader(const Catalogue& english) {
    std::ostringstream o;
    o << kBanner << R"(#pragma once

#include "core/l10n/message_lookup.h"

#include <QString>

#include <optional>
#include <string_view>

namespace l10n {
class AppLocale;
}

// Every visible text of the interface, one accessor per message key. Each
// accessor answers in the current language and falls back to its own English
// text when the language has no catalogue or the catalogue lacks the key.
class S {
public:
    // The process-wide accessor of the current language.
    static S& current();
    // Makes the locale's language current (registers its catalogue, sets the
    // default locale name, notifies the interface); done when it returns.
    static S& load(const l10n::AppLocale& locale);
    static S& load(const QString& localeName);
    // The current locale name ("en_US" before the first load).
    static QString currentLocaleName();
    // Whether the current language is written right to left.
    static bool isRightToLeft();
    // The text of an accessor by its key, or none when no accessor has that key.
    static std::optional<QString> byKey(std::string_view key, const l10n::MessageArgs& args = {});

)";
    for (const Entry* entry : accessors(english)) {
        o << "    QString " << entry->key << "(" << signature(*entry) << ") const;\n";
    }
    o << "};\n";
    return o.str();
}

std::string emitSource(const Catalogue& english) {
    std::ostringstream o;
    o << kBanner << R"(#include "l10n/s.h"

#include "core/l10n/accessor_table.h"
#include "core/l10n/message_registry.h"
#include "core/l10n/plural.h"

#include <cstdint>

namespace {
)";
    const auto list = accessors(english);
    for (const Entry* entry : list) {
        if (!entry->isTemplate) continue;
        o << "\nQString english_" << entry->key << "(const l10n::MessageArgs& args) {\n"
          << composeBody(*entry, "    ") << "}\n";
        o << "\nconst l10n::ParamType params_" << entry->key << "[] = {";
        for (std::size_t i = 0; i < entry->params.size(); ++i) {
            o << (i ? ", " : "")
              << (entry->params[i].type == ParamType::integer ? "l10n::ParamType::integer" : "l10n::ParamType::text");
        }
        o << "};\n";
    }
    o << "\nconst l10n::AccessorInfo kAccessors[] = {\n";
    for (const Entry* entry : list) {
        if (entry->isTemplate) {
            o << "    {\"" << entry->key << "\", l10n::AccessorKind::method, params_" << entry->key
              << ",\n     [](const S& s, const l10n::MessageArgs& args) { return s." << entry->key << "("
              << callArgs(*entry, "args") << "); }},\n";
        } else {
            o << "    {\"" << entry->key
              << "\", l10n::AccessorKind::getter, {},\n     [](const S& s, const l10n::MessageArgs&) { return s."
              << entry->key << "(); }},\n";
        }
    }
    o << "};\n\n}  // namespace\n\n"
      << "std::span<const l10n::AccessorInfo> l10n::accessorTable() {\n    return kAccessors;\n}\n";
    for (const Entry* entry : list) {
        o << "\nQString S::" << entry->key << "(" << signature(*entry) << ") const {\n";
        if (entry->isTemplate) {
            o << "    const auto args = " << argsList(*entry) << ";\n"
              << "    return l10n::localizedMessage(english_" << entry->key << "(args), \"" << entry->key
              << "\", args);\n";
        } else {
            o << "    return l10n::localizedMessage(" << qstr(entry->text) << ", \"" << entry->key << "\");\n";
        }
        o << "}\n";
    }
    return o.str();
}

std::string emitQmlHeader(const Catalogue& english) {
    std::ostringstream o;
    o << kBanner << R"(#pragma once

#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QString>

// The QML face of S, declared as the singleton S of "Norvane.L10n" 1.0 (one
// per engine).
// Every text is a property that notifies languageChanged, so bindings follow
// the language. A template is a property too: its value is a function that
// QML calls like a method (S.referralFreeGB(15)); reading it makes the binding
// depend on the language. The same template is also an invokable named
// format<Key> (S.formatReferralFreeGB(15)) for calls outside bindings.
class SQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(S)
    QML_SINGLETON
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
    Q_PROPERTY(Qt::LayoutDirection layoutDirection READ layoutDirection NOTIFY languageChanged)
)";
    const auto list = accessors(english);
    for (const Entry* entry : list) {
        if (entry->isTemplate) {
            o << "    Q_PROPERTY(QJSValue " << entry->key << " READ " << entry->key
              << "Function NOTIFY languageChanged)\n";
        } else {
            o << "    Q_PROPERTY(QString " << entry->key << " READ " << entry->key << " NOTIFY languageChanged)\n";
        }
    }
    o << R"(
public:
    explicit SQml(QJSEngine* engine = nullptr, QObject* parent = nullptr);
    static SQml* create(QQmlEngine*, QJSEngine* engine) { return new SQml(engine); }

    QString localeName() const;
    bool rightToLeft() const;
    Qt::LayoutDirection layoutDirection() const;

)";
    for (const Entry* entry : list) {
        if (entry->isTemplate) {
            o << "    QJSValue " << entry->key << "Function() const;\n";
            o << "    Q_INVOKABLE QString format" << upperFirst(entry->key) << "(" << signature(*entry) << ") const;\n";
        } else {
            o << "    QString " << entry->key << "() const;\n";
        }
    }
    o << R"(
signals:
    void languageChanged();

private:
    QJSValue boundMethod(const char* name) const;

    QJSEngine* m_engine = nullptr;
};

// Registers the module "Norvane.L10n" (the declarations above). Idempotent.
void registerLocalisationQml();
)";
    return o.str();
}

std::string emitQmlSource(const Catalogue& english) {
    std::ostringstream o;
    o << kBanner << R"(#include "l10n/s_qml.h"

#include "core/l10n/language_notifier.h"
#include "l10n/s.h"

#include <QJSEngine>
#include <QQmlEngine>

SQml::SQml(QJSEngine* engine, QObject* parent) : QObject(parent), m_engine(engine) {
    connect(&l10n::LanguageNotifier::instance(), &l10n::LanguageNotifier::languageChanged, this,
            &SQml::languageChanged);
}

QString SQml::localeName() const {
    return S::currentLocaleName();
}

bool SQml::rightToLeft() const {
    return S::isRightToLeft();
}

Qt::LayoutDirection SQml::layoutDirection() const {
    return S::isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QJSValue SQml::boundMethod(const char* name) const {
    QJSEngine* engine = m_engine ? m_engine : qjsEngine(this);
    if (!engine) {
        return QJSValue();
    }
    // The wrapper of an object already exposed to the engine is reused; its
    // method value stays bound to this object.
    return engine->newQObject(const_cast<SQml*>(this)).property(QString::fromLatin1(name));
}

// Generated by qt_add_qml_module from the declarations of SQml.
void qml_register_types_Norvane_L10n();

void registerLocalisationQml() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    qml_register_types_Norvane_L10n();
}
)";
    for (const Entry* entry : accessors(english)) {
        if (entry->isTemplate) {
            const std::string invokable = "format" + upperFirst(entry->key);
            o << "\nQJSValue SQml::" << entry->key << "Function() const {\n    return boundMethod(\"" << invokable
              << "\");\n}\n";
            o << "\nQString SQml::" << invokable << "(" << signature(*entry) << ") const {\n    return S::current()."
              << entry->key << "(";
            for (std::size_t i = 0; i < entry->params.size(); ++i) o << (i ? ", " : "") << entry->params[i].name;
            o << ");\n}\n";
        } else {
            o << "\nQString SQml::" << entry->key << "() const {\n    return S::current()." << entry->key << "();\n}\n";
        }
    }
    return o.str();
}

std::string emitCatalogue(const Catalogue& catalogue) {
    std::ostringstream o;
    o << kBanner << "// Catalogue \"" << catalogue.locale << R"(".
#include "core/l10n/message_lookup.h"
#include "core/l10n/plural.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace l10n::generated {

const MessageLookup& messages_)"
      << catalogue.locale << R"(() {
    static const MessageLookup catalogue(QStringLiteral(")"
      << catalogue.locale << R"("), [] {
        std::vector<std::pair<std::string, Message>> m;
        m.reserve()"
      << catalogue.entries.size() << R"();
)";
    for (const Entry& entry : catalogue.entries) {
        if (entry.isTemplate) {
            o << "        m.emplace_back(\"" << entry.key << "\", Message::composed([](const MessageArgs& args) {\n"
              << composeBody(entry, "            ") << "        }));\n";
        } else {
            o << "        m.emplace_back(\"" << entry.key << "\", Message::fixed(" << qstr(entry.text) << "));\n";
        }
    }
    o << R"(        return m;
    }());
    return catalogue;
}

}  // namespace l10n::generated
)";
    return o.str();
}

std::string emitRegistry(const std::vector<Catalogue>& catalogues) {
    std::ostringstream o;
    o << kBanner << R"(#include "core/l10n/message_registry.h"

namespace l10n::generated {
)";
    for (const Catalogue& c : catalogues) o << "const MessageLookup& messages_" << c.locale << "();\n";
    o << R"(}  // namespace l10n::generated

const l10n::MessageLookup* l10n::generatedCatalogue(std::string_view code) {
)";
    for (const Catalogue& c : catalogues) {
        o << "    if (code == \"" << c.locale << "\") return &generated::messages_" << c.locale << "();\n";
    }
    o << "    return nullptr;\n}\n";
    return o.str();
}

// Writes only when the content changed, so that an unchanged catalogue set
// recompiles nothing.
void writeFile(const fs::path& path, const std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream current;
        current << in.rdbuf();
        if (current.str() == content) return;
    }
    in.close();
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: l10ngen <output-dir> <catalogue.json>...\n";
        return 2;
    }
    try {
        const fs::path outDir = argv[1];
        std::vector<std::string> paths(argv + 2, argv + argc);
        const auto isEnglish = [](const std::string& p) { return fs::path(p).filename() == "en.json"; };
        const auto en = std::find_if(paths.begin(), paths.end(), isEnglish);
        if (en == paths.end()) {
            std::cerr << "l10ngen: the English catalogue en.json is missing\n";
            return 1;
        }
        std::vector<Catalogue> catalogues;
        catalogues.push_back(readEnglish(*en));
        std::vector<std::string> errors;
        for (const std::string& path : paths) {
            if (path == *en) continue;
            try {
                Catalogue c = readTranslation(path, catalogues.front());
                for (const Catalogue& other : catalogues) {
                    if (other.locale == c.locale)
                        throw CatalogueError(path + ": the locale \"" + c.locale + "\" is given twice");
                }
                catalogues.push_back(std::move(c));
            } catch (const CatalogueError& e) {
                errors.push_back(e.what());
            }
        }
        if (!errors.empty()) {
            for (const std::string& e : errors) std::cerr << "l10ngen: error: " << e << "\n";
            return 1;
        }
        std::sort(catalogues.begin(), catalogues.end(),
                  [](const Catalogue& a, const Catalogue& b) { return a.locale < b.locale; });
        const Catalogue& english =
            *std::find_if(catalogues.begin(), catalogues.end(), [](const Catalogue& c) { return c.locale == "en"; });
        fs::create_directories(outDir);
        writeFile(outDir / "s.h", emitHeader(english));
        writeFile(outDir / "s.cpp", emitSource(english));
        writeFile(outDir / "s_qml.h", emitQmlHeader(english));
        writeFile(outDir / "s_qml.cpp", emitQmlSource(english));
        writeFile(outDir / "messages_all.cpp", emitRegistry(catalogues));
        for (const Catalogue& c : catalogues) {
            writeFile(outDir / ("messages_" + c.locale + ".cpp"), emitCatalogue(c));
        }
    } catch (const CatalogueError& e) {
        std::cerr << "l10ngen: error: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "l10ngen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
