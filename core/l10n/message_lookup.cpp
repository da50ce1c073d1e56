/*
 * Holds the texts of one catalogue and turns a key with its arguments into a finished string. The
 * constructor builds the table once, and messageFor looks a key up there and applies the entry, so
 * a missing key yields the English text.
 */
#include "core/l10n/message_lookup.h"

namespace l10n {

QString argumentText(const MessageArg& arg) {
    if (const auto* number = std::get_if<std::int64_t>(&arg)) {
        // QString::number always writes ASCII digits with a leading '-' and no grouping.
        return QString::number(static_cast<qlonglong>(*number));
    }
    return std::get<QString>(arg);
}

std::int64_t argumentNumber(const MessageArg& arg) {
    if (const auto* number = std::get_if<std::int64_t>(&arg)) {
        return *number;
    }
    bool ok = false;
    // "12" gives 12, while "1.5", an empty text or a number beyond 64 bits does not parse and
    // counts as 0.
    const qlonglong value = std::get<QString>(arg).toLongLong(&ok);
    return ok ? value : 0;
}

Message Message::fixed(QString text) {
    Message message;
    message.m_text = std::move(text);
    return message;
}

Message Message::composed(Compose compose) {
    Message message;
    message.m_compose = std::move(compose);
    return message;
}

QString Message::apply(const MessageArgs& args) const {
    return m_compose ? m_compose(args) : m_text;
}

MessageLookup::MessageLookup(QString localeName, std::vector<std::pair<std::string, Message>> entries)
    : m_localeName(std::move(localeName)) {
    m_messages.reserve(entries.size());
    m_order.reserve(entries.size());
    for (auto& [key, message] : entries) {
        // The first entry of a duplicated key wins: emplace refuses the second and m_order skips
        // it as well, so keys() and size() stay in step.
        if (m_messages.emplace(key, std::move(message)).second) {
            m_order.push_back(key);
        }
    }
}

const Message* MessageLookup::find(std::string_view key) const {
    const auto it = m_messages.find(key);
    return it == m_messages.end() ? nullptr : &it->second;
}

QString MessageLookup::messageFor(std::string_view key, const QString& englishText, const MessageArgs& args) const {
    const Message* message = find(key);
    return message ? message->apply(args) : englishText;
}

}  // namespace l10n
