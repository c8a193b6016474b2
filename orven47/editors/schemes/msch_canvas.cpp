#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/schemes/msch_paint.hpp"
#include "orven47/editors/module_resources.hpp"

#include "orven47/editors/schemes/msch_props_link.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/history_keys.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Title bar of a pop-up window and its 1-pixel border: elements stay below and inside them.
constexpr int FACE_TITLE = 40;
constexpr int FACE_MARGIN = 1;
constexpr int GRIP_HALF = 5;
constexpr unsigned FACE_MIN = 100;
constexpr unsigned FACE_MAX_X = 512;
constexpr unsigned FACE_MAX_Y = 359;
constexpr QRgb GRIP_FILL = qRgb(205, 20, 20);
constexpr QRgb SELECTION_PEN = qRgb(25, 20, 200);

template <typename T>
T bound(T lo, T v, T hi)
{
    return std::max(lo, std::min(v, hi));
}

bool is_kind(msch_element const& e, std::initializer_list<msch_element_definition::value_type> kinds)
{
    return std::find(kinds.begin(), kinds.end(), e.type.value()) != kinds.end();
}

// Kinds whose size follows their painter: no grips are drawn and dragging a corner does nothing.
bool has_fixed_shape(msch_element const& e)
{
    using k = msch_element_definition;
    return is_kind(e, {k::value, k::icon, k::radio, k::time, k::cyclo});
}

bool draws_no_grips(msch_element const& e)
{
    using k = msch_element_definition;
    return has_fixed_shape(e) || is_kind(e, {k::control, k::command});
}

void grow_to_picture(unsigned& w, unsigned& h, msch_image_data const& picture, unsigned extra)
{
    if (picture.buf.empty())
        return;
    w = std::max(w, picture.x + extra);
    h = std::max(h, picture.y + extra);
}

// Complex values and command face plates come in a normal and a big size.
void size_by_interface(msch_element const& e, unsigned& w, unsigned& h, QSize normal, QSize big)
{
    QSize const s = e.iterf_type.value() == msch_cvalue_interface_type_definition::big ? big : normal;
    w = unsigned(s.width());
    h = unsigned(s.height());
}

} // namespace

msch_font_cell msch_scheme_font_cell(unsigned font_size)
{
    static constexpr std::array<msch_font_cell, 7> cells{
        {{6, 7}, {8, 9}, {11, 14}, {17, 21}, {26, 31}, {37, 43}, {74, 86}}};
    return cells[std::min<std::size_t>(font_size, cells.size() - 1)];
}

namespace {

QImage canvas_picture(char const* name)
{
    init_module_resources();
    return QImage(QStringLiteral(":/images/") + QLatin1String(name));
}

} // namespace

msch_canvas::msch_canvas(orven47& device, QWidget* parent, msch_props_link* props)
    : QWidget(parent)
    , device(device)
    , props(props)
    , fan_picture(canvas_picture("msch_fan.png"))
    , fan32_picture(canvas_picture("msch_fan32.png"))
    , lamp_picture(canvas_picture("msch_lamp_icn.png"))
    , sound_picture(canvas_picture("msch_sound_icn.png"))
    , valve_picture(canvas_picture("msch_valve_icn.png"))
    , button_picture(canvas_picture("msch_button_icn.png"))
    , drag_picture(canvas_picture("msch_hhh_drag.png"))
    , cross_picture(canvas_picture("msch_hhh_cross.png"))
    , band(QPoint(0, 0), QPoint(-1, -1))
{
    setFixedSize(msch::CANVAS_WIDTH, msch::CANVAS_HEIGHT);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    setMouseTracking(true);
    setAcceptDrops(true);
    install_shortcut_filter();
    // The property editor tells of its edits itself, each as a change of the scheme or the one element it
    // made. A drag tells the rows where the element goes; the drag's end is the step.
    props_there = dynamic_cast<QObject*>(props);
    if (props)
        props->on_edit([this](msch_edit edit) {
            if (edit == msch_edit::committed)
                commit_step();
            else if (mode != MODE_DRAG)
                take_snapshot(false, edit == msch_edit::typing);
        });
}

msch_canvas::~msch_canvas()
{
    // The property editor may outlive the canvas (a row typed in commits as it loses the focus, also as
    // its window goes): it tells nothing more to a canvas gone.
    if (props && props_there)
        props->on_edit({});
}

int msch_canvas::canvas_width() const
{
    return is_face && scheme ? int(scheme->face_size_x()) : int(msch::CANVAS_WIDTH);
}

int msch_canvas::canvas_height() const
{
    return is_face && scheme ? int(scheme->face_size_y()) : int(msch::CANVAS_HEIGHT);
}

