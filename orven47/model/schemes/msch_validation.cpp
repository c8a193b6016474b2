// The checks of one scheme or pop-up window: each element in use against the device, overlapping
// elements, elements out of the canvas, the named values the panel has room for and the scheme's
// emptiness. Element records point at the scheme; their cause is the element's index.

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/record_text.hpp"
#include "orven47/model/validator_text.hpp"

#include "common/basic_real.hpp"
#include "common/validator.hpp"

#include <QtGlobal>

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// The English source texts of the checks, marked for the translation tools.
#define VALIDATOR_TEXT(text) validator_text(QT_TRANSLATE_NOOP("validator", text))

namespace {

using kind = msch_element_definition;
using real = basic_real<float, 7>;
using list_kind = msch_list_type_definition;

constexpr auto ERROR = validator::record::error;
constexpr auto WARNING = validator::record::warning;

// A window must leave room for its title bar.
constexpr unsigned FACE_TITLE = 40;
// Named values past the eighth of each list, over a whole scheme.
constexpr unsigned MAX_EXTRA_NAMES = 1500;

bool is_one_of(msch_element const& e, std::initializer_list<kind::value_type> kinds)
{
    return std::find(kinds.begin(), kinds.end(), e.type.value()) != kinds.end();
}

// The kinds that set a channel of their own, edit_chan.
bool has_edit_chan(msch_element const& e)
{
    return is_one_of(e, {kind::value, kind::button, kind::cbar, kind::cvalue, kind::radio});
}

// The integer digits a value on the element's channel may need: those of the larger end of the
// scale of the analog input or calculated channel it shows; 0 for anything else.
unsigned scale_digits(orven47 const& dev, channel const& ch)
{
    scale const* sc = nullptr;
    if (auto const* in = dynamic_cast<analog_input const*>(ch.inp(dev)))
        sc = &in->sc();
    else if (calc_input const* calc = ch.calc(dev))
        sc = &calc->sc();
    if (!sc)
        return 0;
    double const low = std::fabs(real::round(sc->low.value()));
    double const high = std::fabs(real::round(sc->high.value()));
    if (low == 0 && high == 0)
        return 0;
    double const digits = std::max(std::log10(low), std::log10(high)) + 1;
    return digits < 0 ? 0 : static_cast<unsigned>(digits);
}

// The checks of a list of values the operator chooses from, against the hand-set calculated channel
// it sets: no value twice (reported once), the channel's initial value among them, ascending
// order, each value within the channel's scale.
void check_value_list(validator& v, msch const& owner, int cause, msch_element const& e, calc_input const& calc,
                      std::vector<std::wstring> const& texts)
{
    std::wstring const caption = e.caption();
    std::wstring const chan_name = channel(e.channel).name(dynamic_cast<orven47 const&>(v.dev()));
    std::vector<real> values;
    for (std::wstring const& text : texts)
        values.emplace_back(msch_str_to_double(L",", text));

    for (std::size_t i = 1; i < values.size(); ++i)
        if (std::find(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i), values[i])
            != values.begin() + static_cast<std::ptrdiff_t>(i)) {
            v.check(false, VALIDATOR_TEXT("Screen element %s value %g dublicated") % caption % values[i].str(), &owner,
                    cause, ERROR);
            break;
        }
    real const init = calc.init_value();
    v.check(std::find(values.begin(), values.end(), init) != values.end(),
            VALIDATOR_TEXT("Screen element %s channel %s init value %g not in list") % caption % chan_name % init.str(),
            &owner, cause, ERROR);
    v.check(std::is_sorted(values.begin(), values.end()),
            VALIDATOR_TEXT("Screen element %s name values must be in ascend order") % caption, &owner, cause, ERROR);
    for (real const& value : values)
        v.check(value.within(calc.sc().low, calc.sc().high),
                VALIDATOR_TEXT("Screen element %s channel %s out of scale") % caption % chan_name, &owner, cause,
                ERROR);
}

