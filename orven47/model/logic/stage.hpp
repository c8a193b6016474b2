#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/record.hpp"

#include "common/tagged_enum.hpp"
#include "common/timestamp.hpp"
#include "common/unit.hpp"

#include <array>
#include <cstdint>
#include <string>

class msch;

// The kind of a cyclogram point: a command fired at a moment from the start of the stage, when a
// discrete output switches on, or when the stage ends.
struct event_point_type_definition
{
    enum value_type : std::int32_t { time = 0, event = 1, finish = 2 };
    TAGGED_ENUM_DEFINITION(event_point_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {time, {L"time", L"Временная"}},
        {event, {L"event", L"Событийная"}},
        {finish, {L"finish", L"Окончание"}})
};

// One stage of the cyclogram: a timed (or unlimited) step with up to MAX_POINTS control points, which
// may repeat and hand over to a next stage, and which commands and the schemes' cyclogram elements
// start and stop. Its number (0-39) is its place in the cyclogram; elsewhere stage i is the channel
// 1134 + i, a command action's stage index i, or a stage's next i + 1.
//
// A stage has no exchange of its own: the cyclogram moves all 40 in one block, each as its 227-byte
// record (pack, unpack).
class stage : public unit
{
public:
    using point_type = tagged_enum<event_point_type_definition>;

    static constexpr unsigned MAX_POINTS = 50;
    static constexpr unsigned RECORD_SIZE = 227;
    static constexpr unsigned POS_SIZE = 19;

    // Validation causes: the field of the cyclogram page a finding points at. Point i (1-based) adds i
    // to the causes of its command, time and output.
    static constexpr int CAUSE_NEXT = 1;
    static constexpr int CAUSE_STEPS = 2;
    static constexpr int CAUSE_DURATION = 3;
    static constexpr int CAUSE_POINT_TIME = 3;
    static constexpr int CAUSE_POINT_COMMAND = 53;
    static constexpr int CAUSE_POINT_OUT = 103;
    static constexpr int CAUSE_POS = 255;

    struct point
    {
        point_type type;
        // 0 none, k command k (1-based).
        unsigned command_num = 0;
        // An event point's discrete output, its global channel number (440-599).
        unsigned out_num = 0;
        // A time point's moment from the start of the stage.
        timestamp::time time;

        // The type and what the type uses: the time, the output or the command.
        friend bool operator==(point const& a, point const& b);
        friend bool operator!=(point const& a, point const& b) { return !(a == b); }

        // "type", "command_num", "out_num", "time", all four for every point; each optional on loading.
        void save(s11n::storage& node) const;
        void load(s11n::storage const& node);
    };

    stage();
    // Everything but the unit number.
    stage(stage const& other);
    stage(stage&& other);
    stage& operator=(stage const& other);
    stage& operator=(stage&& other);
    ~stage() override;

    // "Стадия 1" for n = 0.
    static std::wstring name(unsigned n);
    std::wstring name() const override;

    // The comparison of verification and of the cyclogram page; the comment takes no part, and the
    // duration and repetitions of an unlimited stage neither.
    friend bool operator==(stage const& a, stage const& b);
    friend bool operator!=(stage const& a, stage const& b) { return !(a == b); }

    // The 227-byte record, into bytes the caller zeroed and back; bits the record does not use are left
    // as they are. All 50 point slots are written; the count byte is the number of points in use, so
    // the controller never runs a slot the stage does not hold. unpack leaves the comment as it is,
    // and the length and repetitions of an unlimited stage.
    void pack(record const& r) const;
    void unpack(const_record const& r);

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool on) { m_enabled = on; }
    std::wstring const& comment() const { return m_comment; }
    void set_comment(std::wstring const& text) { m_comment = text; }
    // The name on the panel; set as the controller shows it.
    std::wstring const& pos() const { return m_pos; }
    void set_pos(std::wstring const& text);
    bool is_infinite() const { return m_infinite; }
    void set_infinite(bool on) { m_infinite = on; }
    bool is_arch() const { return m_arch; }
    void set_arch(bool on) { m_arch = on; }
    unsigned step_count() const { return m_step_count; }
    void set_step_count(unsigned n) { m_step_count = n; }
    timestamp::time const& duration() const { return m_duration; }
    void set_duration(timestamp::time const& t) { m_duration = t; }
    // 0 none, k stage k (1-based).
    unsigned next() const { return m_next; }
    void set_next(unsigned k) { m_next = k; }
    // The point count as files and the controller carried it; the cyclogram page keeps it equal to size().
    unsigned point_cnt() const { return m_point_cnt; }
    void set_point_cnt(unsigned n) { m_point_cnt = n; }
    bool is_start_enab() const { return m_start_enabled; }
    void set_start_enab(bool on) { m_start_enabled = on; }
    bool is_pause_enab() const { return m_pause_enabled; }
    void set_pause_enab(bool on) { m_pause_enabled = on; }
    bool is_confirm_enab() const { return m_confirm_enabled; }
    void set_confirm_enab(bool on) { m_confirm_enabled = on; }

    // The points in use.
    unsigned size() const { return m_size; }
    // At most MAX_POINTS in use; the other slots keep their points.
    void resize(unsigned n);
    // The slots past the points in use back to default points: the controller never runs them, no
    // page shows them and no file keeps them, so a verification leaves them out.
    void clear_unused();
    // Any slot below MAX_POINTS, in use or not.
    point& operator[](unsigned i) { return m_points[i]; }
    point const& operator[](unsigned i) const { return m_points[i]; }

protected:
    // The cyclogram exchanges all 40 stages at once.
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // Every key optional; the points in use become those of the file, MAX_POINTS at most.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    bool m_enabled = false;
    std::wstring m_comment;
    std::wstring m_pos;
    bool m_infinite = false;
    bool m_arch = false;
    unsigned m_step_count = 0;
    timestamp::time m_duration{0, 0, 1};
    unsigned m_next = 0;
    unsigned m_point_cnt = 0;
    std::array<point, MAX_POINTS> m_points{};
    unsigned m_size = 0;
    bool m_start_enabled = false;
    bool m_pause_enabled = false;
    bool m_confirm_enabled = false;
};

// Whether a scheme (or window) lets the operator start and stop the stage of channel stage: one of
// its elements in use is a cyclogram element on that channel that may be used from the panel.
bool controls_stage(msch const& scheme, channel stage);
