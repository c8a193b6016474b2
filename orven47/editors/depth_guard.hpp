#pragma once

// Counts a piece of work while it lives: the count is raised on making and lowered on leaving, however the
// work ends, so a nested or thrown-out piece leaves the count as it found it.
class depth_guard
{
public:
    explicit depth_guard(int& depth)
        : depth(depth)
    {
        ++depth;
    }
    depth_guard(depth_guard const&) = delete;
    depth_guard& operator=(depth_guard const&) = delete;
    ~depth_guard() { --depth; }

private:
    int& depth;
};