// Strictly inside: on an edge is outside.
bool inside(msch_element const& e, std::int64_t x, std::int64_t y)
{
    return e.left < x && x < std::int64_t(e.left) + e.width && e.top < y && y < std::int64_t(e.top) + e.height;
}

std::pair<std::int64_t, std::int64_t> centre(msch_element const& e)
{
    return {std::int64_t(e.left) + e.width / 2, std::int64_t(e.top) + e.height / 2};
}

bool overlaps(msch_element const& p, msch_element const& q)
{
    if (p.left == q.left && p.top == q.top)
        return true;
    auto const [px, py] = centre(p);
    auto const [qx, qy] = centre(q);
    if (inside(q, px, py) || inside(p, qx, qy))
        return true;
    std::int64_t const l = p.left;
    std::int64_t const t = p.top;
    std::int64_t const r = l + p.width;
    std::int64_t const b = t + p.height;
    std::pair<std::int64_t, std::int64_t> const points[] = {
        {l, t}, {l, b}, {r, t}, {r, b}, {px, t}, {l, py}, {px, b}, {r, py},
    };
    return std::any_of(std::begin(points), std::end(points),
                       [&q](auto const& pt) { return inside(q, pt.first, pt.second); });
}

bool in_canvas(msch const& scheme, msch_element const& e)
{
    if (scheme.is_face())
        return e.width <= scheme.face_size_x() && std::uint64_t(e.height) + FACE_TITLE <= scheme.face_size_y();
    std::int64_t const l = e.left;
    std::int64_t const t = e.top;
    auto const x_ok = [](std::int64_t x) { return x >= 0 && x <= msch::CANVAS_WIDTH; };
    auto const y_ok = [](std::int64_t y) { return y >= 0 && y <= msch::CANVAS_HEIGHT; };
    return x_ok(l) && x_ok(l + e.width) && y_ok(t) && y_ok(t + e.height);
}

// The texts the element's record keeps, each within its field: those of the element's kind that the
// configuration keeps.
void check_element_texts(validator& v, msch const& owner, int cause, msch_element const& e)
{
    std::wstring const element = L"Элемент " + e.caption() + L": ";
    auto const fits = [&](std::wstring const& field, std::wstring const& text, unsigned width) {
        check_record_text(v, owner, element + field, text, width, cause);
    };
    msch_value_items const& items = e.value_items();
    switch (e.type.value()) {
    case kind::icon:
        fits(L"Символ", e.banner_text, msch_element::MAX_SYMBOL_WIDTH);
        break;
    case kind::banner: {
        wchar_t const* const priorities[] = {L"I", L"II", L"III", L"IV"};
        for (std::size_t k = 0; k < e.banner_items().size(); ++k) {
            std::wstring const priority = std::wstring(priorities[k]) + L" приоритет, сообщение (строка ";
            fits(priority + L"1)", e.banner_items()[k].text1, msch_element::MAX_MESSAGE_WIDTH);
            fits(priority + L"2)", e.banner_items()[k].text2, msch_element::MAX_MESSAGE_WIDTH);
        }
        break;
    }
    case kind::button:
        fits(L"Отключенное состояние, текст", e.button_states().items[0].text, msch_button_states::MAX_TEXT_WIDTH);
        fits(L"Включенное состояние, текст", e.button_states().items[1].text, msch_button_states::MAX_TEXT_WIDTH);
        break;
    case kind::value:
    case kind::radio: {
        // A value keeps the names in use of a list of names; a radio list all of them.
        std::size_t const kept = e.type == kind::radio ? msch_value_items::MAX_NAMES
            : items.type == list_kind::names         ? items.names_in_use()
                                                     : 0;
        for (std::size_t i = 0; i < kept; ++i)
            fits((boost::wformat(L"Наименование %d") % (i + 1)).str(), items.names[i].name,
                 msch_element::MAX_VALUE_WIDTH);
        break;
    }
    default:
        break;
    }
}

