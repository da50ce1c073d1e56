#include "core/services/http/json_decode.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace jsonread {

namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container;  // ordered_map is a vector of (key, value)

// Below this many members an object is searched member by member; from
// here on through a hash index built for it.
constexpr std::size_t kIndexFrom = 16;

// An open-addressing table of member positions (no copies of the keys:
// a slot holds a position, the key is compared in the members themselves).
// At most half full; a slot of 0 is empty, else it holds position + 1.
class MemberIndex {
public:
    // The position of the member named `key`, or none.
    std::optional<std::size_t> find(const Members& members, std::string_view key) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash(key) & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            const std::size_t position = m_slots[slot] - 1;
            if (members[position].first == key) return position;
        }
        return std::nullopt;
    }
    // Takes in members[position], just appended.
    void add(const Members& members, std::size_t position) {
        if ((position + 1) * 2 > m_slots.size()) {
            m_slots.assign(std::max<std::size_t>(64, m_slots.size() * 2), 0);
            for (std::size_t i = 0; i < position; ++i) place(members, i);
        }
        place(members, position);
    }

private:
    static std::size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
    void place(const Members& members, std::size_t position) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = hash(members[position].first) & mask;
        while (m_slots[slot] != 0) slot = (slot + 1) & mask;
        m_slots[slot] = static_cast<std::uint32_t>(position + 1);
    }

    std::vector<std::uint32_t> m_slots = std::vector<std::uint32_t>(1, 0);
};

// Builds the value from nlohmann's SAX events. The parser itself keeps no
// recursion; this builder keeps a stack of the open containers.
class Builder {
public:
    explicit Builder(int maxDepth) : m_maxDepth(maxDepth) {}

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return place(Json(value)); }
    bool string(Json::string_t& value) { return place(Json(std::move(value))); }
    bool binary(Json::binary_t&) { return false; }  // never produced by JSON text

    bool start_object(std::size_t) {
        if (!enter()) return false;
        Json* object = slot(Json::object());
        m_open.push_back({object, nullptr});
        return true;
    }
    bool end_object() {
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (!enter()) return false;
        Json* array = slot(Json::array());
        m_open.push_back({array, nullptr});
        return true;
    }
    bool end_array() {
        m_open.pop_back();
        return true;
    }

    bool key(Json::string_t& key) {
        Open& top = m_open.back();
        Members& members = top.value->get_ref<Json::object_t&>();
        if (!top.index && members.size() >= kIndexFrom) {
            top.index = std::make_unique<MemberIndex>();
            for (std::size_t i = 0; i < members.size(); ++i) top.index->add(members, i);
        }
        if (top.index) {
            if (const auto position = top.index->find(members, key)) {
                m_member = &members[*position].second;
                return true;
            }
        } else {
            for (auto& member : members) {
                if (member.first == key) {
                    m_member = &member.second;
                    return true;
                }
            }
        }
        members.emplace_back(std::move(key), nullptr);
        if (top.index) top.index->add(members, members.size() - 1);
        m_member = &members.back().second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        if (!m_tooDeep) m_reason = QString::fromUtf8(error.what());
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    const QString& reason() const { return m_reason; }
    Json take() { return std::move(m_root); }

private:
    struct Open {
        Json* value;
        std::unique_ptr<MemberIndex> index;
    };

    bool enter() {
        if (static_cast<int>(m_open.size()) >= m_maxDepth) {
            m_tooDeep = true;
            m_reason = QStringLiteral("nested deeper than %1 levels").arg(m_maxDepth);
            return false;
        }
        return true;
    }

    // Where the next value goes: the root, the end of the open array, or the
    // member named by the last key. A pointer into a container stays valid
    // while a child of it is open, since nothing is added to it meanwhile.
    Json* slot(Json value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json* parent = m_open.back().value;
        if (parent->is_array()) {
            auto& array = parent->get_ref<Json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        *m_member = std::move(value);
        return m_member;
    }
    bool place(Json value) {
        slot(std::move(value));
        return true;
    }

    int m_maxDepth;
    Json m_root;
    std::vector<Open> m_open;
    Json* m_member = nullptr;
    bool m_tooDeep = false;
    QString m_reason;
};

}  // namespace

DecodeResult decode(std::string_view text, int maxDepth) {
    Builder builder(maxDepth);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                                        /*strict=*/true, /*ignore_comments=*/false);
    if (parsed) return DecodeResult{builder.take(), std::nullopt};
    return DecodeResult{Json(), DecodeError{builder.tooDeep() ? DecodeError::Kind::tooDeep : DecodeError::Kind::malformed,
                                            builder.reason()}};
}

QCoro::Task<DecodeResult> decodeOffLoop(QByteArray text, int maxDepth) {
    using Result = DecodeResult;
    if (text.size() <= kDecodeOnLoopBytes) {
        co_return decode(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), maxDepth);
    }
    // The result travels behind a pointer: a future hands out copies, and a
    // copy of a large value would cost the loop what the thread saved it.
    auto promise = std::make_shared<QPromise<std::shared_ptr<Result>>>();
    QFuture<std::shared_ptr<Result>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, text, maxDepth] {
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        promise->addResult(std::make_shared<Result>(decode(view, maxDepth)));
        promise->finish();
    });
    const std::shared_ptr<Result> result = co_await future;
    co_return std::move(*result);
}

}  // namespace jsonread