void msch_canvas::show_scheme(msch* s)
{
    // The pictures decoded for the scheme shown go with it: shown again (the page visited anew), it
    // keeps those its bytes still hold.
    if (s != scheme) {
        element_pictures.clear();
        element_picture_bytes = 0;
    }
    scheme = s;
    current = nullptr;
    is_face = s && s->is_face();
    selection.clear();
    history = s ? &s->history() : nullptr;
    if (s) {
        // Showing is no edit: the history goes on from the step it stands at, also one an undo took back
        // before the scheme was left, so that the next undo takes back the edit before it. Only elements
        // changed away from the canvas since (the page cleared them, a file or a controller brought
        // others) become a step of their own.
        if (!history_shows_scheme())
            take_snapshot(false);
        if (s->bg_image() != background_bytes)
            take_background(s->bg_image());
    } else {
        take_background({});
    }
    refresh();
}

bool msch_canvas::take_background(std::vector<unsigned char> const& bytes)
{
    background.reset();
    background_bytes.clear();
    if (bytes.empty())
        return false;
    // Never larger than the panel: a bigger one does not load from a file, nor is it decoded here.
    QImage picture = msch_picture::background(bytes);
    if (picture.isNull())
        return false;
    background = std::move(picture);
    background_bytes = bytes;
    return true;
}

void msch_canvas::set_current(msch_element* e)
{
    if (e != current) {
        current = e;
        if (!e) {
            show_scheme_props();
        } else {
            if (props)
                props->set_object(e);
            emit element_changed(e);
        }
    }
    if (!e)
        selection.clear();
}

void msch_canvas::select(std::vector<msch_element*> elements)
{
    selection = std::move(elements);
    update();
}

void msch_canvas::show_scheme_props()
{
    if (props && scheme)
        props->set_object(scheme);
}

void msch_canvas::drop_current_silently()
{
    current = nullptr;
    show_scheme_props();
}

bool msch_canvas::has_selection(msch_element const* e) const
{
    return std::find(selection.begin(), selection.end(), e) != selection.end();
}

bool msch_canvas::history_shows_scheme() const
{
    int const at = history ? history->current() : -1;
    if (!scheme || at < 0)
        return false;
    if (!(history->settings()[std::size_t(at)] == scheme->settings()))
        return false;
    msch_history::elements const& shown = history->snapshots()[std::size_t(at)];
    if (shown.size() != scheme->element_count())
        return false;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (!(shown[i] == scheme->element(i)))
            return false;
    return true;
}

void msch_canvas::take_snapshot(bool tell, bool open)
{
    if (!scheme || !history)
        return;
    msch_history::elements elems;
    elems.reserve(scheme->element_count());
    for (std::size_t i = 0; i < scheme->element_count(); ++i)
        elems.push_back(scheme->element(i));
    msch_history::selection indices;
    for (auto* e : selection)
        indices.push_back(scheme->element_index(e));
    int const last = history->current();
    msch_settings const* was = last >= 0 ? &history->settings()[std::size_t(last)] : nullptr;
    msch_settings const& settings = scheme->settings();
    // Every change of the scheme ends in a snapshot; one that differs from the last tells of it.
    bool const changed =
        tell && last >= 0 && (history->snapshots()[std::size_t(last)] != elems || !(*was == settings));
    history->push(elems, indices, settings, open);
    if (changed)
        emit scheme_changed();
}

void msch_canvas::take_step(bool open)
{
    take_snapshot(false, open);
}

void msch_canvas::commit_step()
{
    if (history)
        history->close();
}

void msch_canvas::refresh()
{
    setFixedSize(canvas_width(), canvas_height());
    place_all();
    // Painted once the event at hand is handled, and once for all the changes it brought.
    update();
}

void msch_canvas::place_all()
{
    if (!scheme)
        return;
    for (std::size_t i = 0; i < scheme->element_count(); ++i) {
        msch_element const& e = scheme->element(i);
        screen_rect(&e) = QRect(QPoint(e.left, e.top), fitted_size(e));
    }
}

QRect& msch_canvas::screen_rect(msch_element const* e)
{
    return screen_rects.try_emplace(e, QRect(0, 0, -1, -1)).first->second;
}

void msch_canvas::fit(msch_element& e)
{
    QSize const size = fitted_size(e);
    e.width = unsigned(size.width());
    e.height = unsigned(size.height());
    // The panel's field width follows the format; the record takes it from here.
    if (e.type.value() == msch_element_definition::time)
        e.digits = time_digits(e);
    screen_rect(&e) = QRect(e.left, e.top, int(e.width), int(e.height));
}

unsigned msch_canvas::time_digits(msch_element const& e)
{
    return e.time_format.value() == msch_time_format_definition::mmss ? 5 : 8;
}