void check_element(validator& v, orven47 const& dev, msch const& owner, int cause, msch_element const& e)
{
    std::wstring const caption = e.caption();
    channel const ch(e.channel);
    msch_value_items const& items = e.value_items();
    auto const check = [&](bool cond, boost::wformat const& text, validator::type_t type) {
        return v.check(cond, text, &owner, cause, type);
    };

    if (ch.is_control())
        check_regulator_ref(v, ch, owner, caption, cause);
    else if (e.type != kind::trend && !e.is_move_button() && !e.is_mnemo_button())
        check_channel_ref(v, ch, owner, caption, cause);
    if (has_edit_chan(e) && e.edit_chan.is_valid())
        check_channel_ref(v, e.edit_chan, owner, caption, cause);
    // The channel that hides a value or a clock, and the pens of a small trend, may name a channel a
    // board change took away.
    if (is_one_of(e, {kind::value, kind::time}) && e.hide_elems.is_valid())
        e.hide_elems.check_exists(owner, v, cause, L"Элемент " + caption + L": Скрывать: ");
    if (e.type == kind::trend)
        for (msch_trend_chan const& pen : e.trend().chans)
            if (channel const drawn(static_cast<int>(pen.chan)); drawn.is_valid())
                drawn.check_exists(owner, v, cause, L"Элемент " + caption + L": канал тренда ");

    if (e.type == kind::value && (ch.is_ai() || ch.is_ao())
        && !(msch_element_is_manual_input(dev, e) && items.type == list_kind::names))
        check(e.digits >= scale_digits(dev, ch),
              VALIDATOR_TEXT("Screen element %s must has at least digits as in scale") % caption, ERROR);

    // Lists of values the operator chooses from, on an enabled calculated channel that takes them.
    calc_input const* calc = ch.is_ao() ? ch.calc(dev) : nullptr;
    bool const active_calc = calc && calc->is_enabled();
    if (is_one_of(e, {kind::value, kind::radio}) && items.type == list_kind::names && active_calc
        && calc->type() == calc_type_definition::hand) {
        std::vector<std::wstring> values;
        for (std::size_t i = 0; i < items.names_in_use(); ++i)
            values.push_back(items.names[i].value);
        check_value_list(v, owner, cause, e, *calc, values);
    }
    if (is_one_of(e, {kind::value, kind::cvalue}) && items.type == list_kind::number && active_calc
        && calc->type() != calc_type_definition::fml)
        check_value_list(
            v, owner, cause, e, *calc,
            std::vector<std::wstring>(items.numbers.begin(),
                                      items.numbers.begin() + static_cast<std::ptrdiff_t>(items.numbers_in_use())));

    if (e.type == kind::button && !e.move_button) {
        output const* out = ch.out(dev);
        check(!e.edit || !out || out->type() == out_type_definition::discrete,
              boost::wformat(L"Элемент %s канал %s должен быть типа Дискретное регулирование") % caption % ch.name(dev),
              WARNING);
        if (e.is_mnemo_button() && e.is_ref_num) {
            check_channel_ref(v, e.ref_chan, owner, caption, cause);
        } else if (e.is_mnemo_button()) {
            msch_face_list const& faces = dev.msch_faces();
            if (check(e.butt_mnemo_num < faces.size(),
                      VALIDATOR_TEXT("Screen element %s mnemo num not exist") % caption, ERROR)) {
                msch_face const& face = faces[e.butt_mnemo_num];
                check(e.mnemo_x <= msch::CANVAS_WIDTH
                          && std::uint64_t(e.mnemo_x) + face.face_size_x() <= msch::CANVAS_WIDTH,
                      VALIDATOR_TEXT("Screen element %s face right side out of canvas") % caption, ERROR);
                check(e.mnemo_y <= msch::CANVAS_HEIGHT
                          && std::uint64_t(e.mnemo_y) + face.face_size_y() <= msch::CANVAS_HEIGHT,
                      VALIDATOR_TEXT("Screen element %s bottom side out of canvas") % caption, ERROR);
            }
        }
    }

    // A name the library holds no picture of reaches the controller as no picture at all, while the
    // program still draws the element's copy: an error, each name once per element.
    std::set<std::wstring> missing;
    msch_list::for_each_picture(e, [&](std::wstring const& path, msch_image_data const&) {
        if (!path.empty() && dev.mschs().image_number(path) == 0 && missing.insert(path).second)
            check(false, VALIDATOR_TEXT("Screen element %s image %s not in library") % caption % path, ERROR);
    });

    if (has_edit_chan(e))
        check(e.edit_chan.number() != e.channel, VALIDATOR_TEXT("Element %s chan matching edit chan") % caption,
              WARNING);

    if (e.type == kind::param) {
        bool const scale = e.param_type == msch_param_type_definition::scale;
        extern_chan const* ext = ch.extrn(dev);
        check(!scale || ch.is_ai() || ch.is_ao() || (ext && ext->type() == extern_chan_type_definition::analog),
              boost::wformat(L"Элемент %s - тип параметра может быть Шкала только для каналов AI или AO или внешнего "
                             L"аналогового")
                  % caption,
              ERROR);
        if (auto const* in = ch.is_ai() ? dynamic_cast<analog_input const*>(ch.inp(dev)) : nullptr)
            check(!in->dsc() || !scale,
                  boost::wformat(L"Элемент %s - тип параметра не может быть Шкала для AI с эмуляцией") % caption,
                  ERROR);
        bool const discrete_out
            = ch.out(dev) || (ext && ext->type() == extern_chan_type_definition::discrete && ext->is_out());
        check(e.param_type == msch_param_type_definition::name || !discrete_out,
              boost::wformat(L"Элемент %s - тип параметра дожен быть Наименование для DO и внешнего DO") % caption,
              ERROR);
    }

    check(!ch.is_pwm_out(dev),
          VALIDATOR_TEXT("Screen element %s channel %s can't be RIM or PWM") % caption % ch.name(dev), ERROR);
}

} // namespace

