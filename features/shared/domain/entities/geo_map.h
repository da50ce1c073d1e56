// The geo map of a routing choice: country code -> target, in insertion
// order. A target equal to "direct_out" makes the key country bypass the
// tunnel; any other target is a country the key country's traffic goes
// out through. Every copy and conversion keeps the order; equality does not
// look at it.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <optional>
#include <utility>

inline const QString kDirectOut = QStringLiteral("direct_out");

class GeoMap {
public:
    using Entry = std::pair<QString, QString>;

    GeoMap() = default;
    // Later duplicates of a key replace the earlier value in its place.
    GeoMap(std::initializer_list<Entry> entries) {
        for (const auto& [key, value] : entries) set(key, value);
    }

    const QList<Entry>& entries() const { return m_entries; }
    QList<QString> keys() const {
        QList<QString> out;
        out.reserve(m_entries.size());
        for (const auto& entry : m_entries) out.append(entry.first);
        return out;
    }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    std::optional<QString> value(const QString& key) const {
        const qsizetype i = indexOf(key);
        if (i < 0) return std::nullopt;
        return m_entries[i].second;
    }

    // An existing key keeps its place; a new key goes last.
    void set(const QString& key, const QString& value) {
        const qsizetype i = indexOf(key);
        if (i >= 0) {
            m_entries[i].second = value;
        } else {
            m_entries.append({key, value});
        }
    }
    void remove(const QString& key) {
        const qsizetype i = indexOf(key);
        if (i >= 0) m_entries.removeAt(i);
    }

    // The same entries, whatever their order.
    bool operator==(const GeoMap& other) const {
        if (m_entries.size() != other.m_entries.size()) return false;
        for (const auto& [key, value] : m_entries) {
            if (other.value(key) != value) return false;
        }
        return true;
    }
    // The same entries in the same order.
    bool sameOrder(const GeoMap& other) const { return m_entries == other.m_entries; }

private:
    qsizetype indexOf(const QString& key) const {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key) return i;
        }
        return -1;
    }

    QList<Entry> m_entries;
};

// Independent of the entries' order, as equality is.
inline size_t qHash(const GeoMap& map, size_t seed = 0) {
    size_t sum = 0;
    for (const auto& [key, value] : map.entries()) sum += qHashMulti(0, key, value);
    return qHashMulti(seed, sum);
}