QSize msch_canvas::fitted_size(msch_element const& e) const
{
    using k = msch_element_definition;
    unsigned w = e.width;
    unsigned h = e.height;
    switch (e.type.value()) {
    case k::icon:
        if (e.icon.value() == msch_icon_definition::value_type::valve) {
            QSizeF const n = natural_size(e, device);
            w = unsigned(std::lround(n.width()));
            h = unsigned(std::lround(n.height()));
        } else if (e.icon.value() == msch_icon_definition::value_type::fan) {
            w = h = e.cur_font_size() != 0 ? 48 : 32;
        }
        break;
    case k::banner: {
        for (auto const& item : e.banner_items())
            grow_to_picture(w, h, item.image, 0);
        QSizeF const b = banner_natural_size(e.banner_items(), e.banner_items()[e.preview_state & 3].font_size);
        w = std::max(w, unsigned(b.width()));
        h = std::max(h, unsigned(b.height()));
        QSizeF const n = natural_size(e, device);
        w = std::max(w, unsigned(n.width()));
        h = std::max(h, unsigned(n.height()));
        w = std::max(w, 20u);
        h = std::max(h, 20u);
        break;
    }
    case k::bar:
        w = std::max(w, 32u);
        h = std::max(h, 32u);
        break;
    case k::gauge:
        w = h = bound(e.gauge_show_legend ? 200u : 40u, std::min(w, h), 591u);
        break;
    case k::stream:
        w = std::max(w, 20u);
        h = std::max(h, 20u);
        break;
    case k::trend: {
        unsigned n = 1;
        auto const& chans = e.trend().chans;
        for (unsigned i = 0; i < chans.size(); ++i)
            if (chans[i].chan != 0xFFFFFFFF)
                n = i + 1;
        w = std::max(w, 70 * n);
        h = std::max(h, 60u);
        break;
    }
    case k::button:
        for (auto const& state : e.button_states().items)
            grow_to_picture(w, h, state.image, 12);
        {
            QSizeF const n = natural_size(e, device);
            w = std::max(w, unsigned(n.width()));
            h = std::max(h, unsigned(n.height()));
        }
        break;
    case k::cbar:
        if (e.dir.value() == msch_dir_definition::right || e.dir.value() == msch_dir_definition::left) {
            h = 82;
            w = std::max(w, 512u);
        } else {
            h = std::max(h, is_face ? 319u : 359u);
            w = e.vert_size.value() == msch_cbar_vert_size_definition::small ? 127 : 170;
        }
        break;
    case k::param: {
        // Font sizes past the font table count as its last size here too.
        unsigned const f = std::min<unsigned>(e.cur_font_size(), 6);
        msch_font_cell const c = msch_scheme_font_cell(f);
        std::size_t const len = parameter_size_text(e, device).size();
        unsigned const need_w = unsigned(f * 65.0 / 7 + double(c.w) * double(len));
        unsigned need_h = unsigned(c.h + 6);
        if (e.param_type.value() == msch_param_type_definition::name
            && parameter_text(e, device).find(L'\n') != std::wstring::npos)
            need_h = unsigned(2.5 * need_h);
        w = std::max({w, need_w, 20u});
        h = std::max({h, need_h, 20u});
        break;
    }
    case k::cvalue:
        size_by_interface(e, w, h, QSize(166, 86), QSize(246, 116));
        break;
    case k::radio: {
        std::size_t m = 0;
        for (auto const& name : e.value_items().names) {
            std::array<char, msch_element::MAX_VALUE_WIDTH + 1> field{};
            unit::encode_t9str(name.name, field.data(), unsigned(field.size()));
            std::size_t len = std::find(field.begin(), field.end(), '\0') - field.begin();
            while (len > 0 && field[len - 1] == ' ')
                --len;
            m = std::max(m, std::min<std::size_t>(std::max<std::size_t>(len, 1), msch_element::MAX_VALUE_WIDTH));
        }
        w = std::max(w, unsigned(msch_scheme_font_cell(e.cur_font_size()).w * (m + 3)));
        break;
    }
    case k::image:
        w = std::max(w, 20u);
        h = std::max(h, 20u);
        for (auto const& state : e.image_states()) {
            grow_to_picture(w, h, state.image, 0);
            grow_to_picture(w, h, state.image2, 0);
        }
        break;
    case k::command:
        size_by_interface(e, w, h, QSize(176, 86), QSize(236, 116));
        break;
    default:
        break;
    }
    return QSize(int(w), int(h));
}

void msch_canvas::keep_inside(msch_element& e)
{
    std::int64_t const m = is_face ? FACE_MARGIN : 0;
    std::int64_t const t = is_face ? FACE_TITLE : 0;
    std::int64_t const W = canvas_width();
    std::int64_t const H = canvas_height();
    std::int64_t left = bound(m, std::int64_t(e.left), W - m);
    std::int64_t top = bound(t, std::int64_t(e.top), H - m);
    std::int64_t const height = bound<std::int64_t>(0, e.height, std::max<std::int64_t>(H - m - t, 0));
    std::int64_t const width = bound<std::int64_t>(0, e.width, std::max<std::int64_t>(W - m, 0));
    left = bound(m, left + width, W - m) - width;
    top = bound(t, top + height, H - m) - height;
    e.left = int(left);
    e.top = int(top);
    e.width = unsigned(width);
    e.height = unsigned(height);
}

