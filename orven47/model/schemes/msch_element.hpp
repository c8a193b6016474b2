#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/schemes/msch_definitions.hpp"
#include "orven47/model/schemes/msch_element_data.hpp"

#include "common/msch_color.hpp"
#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <boost/operators.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>
#include <utility>

class msch;
class orven47;

// One element of a mnemonic scheme or pop-up window: a value, an icon, a banner, a bar graph, a
// gauge, an animated line, a small trend, a regulator face plate, a button, a complex bar, a channel
// parameter, a complex value, a radio list, a time, an animated image, a cyclogram or a command face
// plate. One class holds every kind: the common part below and the per-kind records, which every
// element carries whatever its kind; the kind decides which are saved, drawn and packed.
//
// The element is a unit of its own class, so whoever is handed a unit (a validation record's source,
// an editor's selection) tells an element from its scheme (msch, msch_face) by the dynamic type.
// It reads, writes, verifies and validates nothing itself: its scheme list packs it into the
// controller and its scheme checks it.
//
// The common part is plain public data: the property editor, the canvas, the controller record and
// the comparison all go through it field by field, and no field constrains another. The per-kind
// records are reached through accessors: an element that has never had them changed shares one
// constant set of defaults, so the 800 slots of every scheme and window stay small. The first
// non-const access to a record gives the element its own copy of that record alone (an element reads
// and changes only the records of its kind); copies of an element are always deep.
//
// The element's number is its unit number: its slot in the scheme, -1 until a scheme numbers it.
// Copying does not copy it: an assignment keeps the target's number and a copy starts unnumbered.
class msch_element : public unit, boost::equality_comparable<msch_element>
{
public:
    using kind_type = tagged_enum<msch_element_definition>;
    using value_prec_type = tagged_enum<msch_value_prec_definition>;
    using icon_type = tagged_enum<msch_icon_definition>;
    using dir_type = tagged_enum<msch_dir_definition>;
    using status_type = tagged_enum<msch_status_definition>;
    using invers_type = tagged_enum<msch_invers_definition>;
    using rotate_dir_type = tagged_enum<msch_fan_rotate_dir_definition>;
    using button_mode_type = tagged_enum<msch_button_mode_definition>;
    using button_move_mode_type = tagged_enum<msch_button_move_mode_definition>;
    using vert_size_type = tagged_enum<msch_cbar_vert_size_definition>;
    using legend_pos_type = tagged_enum<msch_cbar_legend_pos_definition>;
    using param_type_type = tagged_enum<msch_param_type_definition>;
    using interface_type = tagged_enum<msch_cvalue_interface_type_definition>;
    using time_type_type = tagged_enum<msch_time_type_definition>;
    using time_format_type = tagged_enum<msch_time_format_definition>;

    using banner_items_type = std::array<msch_status_item, 4>;
    using image_states_type = std::array<msch_image_state, 8>;
    using cmd_states_type = std::array<msch_cmd_state, 3>;

    // The widest shown value of a named list, in characters.
    static constexpr unsigned MAX_VALUE_WIDTH = 15;
    // The characters the record keeps of the element's text (an icon's symbol) and of each line of a
    // banner's message.
    static constexpr unsigned MAX_SYMBOL_WIDTH = 14;
    static constexpr unsigned MAX_MESSAGE_WIDTH = 19;
    // The element's record in the controller's scheme area.
    static constexpr unsigned RECORD_SIZE = 204;

    // An element of the kind with every field at the kind's defaults, unnumbered.
    explicit msch_element(kind_type kind = msch_element_definition::none);
    // Every field, preview_state included, and the records deep; the number stays out (unit).
    msch_element(msch_element const& other) = default;
    msch_element(msch_element&& other) = default;
    msch_element& operator=(msch_element const& other) = default;
    msch_element& operator=(msch_element&& other) = default;
    ~msch_element() override;

    // The size of a new element of the kind, for the kinds that have one (value, icon, radio, image,
    // cyclo, command; a radio list also becomes a list of names). The property editor calls it again
    // when the user changes an element's kind; other kinds keep their size.
    void set_default_size();

    // "<kind caption> [<number + 1>]".
    std::wstring caption() const;
    std::wstring name() const override { return caption(); }

    // The caption of an icon, as the panel will show it.
    void set_banner_text(std::wstring const& text);

