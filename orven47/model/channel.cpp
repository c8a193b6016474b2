/*
 * Translates a single global channel number into a module position, a unit of the device, a
 * display text or a validation record, and builds the number back from a unit or a position. The
 * range tests split the number into module and index, the slot look-ups compare that position with
 * what the device really holds, and the accessors hand out the unit or null. Names, captions,
 * state queries and checks are built on those accessors. A channel holds just its number, so each
 * call resolves it afresh and a board change shows at once. The member checks and the free check
 * functions report through a validator, whose device must be an orven47.
 */
#include "orven47/model/channel.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"
#include "common/unit.hpp"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <boost/format.hpp>

#include <algorithm>

namespace {

// Decimal text of a non-negative number, at least width digits, independent of any locale.
std::wstring digits(int value, std::size_t width = 0)
{
    // The width is a minimum, so longer numbers are not cut: 7 with width 3 gives "007", while 123
    // with width 2 stays "123".
    std::wstring text = std::to_wstring(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), L'0');
    return text;
}

// "AI01.01": a module's channel, module and index counted from 1.
std::wstring module_channel_name(wchar_t const* prefix, channel::position pos)
{
    // Positions count from 0 and names from 1. Position {6, 3} with the prefix "DI" gives
    // "DI07.04".
    return prefix + digits(pos.module + 1, 2) + L"." + digits(pos.index + 1, 2);
}

// The last block of an algorithm holds its result.
constexpr int LAST_ALG_BLOCK = channel::MAX_ALGS - 1;

std::wstring alg_name(int n)
{
    // Takes the block counted from 0. Block 0 is "Алг 1" and block 238 is "Алг 239", while the
    // last one, 239, gets the result name instead of a number.
    return n == LAST_ALG_BLOCK ? std::wstring(L"Алг РЕЗ") : L"Алг " + digits(n + 1);
}

// The two spellings are not interchangeable: name and global_name answer with the lower-case word,
// caption and meas with the capitalised one.
std::wstring const NONE_NAME = L"нет";
std::wstring const NO_TEXT = L"Нет";

orven47 const& device_of(validator const& v)
{
    // The cast is to a reference, so a validator set up for another kind of device ends in
    // std::bad_cast here instead of a null to test for.
    return dynamic_cast<orven47 const&>(v.dev());
}

// The English source texts of the reference checks, translated in the context "validator" (each call
// site marks its text for the translation tools).
boost::wformat translated(char const* text)
{
    // The translated text becomes the format string, so a translation must keep the same number of
    // placeholders as its source. boost::format throws by default when the arguments fed do not
    // match them.
    return boost::wformat(QCoreApplication::translate("validator", text).toStdWString());
}

// Takes a string literal, since the translation tools collect the text from the source.
// QT_TRANSLATE_NOOP leaves the literal as it is, and the look-up happens in translated at run
// time.
#define VALIDATOR_TEXT(text) translated(QT_TRANSLATE_NOOP("validator", text))

// The texts of the reference checks put what names the reference before their words, and it may be
// empty (a state group's channels have no caption): the record then begins with the words, with a
// capital and no blank before them.
std::wstring sentence(std::wstring text)
{
    // With an empty reference name "%s is empty" yields " is empty", which becomes "Is empty".
    // Text made of blanks alone is erased whole, and the test for empty below then keeps text[0]
    // from being touched.
    std::size_t const first = text.find_first_not_of(L' ');
    text.erase(0, first == std::wstring::npos ? text.size() : first);
    // Upper-casing can turn one character into several, so just the first unit of the result is
    // taken to replace the single character.
    if (!text.empty())
        text[0] = QString(QChar(text[0])).toUpper().at(0).unicode();
    return text;
}

// Call this once a fault is established: the condition passed on is a fixed false. The result is
// whatever the validator returns for a failed check.
bool add_record(validator& v, unit const& owner, int cause, boost::wformat const& text, validator::type_t type)
{
    return v.check(false, sentence(text.str()), &owner, cause, type);
}

bool warn(validator& v, unit const& owner, int cause, boost::wformat const& text)
{
    return add_record(v, owner, cause, text, validator::record::warning);
}

bool warn_empty(validator& v, unit const& owner, std::wstring const& what, int cause)
{
    return warn(v, owner, cause, VALIDATOR_TEXT("%s is empty") % what);
}