QPoint msch_canvas::free_place(msch_element_definition::value_type k)
{
    // The size the element will be drawn in; the probe stays out of the cache of screen rectangles.
    QSize const size = fitted_size(msch_element(k));
    int const m = is_face ? FACE_MARGIN : 0;
    int const t = is_face ? FACE_TITLE : 0;
    // On the grid's nodes where there is a grid, else in steps of the duplicate offset.
    bool const grid = scheme->is_grid() && scheme->step_x() > 0 && scheme->step_y() > 0;
    int const sx = grid ? int(scheme->step_x()) : std::max(scheme->off_x(), 1);
    int const sy = grid ? int(scheme->step_y()) : std::max(scheme->off_y(), 1);
    std::vector<QRect> taken;
    taken.reserve(scheme->element_count());
    for (std::size_t i = 0; i < scheme->element_count(); ++i) {
        msch_element const& e = scheme->element(i);
        QRect const shown = screen_rect(&e);
        taken.push_back(shown.isValid() ? shown : QRect(e.left, e.top, int(e.width), int(e.height)));
    }
    int const first_x = grid ? (m + sx - 1) / sx * sx : m;
    int const first_y = grid ? (t + sy - 1) / sy * sy : t;
    for (int y = first_y; y + size.height() <= canvas_height() - m; y += sy) {
        for (int x = first_x; x + size.width() <= canvas_width() - m; x += sx) {
            QRect const spot(QPoint(x, y), size);
            if (std::none_of(taken.begin(), taken.end(), [&spot](QRect const& r) { return r.intersects(spot); }))
                return spot.topLeft();
        }
    }
    // A full canvas: the top left, over what is there.
    return QPoint(m, t);
}

void msch_canvas::normalize_selection()
{
    using k = msch_element_definition;
    int const W = canvas_width();
    int const H = canvas_height();
    for (auto* e : selection) {
        QRect const r = screen_rect(e).normalized();
        e->left = bound(0, r.left(), W);
        e->top = bound(0, r.top(), H);
        if (is_kind(*e, {k::value, k::banner, k::button, k::radio})) {
            e->width = unsigned(std::max(r.width(), 0));
            e->height = unsigned(std::max(r.height(), 0));
        } else {
            e->width = unsigned(bound(2, r.width(), W));
            e->height = unsigned(bound(2, r.height(), H));
            if (W - e->left < int(e->width))
                e->left = W - int(e->width);
            if (H - e->top < int(e->height))
                e->top = H - int(e->height);
        }
    }
}

QRect msch_canvas::drawn_bounds(msch_element& e)
{
    if (!scheme)
        return QRect();
    QPicture picture;
    {
        QPainter painter(&picture);
        paint_element(e, painter);
    }
    // The grips reach GRIP_HALF past the corners, the pens of the selection and the frames a pixel or two.
    constexpr int MARGIN = GRIP_HALF + 3;
    QRect const drawn = picture.boundingRect().normalized() | screen_rect(&e).normalized();
    return drawn.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
}

void msch_canvas::snap_to_grid(msch_element& e, unsigned step_x, unsigned step_y)
{
    // A step of 0 comes only from a hand-edited file: there is no grid to snap to.
    if (step_x == 0 || step_y == 0)
        return;
    std::int64_t const sx = step_x;
    std::int64_t const sy = step_y;
    std::int64_t const left = std::max(e.left, 0);
    std::int64_t const top = std::max(e.top, 0);
    std::int64_t const gx = left / sx * sx;
    std::int64_t const gy = top / sy * sy;
    std::int64_t const w = e.width;
    std::int64_t const h = e.height;
    std::array<std::pair<std::int64_t, std::int64_t>, 4> const nodes{
        {{gx, gy}, {gx + sx, gy}, {gx + sx, gy + sy}, {gx, gy + sy}}};
    std::array<std::pair<std::int64_t, std::int64_t>, 4> const corners{
        {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}}};
    int best = 0;
    double best_distance = 0;
    for (int i = 0; i < 4; ++i) {
        double const dx = double(nodes[i].first - corners[i].first);
        double const dy = double(nodes[i].second - corners[i].second);
        double const d = std::round(std::sqrt(dx * dx + dy * dy) * 1e7) / 1e7;
        // A later pair wins a tie.
        if (i == 0 || d <= best_distance) {
            best = i;
            best_distance = d;
        }
    }
    auto const [nx, ny] = nodes[best];
    e.left = int(best == 1 || best == 2 ? nx - w : nx);
    e.top = int(best == 2 || best == 3 ? ny - h : ny);
    keep_inside(e);
}

QRect msch_canvas::grip_square(QRect const& r, int corner)
{
    QPoint const c = corner == 0 ? r.topLeft() : corner == 1 ? r.topRight() : corner == 2 ? r.bottomRight() : r.bottomLeft();
    return QRect(QPoint(c.x() - GRIP_HALF, c.y() - GRIP_HALF), QPoint(c.x() + GRIP_HALF, c.y() + GRIP_HALF));
}

