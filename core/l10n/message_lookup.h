// One message catalogue: the texts of one language, keyed by message key.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace l10n {

// A positional argument of a message: a whole number or a text.
using MessageArg = std::variant<std::int64_t, QString>;
using MessageArgs = QList<MessageArg>;

// The argument as it stands in a text: a text unchanged, a number in plain
// ASCII decimal digits (no grouping, no locale digits).
QString argumentText(const MessageArg& arg);
// The argument as a count for the plural choice (a text is parsed, 0 when it is not a number).
std::int64_t argumentNumber(const MessageArg& arg);

// A catalogue entry: a fixed text, or a template composing its text from the arguments.
class Message {
public:
    using Compose = std::function<QString(const MessageArgs&)>;

    Message() = default;
    static Message fixed(QString text);
    static Message composed(Compose compose);

    bool isTemplate() const { return static_cast<bool>(m_compose); }
    // A fixed text ignores the arguments; a template takes them in order.
    QString apply(const MessageArgs& args) const;

private:
    QString m_text;
    Compose m_compose;
};

class MessageLookup {
public:
    MessageLookup(QString localeName, std::vector<std::pair<std::string, Message>> entries);

    const QString& localeName() const { return m_localeName; }
    QString toString() const { return m_localeName; }

    // The entry of a key, or null when the catalogue does not hold it.
    const Message* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return m_messages.size(); }
    // The keys in the order the catalogue was built.
    const std::vector<std::string>& keys() const { return m_order; }

    // The entry applied to the arguments, or the accessor's English text when
    // the catalogue lacks the key.
    QString messageFor(std::string_view key, const QString& englishText, const MessageArgs& args) const;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    QString m_localeName;
    std::unordered_map<std::string, Message, KeyHash, std::equal_to<>> m_messages;
    std::vector<std::string> m_order;
};

}  // namespace l10n