// A number outside the numbering names nothing: said as such, never by the name of nothing ("нет").
bool warn_outside(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause)
{
    // The colon makes missing_text treat the prefix as a heading. "Канал" with number 1374 gives
    // "Канал: канал с номером 1374 не существует"; an empty what stays empty, and missing_text
    // then supplies the capital itself, so sentence is not needed.
    std::wstring const head = what.empty() || what.back() == L':' ? what : what + L":";
    return v.check(false, ch.missing_text(head.empty() ? head : head + L" "), &owner, cause,
                   validator::record::warning);
}

// Whether a check's prefix names the reference itself ("Канал стопа "), rather than heading the text
// about it ("Формула: ") or being none.
bool names_reference(std::wstring const& prefix)
{
    // The last two characters decide: "Формула: " ends in a colon and a blank and is a heading,
    // "Канал стопа " is not. The min keeps the start offset from wrapping below zero for a prefix
    // of one character.
    std::size_t const n = prefix.size();
    return n > 0 && prefix.compare(n - std::min<std::size_t>(n, 2), 2, L": ") != 0;
}

} // namespace

// The class of the unit picks the numbering, not the board it sits on. A discrete_input with
// module 6 and slot 3 becomes 219, while any other input at that same place becomes 51.
channel::channel(input const& in)
    : channel(as_inp(dynamic_cast<discrete_input const*>(&in) != nullptr, static_cast<int>(in.mod_num()),
                     static_cast<int>(in.num())))
{
}

channel::channel(regulator const& reg)
    : channel(as_reg(static_cast<int>(reg.num())))
{
}

channel::channel(calc_input const& calc)
    : channel(as_calc(static_cast<int>(calc.mod_num()), static_cast<int>(calc.num())))
{
}

channel::channel(extern_chan const& ext)
    : channel(as_extrn(static_cast<int>(ext.num())))
{
}

channel::channel(output const& out)
    : channel(as_out(static_cast<int>(out.mod_num()), static_cast<int>(out.num())))
{
}

// Neither module nor index is checked, so the caller must keep the index within the module's share
// of numbers. An analog index of 8 in module 0 gives 8, which is already the first input of module
// 1.
channel channel::as_inp(bool discrete, int module, int index)
{
    if (!discrete)
        return channel(FIRST_AI + module * AI_PER_MODULE + index);
    if (module < FIRST_EXT_MODULE)
        return channel(FIRST_DI + module * INT_DI_PER_MODULE + index);
    // Extension modules are counted from FIRST_EXT_MODULE and take 16 numbers each, so module 6,
    // index 3 gives 200 + 1 * 16 + 3 = 219.
    return channel(FIRST_EXT_DI + (module - FIRST_EXT_MODULE) * EXT_DI_PER_MODULE + index);
}

// The inverse of as_inp; the two must change together, along with the range constants. For 219 the
// offset is 19, so the module is 19 / 16 + 5 = 6 and the index 19 % 16 = 3.
channel::position channel::inp_pos() const
{
    if (is_ai())
        return {m_number / AI_PER_MODULE, m_number % AI_PER_MODULE};
    if (in(FIRST_DI, FIRST_EXT_DI))
        return {(m_number - FIRST_DI) / INT_DI_PER_MODULE, (m_number - FIRST_DI) % INT_DI_PER_MODULE};
    if (in(FIRST_EXT_DI, FIRST_AO))
        return {(m_number - FIRST_EXT_DI) / EXT_DI_PER_MODULE + FIRST_EXT_MODULE,
                (m_number - FIRST_EXT_DI) % EXT_DI_PER_MODULE};
    return {-1, -1};
}

// Number 293 has offset 13, hence module 1 and index 5, shown as "AO02.06".
channel::position channel::calc_pos() const
{
    if (is_ao())
        return {(m_number - FIRST_AO) / CALCS_PER_MODULE, (m_number - FIRST_AO) % CALCS_PER_MODULE};
    return {-1, -1};
}

// Number 455 has offset 15, hence module 1 and index 7, shown as "DO02.08".
channel::position channel::out_pos() const
{
    if (is_do())
        return {(m_number - FIRST_DO) / OUTS_PER_MODULE, (m_number - FIRST_DO) % OUTS_PER_MODULE};
    return {-1, -1};
}

