#pragma once
// What a tool window keeps between clicks: its two databases, each on one
// connection for the window's lifetime (DatabaseSession), and the values
// prepared from a choice (systems, their PROJ objects and scale-factor
// dispatch), kept until the choice changes or the LDP database is written.
//
// The catalogue is read-only; the LDP database is not: an LDP edited or
// deleted in the LDP browser, or a new one stored, while a tool is open
// changes the LDP stamp, and the next click prepares its system again. A
// choice of the "pcs" group is prepared again too (the stamp does not say
// which rows changed; the cost is one preparation).

#include "core/crs/catalogue.h"

#include <QString>
#include <memory>
#include <optional>

namespace qm {

class ToolDatabases {
public:
    ToolDatabases(const QString& dbCoorSysFile, const QString& dbLDPUserFile)
        : m_catalogue(dbCoorSysFile), m_ldp(dbLDPUserFile)
    {
    }

    const QString& catalogueFile() const { return m_catalogue.path(); }
    const QString& ldpFile() const { return m_ldp.path(); }
    // No value when the LDP database cannot be opened: nothing is reused.
    std::optional<DatabaseSession::Stamp> ldpStamp() { return m_ldp.stamp(); }

private:
    DatabaseSession m_catalogue;
    DatabaseSession m_ldp;
};

// One prepared value of type Value for the last key. Value tells with
// `bool complete() const` whether every piece was prepared; a value with a
// failed piece serves the click that made it and is prepared again at the
// next (the failure may have been passing, a busy database).
template <class Key, class Value>
class PreparedCache {
public:
    // The value for `key`, made by `make()` (which returns a Value) when
    // there is none yet, the key or the stamp differ from the last, or the
    // last value was incomplete. A `make` that throws leaves the cache empty.
    template <class Make>
    const Value& get(const Key& key, const std::optional<DatabaseSession::Stamp>& stamp, Make&& make)
    {
        const bool reuse = m_value && m_value->complete() && stamp && m_stamp == stamp && m_key && *m_key == key;
        if (!reuse) {
            clear();
            m_value = std::make_unique<Value>(make());
            m_key = key;
            m_stamp = stamp;
        }
        return *m_value;
    }

    void clear()
    {
        m_value.reset();
        m_key.reset();
        m_stamp.reset();
    }

private:
    std::unique_ptr<Value> m_value;
    std::optional<Key> m_key;
    std::optional<DatabaseSession::Stamp> m_stamp;
};

} // namespace qm