msch_element* msch_canvas::element_at(QPoint p)
{
    if (!scheme)
        return nullptr;
    for (std::size_t i = scheme->element_count(); i-- > 0;) {
        msch_element& e = scheme->element(i);
        if (screen_rect(&e).contains(p))
            return &e;
    }
    return nullptr;
}

msch_element* msch_canvas::grip_hit(QPoint p)
{
    grip = GRIP_SELECTION;
    for (auto* e : selection) {
        QRect const r = screen_rect(e);
        for (int corner = 0; corner < 4; ++corner)
            if (grip_square(r, corner).contains(p)) {
                grip = corner;
                return e;
            }
    }
    return nullptr;
}

msch_element* msch_canvas::hover_element(QPoint p) const
{
    for (std::size_t i = 0; i < scheme->element_count(); ++i) {
        msch_element& e = scheme->element(i);
        if (QRect(e.left, e.top, int(e.width), int(e.height)).contains(p))
            return &e;
    }
    return nullptr;
}

QRect msch_canvas::window_grip_rect() const
{
    int const W = canvas_width();
    int const H = canvas_height();
    return QRect(QPoint(W - 11, H - 11), QPoint(W - 1, H - 1));
}

msch const* msch_canvas::preview_window() const
{
    if (!current || !current->mnemo_button)
        return nullptr;
    using m = msch_button_mode_definition;
    if (current->butt_mode.value() == m::checkbox || current->butt_mode.value() == m::tumbler)
        return nullptr;
    auto const& faces = device.msch_faces();
    if (current->butt_mnemo_num >= faces.size())
        return nullptr;
    return &faces[current->butt_mnemo_num];
}

QRect msch_canvas::preview_rect() const
{
    msch const* w = preview_window();
    if (!w)
        return QRect(0, 0, -1, -1);
    return QRect(int(current->mnemo_x), int(current->mnemo_y), int(w->face_size_x()), int(w->face_size_y()));
}

QString msch_canvas::tooltip_text(msch_element const& e) const
{
    using k = msch_element_definition;
    std::wstring text;
    if (e.type.value() == k::trend) {
        for (auto const& pen : e.trend().chans) {
            if (pen.chan == 0xFFFFFFFF)
                continue;
            if (!text.empty())
                text += L";";
            text += ::channel(int(pen.chan)).text();
        }
    } else {
        text = ::channel(e.channel).text();
    }
    QString const tip = QStringLiteral("%1(%2)").arg(QString::fromStdWString(e.type.caption()), QString::fromStdWString(text));
    if (e.type.value() == k::banner || e.type.value() == k::button)
        return tip + QStringLiteral(" st.%1").arg((e.preview_state & 3) + 1);
    if (e.type.value() == k::icon && e.icon.value() == msch_icon_definition::value_type::fan)
        return tip + QStringLiteral(" st.%1").arg((e.preview_state & 1) + 1);
    return tip;
}