// Resolution. Units that have not joined the device yet resolve to nothing; each joins with its own
// family, and with it the look-up of its range here.

namespace {

// The slot and the position of an input number, when the slot holds that many inputs. A discrete
// number resolves against the slot's own inputs whatever their kind, as the controller counts them.
input_module const* input_slot(orven47 const& dev, channel::position pos)
{
    // This also catches the {-1, -1} that inp_pos gives for numbers that are no inputs. It has to
    // come before the cast to unsigned, which would turn -1 into a huge index.
    if (pos.module < 0 || pos.module >= static_cast<int>(input_modules::MODULE_COUNT))
        return nullptr;
    input_module const& module = dev.inps()[static_cast<unsigned>(pos.module)];
    // The numbering reserves the same room for each module of a range, but a module may hold fewer
    // inputs. The numbers left over resolve to nothing.
    return pos.index < static_cast<int>(module.size()) ? &module : nullptr;
}

} // namespace

// The kind of the input found is not compared with the range: 0 and 80 both mean module 0, index 0
// and give the same object. Callers that care about the kind must also ask is_eq_type.
input const* channel::inp(orven47 const& dev) const
{
    position const pos = inp_pos();
    input_module const* module = input_slot(dev, pos);
    return module ? &(*module)[static_cast<unsigned>(pos.index)] : nullptr;
}

void channel::set_inp(orven47& dev, std::unique_ptr<input> in) const
{
    position const pos = inp_pos();
    // input_slot serves as a test here because it gives a const module; the write goes through the
    // device's own modifiable set. Ownership moves into the module, or the input is destroyed with
    // the parameter when the test fails.
    if (input_slot(dev, pos))
        dev.inps()[static_cast<unsigned>(pos.module)].set_input(static_cast<unsigned>(pos.index), std::move(in));
}

namespace {

// The module of a calculated channel's position, when it holds that many active channels.
calc_module const* calc_slot(orven47 const& dev, channel::position pos)
{
    // The position of a number that is no calculated channel is {-1, -1} and stops here, so calc
    // can be asked about any number.
    if (pos.module < 0 || pos.module >= static_cast<int>(calc_modules::MAX_MOD_CNT))
        return nullptr;
    calc_module const& module = dev.calcs()[static_cast<unsigned>(pos.module)];
    // The size of the module sets the limit, so a number whose index lies past it resolves to null
    // even though it is within 280-439.
    return pos.index < static_cast<int>(module.size()) ? &module : nullptr;
}

} // namespace

calc_input const* channel::calc(orven47 const& dev) const
{
    position const pos = calc_pos();
    calc_module const* module = calc_slot(dev, pos);
    return module ? &(*module)[static_cast<unsigned>(pos.index)] : nullptr;
}

void channel::set_calc(orven47& dev, calc_input const& calc) const
{
    position const pos = calc_pos();
    // Assigning into the existing element keeps the object in place; nothing is created for a
    // position the module does not hold.
    if (calc_slot(dev, pos))
        dev.calcs()[static_cast<unsigned>(pos.module)][static_cast<unsigned>(pos.index)] = calc;
}

namespace {

// The module of an output number, when it holds that many outputs.
template <class Modules>
auto output_slot(Modules& outs, channel::position pos) -> decltype(&outs[0])
{
    // The return type follows the constness of the set passed in. That lets out read a const
    // device and set_out write to a modifiable one through the same bounds test.
    if (pos.module < 0 || pos.module >= static_cast<int>(output_modules::MAX_MODULES))
        return nullptr;
    auto& module = outs[static_cast<unsigned>(pos.module)];
    return pos.index < static_cast<int>(module.size()) ? &module : nullptr;
}

} // namespace

output const* channel::out(orven47 const& dev) const
{
    position const pos = out_pos();
    output_module const* module = output_slot(dev.outs(), pos);
    return module ? &(*module)[static_cast<unsigned>(pos.index)] : nullptr;
}

void channel::set_out(orven47& dev, output const& out) const
{
    position const pos = out_pos();
    if (output_module* module = output_slot(dev.outs(), pos))
        (*module)[static_cast<unsigned>(pos.index)] = out;
}