    // What the canvas draws for the state previewed (preview_state): a banner shows its item
    // preview_state mod 4, a button its state mod 4, a fan icon its fan state mod 2 and a command
    // its state mod 3; every other element its own fields.
    msch_color cur_color() const;
    msch_color cur_bgcolor() const;
    bool cur_transparent() const;
    unsigned char cur_font_size() const;
    std::wstring cur_text() const;
    // A banner's status is that of its first item, whatever the state previewed.
    status_type cur_status() const;

    // The characters a shown value needs: with names set and a list of names, the widest of the
    // names in use (at most 8 of them, each at most MAX_VALUE_WIDTH); otherwise digits.
    unsigned value_width(bool names) const;

    // A jump button or a pop-up button: only a plain button jumps, never a check box or a tumbler.
    bool is_move_button() const;
    bool is_mnemo_button() const;

    // The comparison of a verification, property by property as the kind has them; every difference
    // becomes an error record in v (when given) headed by this element's caption, with owner (the
    // scheme or window holding this element) as its source. Without v it only answers.
    bool verify_eq(validator* v, msch_element const& other, msch const& owner) const;
    friend bool operator==(msch_element const& a, msch_element const& b);

    // The element's controller record: size (RECORD_SIZE) bytes, zero on entry. The device decides
    // the edit bits, the shown width and the numbers of the library pictures items name.
    void pack(void* record, unsigned size, orven47 const& dev) const;
    // Sets the fields a record carries on a fresh element of the record's kind; library pictures
    // are named as the library read with the record names them: picture k (from 1) by library[k - 1],
    // one past the names given by its number ("3").
    void unpack(void const* record, unsigned size, std::vector<std::wstring> const& library = {});

    // The per-kind records. The non-const forms make the element's own copy first.
    msch_trend_data const& trend() const { return m_data.trend.get(defaults().trend); }
    msch_trend_data& trend() { return m_data.trend.own(defaults().trend); }
    msch_value_items const& value_items() const { return m_data.value_items.get(defaults().value_items); }
    msch_value_items& value_items() { return m_data.value_items.own(defaults().value_items); }
    banner_items_type const& banner_items() const { return m_data.banner_items.get(defaults().banner_items); }
    banner_items_type& banner_items() { return m_data.banner_items.own(defaults().banner_items); }
    msch_button_states const& button_states() const { return m_data.button_states.get(defaults().button_states); }
    msch_button_states& button_states() { return m_data.button_states.own(defaults().button_states); }
    msch_button_states const& fan_states() const { return m_data.fan_states.get(defaults().fan_states); }
    msch_button_states& fan_states() { return m_data.fan_states.own(defaults().fan_states); }
    image_states_type const& image_states() const { return m_data.image_states.get(defaults().image_states); }
    image_states_type& image_states() { return m_data.image_states.own(defaults().image_states); }
    cmd_states_type const& cmd_states() const { return m_data.cmd_states.get(defaults().cmd_states); }
    cmd_states_type& cmd_states() { return m_data.cmd_states.own(defaults().cmd_states); }

