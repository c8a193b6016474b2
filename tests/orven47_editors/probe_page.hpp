#pragma once

#include "page_log.hpp"

#include "uishared/editor.hpp"

#include <QWidget>

#include <functional>

#include <memory>
#include <string>

class orven47;

// A device editor page that records every operation the device editor forwards to it and answers with
// the values the test sets. It declares no item_changed(), like the pages not built on the list bases.
class probe_page : public QWidget, public editor
{
public:
    probe_page(orven47& dev, QWidget* parent);
    ~probe_page() override;

    // Set by the test right after the page is added.
    std::string tag = "?";
    page_log* log = nullptr;
    bool modified = false;
    bool copyable = false;
    // The unit this page can paste and whose validation records it accepts.
    unit const* own = nullptr;
    // A copy hands out a new unit of this caption.
    std::wstring copy_caption;
    // Run at the start of each refresh, before the page shows anything of the device.
    std::function<void()> on_update;

    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    void apply() override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    std::wstring paste_replaces(unit const& u) override;
    bool paste(unit const* u) override;
    bool navigate(validator::record const& record) override;

private:
    void note(std::string const& what) const;
};