extern_chan const* channel::extrn(orven47 const& dev) const
{
    // The range test is the whole guard: it limits the index to 0-127. Within the range the result
    // is non-null even for a disabled channel, so a pointer here says nothing about use.
    if (!is_ext())
        return nullptr;
    return &dev.exts()[static_cast<std::size_t>(m_number - FIRST_EXT)];
}

regulator const* channel::reg(orven47 const& dev) const
{
    // The index is 0-7 once the range test has passed. As with external channels, a disabled
    // regulator is still returned.
    return is_control() ? &dev.regs()[static_cast<unsigned>(m_number - FIRST_REG)] : nullptr;
}

command const* channel::comm(orven47 const& dev) const
{
    return is_command() ? &dev.cmds()[static_cast<unsigned>(m_number - FIRST_COMMAND)] : nullptr;
}

stage const* channel::stg(orven47 const& dev) const
{
    return is_stage() ? &dev.cycle()[static_cast<unsigned>(m_number - FIRST_STAGE)] : nullptr;
}

scaled_input const* channel::scaled(orven47 const& dev) const
{
    // An input that reads as discrete ends the search with null. For other inputs the dynamic_cast
    // gives null if the class has no scale. Calculated channels are reached just for numbers
    // without an input.
    if (input const* in = inp(dev)) {
        if (!in->is_dsc(false))
            return dynamic_cast<scaled_input const*>(in);
        return nullptr;
    }
    return calc(dev);
}

// Inputs, calculated channels and outputs depend on the boards fitted and are looked up; the other
// kinds count by range alone. A disabled unit still exists. A table number gives false, so
// check_exists and check report it as missing.
bool channel::is_exists(orven47 const& dev) const
{
    // External channels, regulators, network parameters, algorithm blocks, stages and commands are
    // fixed sets; tables do not count.
    return inp(dev) || calc(dev) || out(dev) || is_ext() || is_control() || is_net() || is_alg() || is_stage()
        || is_command();
}

bool channel::is_eq_type(orven47 const& dev) const
{
    input const* in = inp(dev);
    // True without an input lets exists_as_named work for all kinds of number: is_exists has
    // already refused an input number whose slot is empty.
    if (!in)
        return true;
    // The range tells which class the number claims. With an analog input at module 0, index 0,
    // number 0 passes and number 80 fails, although both find that same input.
    if (is_ai())
        return dynamic_cast<analog_input const*>(in) != nullptr;
    return dynamic_cast<discrete_input const*>(in) != nullptr;
}

bool channel::is_pwm_out(orven47 const& dev) const
{
    output const* o = out(dev);
    return o && o->type() == out_type_definition::pwm;
}

bool channel::is_enabled(orven47 const& dev) const
{
    // Network parameters and algorithm blocks have no look-up in this class that could carry a
    // flag, so they count as enabled.
    if (is_net() || is_alg())
        return true;
    // The three kinds that depend on boards are settled inside their own range, so a missing unit
    // gives a plain false and does not reach the message at the end.
    if (is_input()) {
        input const* in = inp(dev);
        return in && in->is_enabled();
    }
    if (is_ao()) {
        calc_input const* c = calc(dev);
        return c && c->is_enabled();
    }
    if (regulator const* r = reg(dev))
        return r->is_enabled();
    if (extern_chan const* ext = extrn(dev))
        return ext->is_enabled();
    if (is_do()) {
        output const* o = out(dev);
        return o && o->is_enabled();
    }
    if (stage const* s = stg(dev))
        return s->is_enabled();
    if (command const* c = comm(dev))
        return c->is_enabled();
    // Tables, the empty reference and numbers outside the numbering get here and count as
    // disabled.
    qDebug("unknown channel type");
    return false;
}

bool channel::is_dsc(orven47 const& dev) const
{
    if (input const* in = inp(dev))
        return in->is_dsc(false);
    if (extern_chan const* ext = extrn(dev))
        return ext->is_dsc();
    // Any output present counts as discrete, whatever its type. Calculated channels, regulators
    // and the remaining kinds give false.
    return out(dev) != nullptr;
}

bool channel::is_ext_out(orven47 const& dev) const
{
    extern_chan const* ext = extrn(dev);
    // Both conditions are needed: an external channel that is an output but not discrete gives
    // false.
    return ext && ext->is_dsc() && ext->is_out();
}