void msch::do_validate(validator& v) const
{
    auto const& dev = dynamic_cast<orven47 const&>(v.dev());
    check(v, m_element_count <= MAX_ELEMENTS, VALIDATOR_TEXT("Elements count exceeded for this version"));

    // A finding about the scheme itself selects no element.
    check_record_text(v, *this, L"Наименование", caption(), CAPTION_WIDTH, -1);
    for (std::size_t i = 0; i < m_element_count; ++i) {
        check_element(v, dev, *this, static_cast<int>(i), m_elements[i]);
        check_element_texts(v, *this, static_cast<int>(i), m_elements[i]);
    }

    // Each pair once, whichever of the two found the other.
    std::set<std::pair<std::size_t, std::size_t>> reported;
    for (std::size_t p = 0; p < m_element_count; ++p)
        for (std::size_t q = 0; q < m_element_count; ++q) {
            if (p == q || reported.count({std::min(p, q), std::max(p, q)}) != 0)
                continue;
            if (!overlaps(m_elements[p], m_elements[q]))
                continue;
            reported.insert({std::min(p, q), std::max(p, q)});
            // The jump from the finding goes to the element it names first.
            check(v, false, boost::wformat(L"%s и %s пересекаются") % m_elements[p].caption() % m_elements[q].caption(),
                  static_cast<int>(p), WARNING);
        }

    for (std::size_t i = 0; i < m_element_count; ++i)
        check(v, in_canvas(*this, m_elements[i]), VALIDATOR_TEXT("%s out of canvas") % m_elements[i].caption(),
              static_cast<int>(i));

    std::uint64_t extra_names = 0;
    for (std::size_t i = 0; i < m_element_count; ++i) {
        msch_element const& e = m_elements[i];
        if (e.type == kind::value && channel(e.channel).is_ao() && e.value_items().type == list_kind::names
            && e.value_items().count > msch_value_items::MAX_NAMES)
            extra_names += e.value_items().count - msch_value_items::MAX_NAMES;
    }
    check(v, extra_names <= MAX_EXTRA_NAMES, VALIDATOR_TEXT("Extra string counts exceeded"), -1);
    check(v, m_element_count != 0, VALIDATOR_TEXT("No any elements"), -1, WARNING);
}
