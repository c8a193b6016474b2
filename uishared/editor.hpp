#pragma once

#include "uishared/uishared_export.hpp"

#include "common/validator.hpp"

#include <memory>
#include <string>

class QObject;
class unit;

// The application's property that, set to false, switches the building of pages ahead off for the whole
// process (tests that count the pages built, and benchmarks, hold it so); unset, pages are built ahead.
inline constexpr char const BUILD_AHEAD_PROPERTY[] = "kavro5_build_pages_ahead";
// Whether pages are built ahead in this process, as the property says.
UISHARED_EXPORT bool building_ahead_on();

// What the host (the main window) asks of an editor: the device editor it gets from the device, and
// every page the device editor owns and forwards to. Pages derive from a Qt widget and from editor.
class UISHARED_EXPORT editor
{
public:
    editor() = default;
    // Copies carry the view mode and nothing else.
    editor(editor const& other);
    editor& operator=(editor const& other);
    virtual ~editor();

    // An object the page offers besides itself; the pages of this system offer none.
    virtual QObject* aux_object() = 0;
    // True while the widgets hold values not yet applied to the model.
    virtual bool is_modified() = 0;
    // Refreshes from the model: the read-only view in read-only mode, the input widgets otherwise.
    virtual void update() = 0;
    // Writes the widgets' values into the model.
    virtual void apply() = 0;
    // apply, telling whether the model took the values: false when the page refused them (a text that
    // does not read), has told the user why and still shows them, so that they can be mended. A command
    // that would give them up stops there.
    virtual bool apply_edits();
    virtual bool has_content() const;
    virtual bool can_copy() = 0;
    // A new unit made from the widgets or the current item; the caller owns it.
    virtual std::unique_ptr<unit> copy() = 0;
    // True when u (possibly null) is of the kind this page edits.
    virtual bool can_paste(unit const* u) = 0;
    // What pasting u over the page replaces of what the user configured, as the question asked before
    // the paste names it (a sentence a line); empty when the paste replaces nothing in use, and then
    // nothing is asked.
    virtual std::wstring paste_replaces(unit const& u) = 0;
    // Puts the values of u (never null) into the page; true when that changed anything: the model, or
    // the edits the page holds. A paste that puts nothing in, or only what the page held already, is no
    // change.
    virtual bool paste(unit const* u) = 0;
    // Makes the record's source current and focuses its field; false when the source is not this page's.
    virtual bool navigate(validator::record const& record);
    virtual bool can_append_item() const;
    virtual void append_item();
    virtual bool can_remove_item() const;
    virtual void remove_item();
    // True while the page polls a controller: the host then locks its editing commands.
    virtual bool in_poll_state() const;
    // True while the editor is inside a page's building, showing or storing. A box shown there runs an
    // event loop of its own: whatever would replace or destroy the editor waits until this is false.
    virtual bool is_busy() const;

    // The host's view mode: a read-only view of the model instead of the input widgets.
    bool is_readonly() const;
    void set_readonly(bool readonly);

private:
    bool readonly_ = false;
};