bool channel::is_alarm_off(orven47 const& dev) const
{
    if (input const* in = inp(dev))
        return in->is_alarm();
    if (calc_input const* c = calc(dev))
        return c->is_alarm();
    if (extern_chan const* ext = extrn(dev))
        return ext->is_alarm();
    if (output const* o = out(dev))
        return o->is_alarm();
    return false;
}

bool channel::is_hand_input(orven47 const& dev) const
{
    calc_input const* c = calc(dev);
    return c && c->type() == calc_type_definition::hand;
}

bool channel::is_free_out(orven47 const& dev) const
{
    output const* o = out(dev);
    if (!o || !o->is_enabled() || o->type() != out_type_definition::discrete)
        return false;
    // A program of either form drives the output itself; a formula kept behind an algorithm counts
    // too.
    for (unsigned i = 0; i < output::MAX_FLM; ++i)
        if (!o->fml(i).empty() || !o->is_program_empty(i))
            return false;
    return true;
}

// Works without a device, so it can also name a unit that is not there, which missing_text relies
// on. Number 740 gives "TBL5" and 1180 gives "Команда с007"; -1 and 1374 give "нет".
std::wstring channel::global_name() const
{
    if (is_ai())
        return module_channel_name(L"AI", inp_pos());
    if (is_di())
        return module_channel_name(L"DI", inp_pos());
    if (is_ao())
        return module_channel_name(L"AO", calc_pos());
    if (is_do())
        return module_channel_name(L"DO", out_pos());
    if (is_ext())
        return extern_chan::name(static_cast<unsigned>(m_number - FIRST_EXT));
    if (is_control())
        return L"Регулятор " + digits(m_number - FIRST_REG + 1);
    if (is_table())
        return L"TBL" + digits(m_number - FIRST_TABLE + 1);
    if (is_net())
        return net_name(m_number - FIRST_NET);
    if (is_alg())
        return alg_name(m_number - FIRST_ALG);
    if (is_stage())
        return L"Стадия " + digits(m_number - FIRST_STAGE + 1);
    if (is_command())
        return L"Команда с" + digits(m_number - FIRST_COMMAND + 1, 3);
    return NONE_NAME;
}

// The ranges do not overlap, so at most one look-up below succeeds and their order does not
// matter. Table numbers have none and end as "нет" here, unlike in global_name.
std::wstring channel::name(orven47 const& dev) const
{
    if (is_net() || is_alg() || is_stage() || is_command())
        return global_name();
    if (input const* in = inp(dev))
        return in->name();
    if (calc_input const* c = calc(dev))
        return c->name();
    if (regulator const* r = reg(dev))
        return r->name();
    if (extern_chan const* ext = extrn(dev))
        return ext->name();
    if (output const* o = out(dev))
        return o->name();
    return NONE_NAME;
}

// Regulators, tables, network parameters and algorithm blocks have no branch here and get the
// fallback text.
std::wstring channel::caption(orven47 const& dev) const
{
    if (input const* in = inp(dev))
        return in->posit();
    if (calc_input const* c = calc(dev))
        return c->posit();
    if (extern_chan const* ext = extrn(dev))
        return ext->pos();
    if (output const* o = out(dev))
        return o->posit();
    if (command const* c = comm(dev))
        return c->pos();
    if (stage const* s = stg(dev))
        return s->pos();
    return NO_TEXT;
}

std::wstring channel::meas(orven47 const& dev) const
{
    if (input const* in = inp(dev))
        return in->meas();
    if (calc_input const* c = calc(dev))
        return c->meas();
    if (extern_chan const* ext = extrn(dev))
        return ext->meas();
    return NO_TEXT;
}

std::wstring channel::net_name(int n)
{
    return L"Сетевой " + digits(n + 1);
}

void channel::save(s11n::storage& node) const
{
    node.put(L"number", m_number);
}

// The upper bound lies far beyond END on purpose of the check that follows loading: a stored 1374
// keeps its value, and missing_text can quote it to the user.
void channel::load(s11n::storage const& node)
{
    // Any number past the numbering refers to nothing, as INVALID does; a 16-bit field carries them all.
    get_within(node, L"number", m_number, false, INVALID, UINT16_MAX);
}