    // The common part, in the order of the element record. Colours are 16-bit scheme colours;
    // channels are global channel numbers (channel is a plain number here: the element record and
    // the pickers hand it on as such).
    kind_type type;
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned height = 0;
    int channel = 0;
    msch_color color;
    msch_color bgcolor;
    bool transparent = true;
    // Characters of a shown value.
    unsigned digits = 8;
    value_prec_type value_prec = msch_value_prec_definition::max;
    icon_type icon;
    // The caption of an icon; set it through set_banner_text.
    std::wstring banner_text;
    unsigned char font_size = 0;
    // The set-point option, kept for the record.
    unsigned char limits = 0;
    // Show set-point triggering by colour.
    bool color_limits = false;
    dir_type dir;
    status_type status;
    invers_type invers;
    // The value may be edited from the panel.
    bool edit = false;
    bool dont_show_static = false;
    rotate_dir_type rotate_dir;
    // The panel asks before acting.
    bool confirm_button = false;
    // The button jumps to a screen group (butt_move_mode, butt_move_num).
    bool move_button = false;
    button_mode_type butt_mode;
    button_move_mode_type butt_move_mode;
    unsigned butt_move_num = 0;
    ::channel edit_chan;
    // The state the canvas previews; never saved, packed or compared, but copied with the element.
    unsigned preview_state = 0;
    // The button opens pop-up window butt_mnemo_num at (mnemo_x, mnemo_y).
    bool mnemo_button = false;
    unsigned butt_mnemo_num = 0;
    unsigned mnemo_x = 0;
    unsigned mnemo_y = 0;
    // The legend of a gauge, complex bar or complex value.
    msch_color legend_color;
    vert_size_type vert_size;
    legend_pos_type legend_pos;
    // A complex bar may not be edited with its slider.
    bool ban_slider = false;
    // The tick marks of a complex bar.
    msch_color grad_color;
    param_type_type param_type;
    // The name is the record's, misspelt as it has always been.
    interface_type iterf_type;
    time_type_type time_type;
    time_format_type time_format;
    // The channel whose state hides the element.
    ::channel hide_elems;
    // The normal zone of a gauge.
    msch_color gauge_disc_color{0xFF00};
    bool gauge_show_value = false;
    bool gauge_show_legend = false;
    // The jump number is read from ref_chan.
    bool is_ref_num = false;
    ::channel ref_chan{::channel::FIRST_AO};
    // A command element may start its command from the panel.
    bool cm_is_control = false;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    // The common keys, the keys of the kind, then "edit_chan".
    void do_save(s11n::storage& node) const override;
    // Every key is optional and keeps its field when absent ("banner_text" aside, which empties);
    // the element is not rebuilt for the kind it loads. An enumeration key not in its table
    // (std::out_of_range), a text that does not convert (s11n::storage::cast_error) or a sub-record
    // node without what it requires (s11n::storage::no_child) fails the load, the element unchanged.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    // The records as a new element has them.
    struct kind_data
    {
        msch_trend_data trend;
        msch_value_items value_items;
        banner_items_type banner_items;
        msch_button_states button_states{L"button_states"};
        msch_button_states fan_states{L"fan_states"};
        image_states_type image_states;
        cmd_states_type cmd_states = default_cmd_states();
    };

    // One record of the element's own, if it has one: made from the defaults at the first non-const
    // access, copied deep. Each record apart, so an element owns only those its kind changes.
    template <class Record>
    class own_record
    {
    public:
        own_record() = default;
        own_record(own_record const& other)
            : m_own(other.m_own ? std::make_unique<Record>(*other.m_own) : nullptr)
        {
        }
        own_record(own_record&&) noexcept = default;
        own_record& operator=(own_record const& other)
        {
            if (this != &other)
                m_own = other.m_own ? std::make_unique<Record>(*other.m_own) : nullptr;
            return *this;
        }
        own_record& operator=(own_record&&) noexcept = default;
        ~own_record() = default;

        Record const& get(Record const& defaults) const { return m_own ? *m_own : defaults; }
        Record& own(Record const& defaults)
        {
            if (!m_own)
                m_own = std::make_unique<Record>(defaults);
            return *m_own;
        }

    private:
        std::unique_ptr<Record> m_own;
    };

    struct own_records
    {
        own_record<msch_trend_data> trend;
        own_record<msch_value_items> value_items;
        own_record<banner_items_type> banner_items;
        own_record<msch_button_states> button_states;
        own_record<msch_button_states> fan_states;
        own_record<image_states_type> image_states;
        own_record<cmd_states_type> cmd_states;
    };

    static kind_data const& defaults();

    // The text and background colours of the state previewed.
    std::pair<msch_color, msch_color> preview_colors() const;
    void save_kind(s11n::storage& node) const;
    void load_kind(s11n::storage const& node);
    bool compare(validator* v, msch_element const& other, unit const& owner, std::wstring const& tag) const;

    // Empty while the element has the default records.
    own_records m_data;
};

// Whether the panel may set the element's channel: a channel below 600 must be enabled; values and
// complex values need a hand-input calculated channel or a free discrete output, buttons a free
// discrete output and no jump, complex bars and radio lists a hand-input calculated channel. A free
// output is enabled, discrete and without output formulas. Other kinds always may.
bool msch_element_can_control(orven47 const& dev, msch_element const& e);

// A value element on a calculated channel of the device that the operator sets by hand.
bool msch_element_is_manual_input(orven47 const& dev, msch_element const& e);