void msch_canvas::mousePressEvent(QMouseEvent* event)
{
    if (!scheme)
        return;
    QPoint const p = event->pos();
    if (event->button() == Qt::RightButton) {
        if (current)
            show_state_menu(p);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (msch_element* e = grip_hit(p)) {
        set_current(e);
    } else if (is_face && window_grip_rect().contains(p)) {
        if (current)
            drop_current_silently();
        selection.clear();
        grip = GRIP_WINDOW;
    } else {
        msch_element* e = element_at(p);
        if (!e && preview_rect().contains(p)) {
            mode = MODE_PREVIEW;
            last_pos = press_pos = p;
            return;
        }
        set_current(e);
    }
    if (current && has_selection(current)) {
        mode = MODE_DRAG;
        if (event->modifiers() == Qt::ControlModifier) {
            selection.erase(std::find(selection.begin(), selection.end(), current));
            drop_current_silently();
            mode = MODE_NONE;
        }
    } else if (current) {
        mode = MODE_DRAG;
        if (!(event->modifiers() == Qt::ControlModifier && !scheme->locked()))
            selection.clear();
        selection.push_back(current);
    } else {
        mode = grip == GRIP_WINDOW ? MODE_DRAG : MODE_BAND;
    }
    last_pos = press_pos = p;
    band = QRect(p.x(), p.y(), 0, 0);
    update();
}

void msch_canvas::resize_by_corner(msch_element& e, int dx, int dy)
{
    std::int64_t const W = canvas_width();
    std::int64_t const H = canvas_height();
    auto in = [](std::int64_t v, std::int64_t hi) { return v >= 0 && v <= hi; };
    auto left_edge = [&] {
        if (in(std::int64_t(e.left) + dx, W)) {
            e.left += dx;
            e.width = unsigned(std::int64_t(e.width) - dx);
        }
    };
    auto top_edge = [&] {
        if (in(std::int64_t(e.top) + dy, H)) {
            e.top += dy;
            e.height = unsigned(std::int64_t(e.height) - dy);
        }
    };
    auto right_edge = [&] {
        if (in(std::int64_t(e.left) + e.width + dx, W))
            e.width = unsigned(std::int64_t(e.width) + dx);
    };
    auto bottom_edge = [&] {
        if (in(std::int64_t(e.top) + e.height + dy, H))
            e.height = unsigned(std::int64_t(e.height) + dy);
    };
    switch (grip) {
    case 0: left_edge(); top_edge(); break;
    case 1: right_edge(); top_edge(); break;
    case 2: right_edge(); bottom_edge(); break;
    case 3: left_edge(); bottom_edge(); break;
    default: break;
    }
}

void msch_canvas::move_selection(int dx, int dy)
{
    int const W = canvas_width();
    int const H = canvas_height();
    for (auto* e : selection) {
        e->left = std::max(0, std::min(e->left + dx, W - int(e->width)));
        e->top = std::max(0, std::min(e->top + dy, H - int(e->height)));
    }
}

void msch_canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!scheme || scheme->locked())
        return;
    QPoint const pos = event->pos();
    int const dx = pos.x() - last_pos.x();
    int const dy = pos.y() - last_pos.y();
    if (mode == MODE_DRAG) {
        if (grip >= 0 && current && has_fixed_shape(*current))
            return;
        if ((event->modifiers() & Qt::ShiftModifier) && current) {
            // Left of or above the element the difference is negative: keep the smallest size.
            int const s = std::min(pos.x() - current->left, pos.y() - current->top);
            current->width = current->height = unsigned(std::max(s, 2));
        } else if (grip == GRIP_WINDOW) {
            // Not smaller than the window's elements need, which the property editor and the
            // validation insist on as well.
            unsigned need_x = FACE_MIN;
            unsigned need_y = FACE_MIN;
            for (std::size_t i = 0; i < scheme->element_count(); ++i) {
                need_x = std::max(need_x, scheme->element(i).width);
                need_y = std::max(need_y, scheme->element(i).height + FACE_TITLE);
            }
            // A window already smaller than its elements (from a file) may keep its size.
            auto const sized = [](unsigned size, int d, unsigned need, unsigned hi) {
                std::int64_t const lo = std::min(need, std::max(size, FACE_MIN));
                return unsigned(bound<std::int64_t>(lo, std::int64_t(size) + d, hi));
            };
            scheme->set_face_size_x(sized(scheme->face_size_x(), dx, need_x, FACE_MAX_X));
            scheme->set_face_size_y(sized(scheme->face_size_y(), dy, need_y, FACE_MAX_Y));
            setFixedSize(canvas_width(), canvas_height());
            show_scheme_props();
            emit element_changed(nullptr);
        } else if (grip == GRIP_SELECTION) {
            move_selection(dx, dy);
        } else if (current) {
            resize_by_corner(*current, dx, dy);
        }
        if (current) {
            keep_inside(*current);
            fit(*current);
            if (props)
                props->update_geometry(*current);
        }
    } else if (mode == MODE_BAND) {
        band.setBottomRight(pos);
    } else if (mode == MODE_PREVIEW) {
        if (msch const* w = preview_window()) {
            current->mnemo_x = unsigned(bound(0, int(current->mnemo_x) + dx, canvas_width() - int(w->face_size_x())));
            current->mnemo_y = unsigned(bound(0, int(current->mnemo_y) + dy, canvas_height() - int(w->face_size_y())));
        }
        if (current && props)
            props->update_geometry(*current);
    } else {
        if (msch_element* e = hover_element(pos))
            QToolTip::showText(event->globalPos(), tooltip_text(*e), this);
        else
            QToolTip::hideText();
    }
    update();
    last_pos = pos;
}

void msch_canvas::mouseReleaseEvent(QMouseEvent*)
{
    if (!scheme)
        return;
    QPoint const d = press_pos - last_pos;
    // A click only picks the element: it keeps its size as stored, though drawn at the size it needs.
    bool const moved = d.x() * d.x() + d.y() * d.y() > 1;
    if (mode == MODE_DRAG && current) {
        if (moved)
            normalize_selection();
        if (scheme->is_grid() && scheme->is_magnete())
            for (auto* e : selection)
                snap_to_grid(*e, scheme->step_x(), scheme->step_y());
        if (props)
            props->update_geometry(*current);
        update();
        // Where the move left the elements, on the grid's nodes too: an undo takes back the whole move.
        if (moved)
            take_snapshot();
    } else if (mode == MODE_DRAG && grip == GRIP_WINDOW) {
        // The window's new size, as one step however far the grip went.
        if (moved)
            take_snapshot();
    } else if (mode == MODE_PREVIEW) {
        normalize_selection();
        if (current && props)
            props->update_geometry(*current);
        update();
    } else if (mode == MODE_BAND) {
        QRect const r = band.normalized();
        selection.clear();
        for (std::size_t i = 0; i < scheme->element_count(); ++i) {
            msch_element& e = scheme->element(i);
            if (r.contains(QRect(e.left, e.top, int(e.width), int(e.height))))
                selection.push_back(&e);
        }
        if (selection.size() == 1) {
            set_current(selection.front());
        } else {
            // set_current(null) would clear the selection the band just made.
            current = nullptr;
            show_scheme_props();
            emit element_changed(nullptr);
        }
        band = QRect(QPoint(0, 0), QPoint(-1, -1));
        update();
    }
    mode = MODE_NONE;
}