namespace {

// A record for each set point of limit_mask that the carrier (anything with set points and a name)
// does not use; true when there is none.
template <class Carrier>
bool check_limits(Carrier const& carrier, unit const& owner, validator& v, int cause, std::wstring const& prefix,
                  validator::type_t type, std::uint16_t limit_mask)
{
    bool passed = true;
    auto const& kinds = limit_definition::all();
    for (auto const* kind = kinds.first; kind != kinds.second; ++kind) {
        // Bit v of the mask stands for the kind with value v, so a mask of 5 tests kinds 0 and 2.
        // A zero mask tests nothing and the function returns true.
        if ((limit_mask & (1u << kind->value)) == 0)
            continue;
        // The call to v.check stands left of && so that it runs for each unused set point. With
        // passed first, the records after the first failure would be lost.
        if (!carrier.lim(kind->value).enabled)
            passed = v.check(false,
                             prefix + carrier.name()
                                 + (boost::wformat(L" Уставка %s неактивна") % kind->tag.caption).str(),
                             &owner, cause, type)
                && passed;
    }
    return passed;
}

} // namespace

std::wstring channel::missing_text(std::wstring const& prefix) const
{
    if (is_numbered())
        return prefix + global_name() + L" не существует";
    // is_valid excludes just -1, so another negative number such as -5 is quoted like any number
    // outside the numbering, and "не задан" is kept for the empty reference.
    std::wstring const words
        = is_valid() ? L"с номером " + std::to_wstring(m_number) + L" не существует" : std::wstring(L"не задан");
    if (names_reference(prefix))
        return prefix + words;
    return prefix + (prefix.empty() ? L"Канал " : L"канал ") + words;
}

bool channel::check_exists(unit const& owner, validator& v, int cause, std::wstring const& prefix) const
{
    // Nothing is recorded on success. The test includes the kind of the input, so a discrete
    // number over an analog input is reported as missing.
    if (exists_as_named(device_of(v)))
        return true;
    return v.check(false, missing_text(prefix), &owner, cause, validator::record::error);
}

bool channel::check(unit const& owner, validator& v, int cause, std::wstring const& prefix, validator::type_t type,
                    std::uint16_t limit_mask) const
{
    orven47 const& dev = device_of(v);
    // Existence comes first because the later steps ask the unit for its state and name; for a
    // missing one they would report "нет" as inactive.
    if (!check_exists(owner, v, cause, prefix))
        return false;

    // An algorithm block referenced from an output must lie within each of the output's two programs.
    if (auto const* owner_out = dynamic_cast<output const*>(&owner); owner_out && is_alg()) {
        // The block must fit both programs, so the shorter one decides. Block 50 with programs of
        // 40 and 60 blocks is refused at the first.
        unsigned const block = static_cast<unsigned>(m_number - FIRST_ALG);
        for (unsigned i = 0; i < output::MAX_FLM; ++i)
            if (block >= owner_out->alg(i).size())
                return v.check(false, missing_text(prefix), &owner, cause, validator::record::error);
    }

    // A stage and a command are named by feminine nouns ("Стадия 1", "Команда с001").
    if (!is_enabled(dev))
        return v.check(false, prefix + name(dev) + (is_stage() || is_command() ? L" неактивна" : L" неактивен"),
                       &owner, cause, type);

    if (output const* o = out(dev)) {
        // sound_chan counts from 1 and uses 0 for no buzzer channel, hence the + 1 on the number:
        // a value of 441 means number 440, "DO01.01". Outputs return from this branch, so
        // limit_mask has no effect on them.
        unsigned const buzzer = dev.gen().sound_chan();
        return buzzer == 0
            || v.check(buzzer != static_cast<unsigned>(m_number + 1),
                       prefix + L"Используется дискретный канал " + o->name() + L", дублирующий пьезоизлучатель",
                       &owner, cause, type);
    }

    // The set points of limit_mask must be enabled on the carrier: the scaled input or calculated
    // channel, or for 600-727 the external channel. Without a carrier the check passes.
    if (extern_chan const* ext = extrn(dev))
        return check_limits(*ext, owner, v, cause, prefix, type, limit_mask);
    if (scaled_input const* carrier = scaled(dev))
        return check_limits(*carrier, owner, v, cause, prefix, type, limit_mask);
    // Discrete inputs, regulators, stages, commands, network parameters and algorithm blocks
    // arrive here and pass whatever limit_mask asks for.
    return true;
}

