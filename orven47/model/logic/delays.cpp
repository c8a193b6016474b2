/*
 * Fills the four delays with their starting lengths and carries them to and from configuration
 * nodes as seconds and unit.
 */
#include "orven47/model/logic/delays.hpp"

#include "common/storage.hpp"

delays::delays()
{
    // These lengths lie below the fine unit's limit of 25.5 s, so 0.3 s becomes 3 ticks and 2.0 s
    // becomes 20.
    float const seconds[MAX_DELAYS] = {0.3f, 0.6f, 1.0f, 2.0f};
    for (unsigned i = 0; i < MAX_DELAYS; ++i)
        m_delays[i].set_seconds(seconds[i]);
}

void delays::save(s11n::storage& node) const
{
    for (delay const& d : m_delays) {
        s11n::storage& child = node.put_child(L"delay");
        child.put(L"value", basic_real<float, 7>(d.seconds()));
        child.put(L"scale", delay_traits::sc(d.coarse));
    }
}

void delays::load(s11n::storage const& node)
{
    // Starting from a copy means delays without a child in the file keep their present length.
    delays loaded(*this);
    unsigned next = 0;
    for (s11n::storage const& child : node) {
        if (next == MAX_DELAYS)
            break;
        if (child.name() != L"delay")
            continue;
        float value = 0.0f;
        float scale = 0.0f;
        child.get(L"value", value, false);
        child.get(L"scale", scale, false);
        delay& d = loaded.m_delays[next++];
        d.coarse = basic_real<float, 7>(scale) == delay_traits::sc(true);
        // Counted against the file's own scale, whatever unit that makes it.
        d.set_ticks(value, scale);
    }
    *this = loaded;
}