bool msch_canvas::take_history_key(QKeyEvent* event)
{
    // Ctrl+Z and Ctrl+Y, and the platform's own keys besides (Ctrl+Shift+Z on this desktop).
    bool const undoing = is_undo_key(event);
    bool const redoing = is_redo_key(event);
    if (!undoing && !redoing)
        return false;
    if (redoing)
        redo();
    else
        undo();
    event->accept();
    return true;
}

void msch_canvas::select_all()
{
    if (!scheme || scheme->element_count() == 0)
        return;
    selection.clear();
    for (std::size_t i = 0; i < scheme->element_count(); ++i)
        selection.push_back(&scheme->element(i));
    refresh();
}

void msch_canvas::keyPressEvent(QKeyEvent* event)
{
    if (!scheme) {
        QWidget::keyPressEvent(event);
        return;
    }
    bool const ctrl = event->modifiers() == Qt::ControlModifier;
    bool const alt = event->modifiers() == Qt::AltModifier;
    int const key = event->key();
    if (key == Qt::Key_Escape && !selection.empty()) {
        set_current(nullptr);
        show_scheme_props();
        emit element_changed(nullptr);
        refresh();
    }
    if (key == Qt::Key_Delete && (current || !selection.empty())) {
        delete_selected();
        event->accept();
        return;
    }
    if (ctrl && key == Qt::Key_D && !selection.empty()) {
        duplicate();
        event->accept();
        return;
    }
    if (!selection.empty() && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        int const step = ctrl ? 5 : alt ? 10 : 1;
        // With Shift by the grid's step, as drawing programs move by their grid.
        bool const by_grid = event->modifiers() == Qt::ShiftModifier;
        int const step_x = by_grid ? int(std::max(1u, scheme->step_x())) : step;
        int const step_y = by_grid ? int(std::max(1u, scheme->step_y())) : step;
        for (auto* e : selection) {
            if (key == Qt::Key_Left)
                e->left -= step_x;
            else if (key == Qt::Key_Right)
                e->left += step_x;
            else if (key == Qt::Key_Up)
                e->top -= step_y;
            else
                e->top += step_y;
            keep_inside(*e);
        }
        event->accept();
        take_snapshot();
        refresh();
        if (selection.size() == 1 && current && props)
            props->update_geometry(*current);
        return;
    }
    if (ctrl && key == Qt::Key_A) {
        select_all();
        event->accept();
        return;
    }
    if (take_history_key(event))
        return;
    if (((ctrl || event->modifiers() == Qt::ShiftModifier) && key == Qt::Key_Insert)
        || (ctrl && (key == Qt::Key_C || key == Qt::Key_V))) {
        // Copy and paste run on the shortcut override; their key press must not reach the page,
        // which would do it a second time.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void msch_canvas::paint_grid(QPainter& painter)
{
    unsigned const sx = scheme->step_x();
    unsigned const sy = scheme->step_y();
    // A step of 0 (from a hand-edited file) has no lines to draw.
    if (sx == 0 || sy == 0)
        return;
    int const W = canvas_width();
    int const H = canvas_height();
    QImage grid(W, H, QImage::Format_ARGB32);
    grid.fill(0x00FFFFFFu);
    {
        QPainter p(&grid);
        QPen pen(QBrush(QColor(Qt::GlobalColor(scheme->grid_color().value())), Qt::SolidPattern),
                 scheme->grid_width() / 10.0, Qt::PenStyle(scheme->grid_style().value()));
        p.setPen(pen);
        for (unsigned i = 0; i <= unsigned(W) / sx; ++i)
            p.drawLine(QPointF(i * sx, 0), QPointF(i * sx, H));
        for (unsigned i = 0; i <= unsigned(H) / sy; ++i)
            p.drawLine(QPointF(0, i * sy), QPointF(W, i * sy));
    }
    painter.drawImage(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)), grid);
}