// Sends the reference to the check of its range. The test for a number outside the numbering must
// stay ahead of the last line, which is left with external channels, network parameters and
// algorithm blocks and warns about each of them.
bool check_channel_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause)
{
    if (!ch.is_valid())
        return warn_empty(v, owner, what, cause);
    if (ch.is_channel())
        return check_input_ref(v, ch, owner, what, cause);
    if (ch.is_control())
        return check_regulator_ref(v, ch, owner, what, cause);
    if (ch.is_table())
        return check_table_ref(v, ch, owner, what, cause);
    if (ch.is_stage())
        return check_stage_ref(v, ch, owner, what, cause);
    if (ch.is_command())
        return check_command_ref(v, ch, owner, what, cause);
    if (!ch.is_numbered())
        return warn_outside(v, ch, owner, what, cause);
    return warn(v, owner, cause, VALIDATOR_TEXT("%s is unknown: %s") % what % ch.name(device_of(v)));
}

bool check_input_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause)
{
    if (!ch.is_valid())
        return warn_empty(v, owner, what, cause);
    orven47 const& dev = device_of(v);
    if (!ch.is_numbered())
        return warn_outside(v, ch, owner, what, cause);
    // Existence and kind are tested for numbers 0-599. Other numbers go straight to the enabled
    // flag, which comes from the unit or, for network parameters and algorithm blocks, is true.
    if (ch.is_channel()) {
        if (!ch.is_exists(dev))
            return add_record(v, owner, cause, VALIDATOR_TEXT("%s %s not found") % what % ch.text(),
                              validator::record::error);
        // Reached when a board change left an input of the other kind at the same place. It gets
        // its own text because the slot is not empty, so "not found" would mislead.
        if (ch.inp(dev) && !ch.is_eq_type(dev))
            return add_record(v, owner, cause,
                              boost::wformat(L"%s %s не соответствует тип модуля канала") % what % ch.text(),
                              validator::record::error);
    }
    // The flag is kept and returned itself, so the result does not depend on what the validator
    // returns for the warning.
    bool const enabled = ch.is_enabled(dev);
    if (!enabled)
        warn(v, owner, cause, VALIDATOR_TEXT("%s %s is disabled") % what % ch.text());
    return enabled;
}

bool check_regulator_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause)
{
    if (!ch.is_valid())
        return warn_empty(v, owner, what, cause);
    orven47 const& dev = device_of(v);
    if (!ch.is_numbered())
        return warn_outside(v, ch, owner, what, cause);
    // A number of another kind is named through the device, so the user sees which unit was put
    // where a regulator belongs. It is a warning, not an error.
    if (!ch.is_control())
        return warn(v, owner, cause, VALIDATOR_TEXT("%s %s not found") % what % ch.name(dev));
    bool const enabled = ch.is_enabled(dev);
    if (!enabled)
        warn(v, owner, cause, VALIDATOR_TEXT("%s %s is disabled") % what % ch.name(dev));
    return enabled;
}

bool check_table_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause)
{
    if (!ch.is_valid())
        return warn_empty(v, owner, what, cause);
    return true;
}

namespace {

// Stages and commands: present or not, only their enabled flag counts.
bool check_enabled_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause)
{
    if (!ch.is_valid())
        return warn_empty(v, owner, what, cause);
    orven47 const& dev = device_of(v);
    // stg and comm give an object for each number in their ranges, so for stages and commands the
    // enabled flag is the whole test and no "not found" case is needed.
    bool const enabled = ch.is_enabled(dev);
    if (!enabled)
        warn(v, owner, cause, VALIDATOR_TEXT("%s %s is disabled") % what % ch.name(dev));
    return enabled;
}

} // namespace

bool check_stage_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause)
{
    return check_enabled_ref(v, ch, owner, what, cause);
}

bool check_command_ref(validator& v, channel ch, unit const& owner, std::wstring const& what, int cause)
{
    return check_enabled_ref(v, ch, owner, what, cause);
}
