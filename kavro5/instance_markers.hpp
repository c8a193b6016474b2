#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Markers that show outside tools that the program runs: two per-user lock files in the runtime
// folder, one for the desktop session and one for every session of the user. Nothing waits on them and
// nothing refuses to start because of them: an instance that finds a marker taken goes on without it.
class instance_markers
{
public:
    // Takes the markers named after identifier ("<identifier>-<session>.lock" and
    // "<identifier>.lock"); a folder or lock that cannot be had is left out with a warning.
    explicit instance_markers(QString const& identifier);
    instance_markers(instance_markers const&) = delete;
    instance_markers& operator=(instance_markers const&) = delete;
    ~instance_markers();

    QString local_path() const { return local_path_; }
    QString global_path() const { return global_path_; }
    // Whether this instance holds the marker.
    bool holds_local() const;
    bool holds_global() const;

private:
    QString local_path_;
    QString global_path_;
    std::unique_ptr<QLockFile> local_;
    std::unique_ptr<QLockFile> global_;
};