void msch_canvas::paint_frame(QPainter& painter, QRect const& full, QPoint at, int w, QString const& caption,
                              QColor const& color)
{
    QColor const grey(220, 220, 220);
    if (full.isValid()) {
        painter.fillRect(full, grey);
        painter.fillRect(full.adjusted(1, 1, -1, -1), color);
    }
    QRect const title(QPoint(at.x(), at.y()), QPoint(at.x() + w - 2, at.y() + 38));
    painter.setPen(grey);
    painter.setBrush(grey);
    painter.drawRect(title);
    painter.drawImage(QPoint(at.x() + 17, at.y() + 13), drag_picture);
    painter.drawImage(QPoint(at.x() + w - cross_picture.width() - 14, at.y() + 13), cross_picture);
    QFont font(QStringLiteral("Noto Sans Mono"));
    font.setPointSize(23);
    painter.setFont(font);
    painter.setPen(Qt::black);
    QRect const text_rect(QPoint(at.x() + 69, title.top()), QPoint(title.right() - cross_picture.width() - 14, title.bottom()));
    QString const elided = QFontMetrics(font).elidedText(caption, Qt::ElideRight, text_rect.width());
    painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, elided);
}

void msch_canvas::paint_element(msch_element& e, QPainter& painter)
{
    using k = msch_element_definition;
    QRect& r = screen_rect(&e);
    r = QRect(QPoint(e.left, e.top), fitted_size(e));
    painter.save();
    switch (e.type.value()) {
    case k::value: paint_value(e, painter); break;
    case k::control: paint_control(e, painter); break;
    case k::param: paint_param(e, painter); break;
    case k::cvalue: paint_cvalue(e, painter); break;
    case k::radio: paint_radio(e, painter); break;
    case k::time: paint_time(e, painter); break;
    case k::icon: paint_icon(e, painter); break;
    case k::banner: paint_banner(e, painter); break;
    case k::bar: paint_bar(e, painter); break;
    case k::gauge: paint_gauge(e, painter); break;
    case k::stream: paint_stream(e, painter); break;
    case k::trend: paint_trend(e, painter); break;
    case k::button: paint_button(e, painter); break;
    case k::cbar: paint_cbar(e, painter); break;
    case k::image: paint_image(e, painter); break;
    case k::cyclo: paint_cyclo(e, painter); break;
    case k::command: paint_command(e, painter); break;
    default: break;
    }
    if (e.edit && is_kind(e, {k::value, k::control, k::cvalue})) {
        painter.setPen(QPen(QColor(QStringLiteral("#DEDBDE")), 2));
        painter.drawRect(r);
    }
    painter.restore();
    if (scheme->show_borders()) {
        painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(r);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(r);
    }
}

void msch_canvas::paint_grips(msch_element const& e, QPainter& painter)
{
    if (draws_no_grips(e))
        return;
    painter.setBrush(QColor(GRIP_FILL));
    QRect const r = screen_rect(&e);
    for (int corner = 0; corner < 4; ++corner)
        painter.drawRect(grip_square(r, corner));
}

void msch_canvas::paintEvent(QPaintEvent*)
{
    if (!scheme)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, to_qcolor(scheme->color()));
    setPalette(pal);
    screen_rects.clear();
    QPainter painter(this);
    // The palette fills the widget before this paint, so a scheme just shown would first get the colour
    // of the one before it.
    painter.fillRect(rect(), pal.color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing, false);
    int const W = canvas_width();
    int const H = canvas_height();
    QRect const all(QPoint(0, 0), QPoint(W - 1, H - 1));
    if (background)
        painter.drawImage(all, *background);
    if (is_face)
        paint_frame(painter, all, QPoint(0, 0), W, QString::fromStdWString(scheme->caption()), to_qcolor(scheme->color()));
    if (scheme->is_grid())
        paint_grid(painter);
    if (is_face && !current)
        painter.fillRect(window_grip_rect(), QColor(GRIP_FILL));
    if (current && current->type.value() == msch_element_definition::button) {
        if (msch const* w = preview_window()) {
            QRect const r = preview_rect();
            painter.fillRect(r, QBrush(Qt::black, Qt::Dense7Pattern));
            paint_frame(painter, QRect(0, 0, -1, -1), r.topLeft(), r.width(), QString::fromStdWString(w->caption()),
                        to_qcolor(w->color()));
        }
    }
    for (std::size_t i = 0; i < scheme->element_count(); ++i)
        paint_element(scheme->element(i), painter);
    // An empty band (right = left - 1, bottom = top - 1) would still leave a pixel behind.
    if (band.right() != band.left() - 1 || band.bottom() != band.top() - 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 255, 59));
        painter.drawRect(band);
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.setBrush(Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.drawRect(band);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!selection.empty()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(SELECTION_PEN), 1, Qt::SolidLine));
        for (auto* e : selection)
            painter.drawRect(screen_rect(e));
        if (selection.size() >= 2) {
            auto anchor = *std::min_element(selection.begin(), selection.end());
            painter.setPen(QPen(Qt::red, 2));
            painter.drawRect(screen_rect(anchor));
        }
    }
    if (current) {
        painter.setPen(QPen(QColor(SELECTION_PEN), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(screen_rect(current));
        painter.fillRect(screen_rect(current), QBrush(Qt::black, Qt::Dense7Pattern));
        paint_grips(*current, painter);
    }
    for (auto* e : selection)
        paint_grips(*e, painter);
}
