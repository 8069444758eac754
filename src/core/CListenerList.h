#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

/// The listeners of one kind of event, told in the order they were added.
///
/// A listener may add or remove listeners, itself included, while it is told: a removed
/// one hears nothing more, an added one hears the events from the next one on.
template <typename Event> class CListenerList
{
public:
    using Listener = std::function<void(const Event&)>;
    /// Names an added listener for Remove(); never 0.
    using Id = unsigned long;

    Id Add(Listener listener)
    {
        m_entries.push_back(std::make_shared<Entry>(Entry{++m_lastId, std::move(listener)}));
        return m_lastId;
    }

    /// Removes the listener `id` names; an id no longer listening is ignored.
    void Remove(Id id)
    {
        for (const auto& entry : m_entries)
        {
            if (entry->id == id)
                entry->removed = true;
        }
        if (m_depth == 0)
            DropRemoved();
    }

    void Notify(const Event& event)
    {
        ++m_depth;
        // Listeners added meanwhile are past `count`; the one told is held by `entry`, so
        // that it outlives its own removal.
        const std::size_t count = m_entries.size();
        for (std::size_t k = 0; k < count && k < m_entries.size(); ++k)
        {
            const std::shared_ptr<Entry> entry = m_entries[k];
            if (!entry->removed)
                entry->listener(event);
        }
        if (--m_depth == 0)
            DropRemoved();
    }

    bool Empty() const
    {
        return std::all_of(m_entries.begin(), m_entries.end(),
                           [](const std::shared_ptr<Entry>& entry) { return entry->removed; });
    }

private:
    struct Entry
    {
        Id id = 0;
        Listener listener;
        bool removed = false;
    };

    void DropRemoved()
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [](const std::shared_ptr<Entry>& entry)
                                       { return entry->removed; }),
                        m_entries.end());
    }

    std::vector<std::shared_ptr<Entry>> m_entries;
    Id m_lastId = 0;
    int m_depth = 0;
};
