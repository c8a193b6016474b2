/*
 * Edits one general-settings object through the form's widgets and runs four service operations
 * against the controller. The constructor fills the pickers, then load_general puts the device's
 * settings into them; get_general goes the other way, laying the widget values over a copy of the
 * device's settings. Comparison, copy, paste and apply all go through that pair, so unsaved edits
 * live in the widgets alone until apply stores them. Each service button passes a constant record
 * to run_service, which confirms, checks the controller, runs the operation and may wait for an
 * answer, turning exceptions into a message box.
 */
#include "orven47/editors/general_editor.hpp"

#include "ui_general_editor.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/paste_question.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/orven47.hpp"

#include "common/process_hook.hpp"
#include "common/protocol.hpp"
#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/progress_dlg.hpp"
#include "uishared/status_bar.hpp"
#include "uishared/widget_values.hpp"

#include <boost/format.hpp>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The wait for the controller's answer: ten attempts, the stages counting the seconds down.
constexpr unsigned ANSWER_ATTEMPTS = 10;
// How often a pause looks at the progress window's Interrupt.
constexpr qint64 PAUSE_POLL_MS = 25;

// The value the controller takes to clear its accounting data.
constexpr unsigned CLEAR_STAT_VALUE = 12000;

// One bit per trend, bit i of the mask for trend i, in three little-endian words: all 72 set.
std::array<unsigned char, 12> all_trends_mask()
{
    // The braces zero every byte, which the OR below relies on. With 72 trends the first nine
    // bytes become 0xFF and the last three stay 0.
    std::array<unsigned char, 12> mask{};
    // Trend 10, for example, lands in byte 10 / 8 = 1 as bit 10 % 8 = 2. The array holds 96 bits,
    // so MAX_TRENDS must not exceed that.
    for (unsigned i = 0; i < trend_list::MAX_TRENDS; ++i)
        mask[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
    return mask;
}

// Waits while the progress window stays alive; the user's Interrupt ends the pause at once (the
// hook throws).
void pause_live(process_hook& hook, std::chrono::milliseconds pause)
{
    // A pause of zero is expired from the start: the loop is skipped and only the closing yield
    // runs.
    QDeadlineTimer const deadline(static_cast<qint64>(pause.count()));
    while (!deadline.hasExpired()) {
        hook.yield();
        QEventLoop loop;
        // Sleeps in slices of at most 25 ms, the last one cut to what remains, so a pause of 1000
        // ms looks at the hook about 40 times. The local event loop keeps the windows repainting
        // and taking clicks meanwhile.
        QTimer::singleShot(static_cast<int>(std::min(deadline.remainingTime(), PAUSE_POLL_MS)), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    // Catches an Interrupt pressed during the last slice, after which the loop condition no longer
    // lets the body run.
    hook.yield();
}

} // namespace

// Describes one button's operation for run_service. The records are initialised by position, so a
// new or moved field means changing all four of them.
struct general_editor::service
{
    // Null for an operation that asks nothing first.
    wchar_t const* confirm_title;
    // Read only when confirm_title is set.
    wchar_t const* confirm_text;
    // Names the phase in the progress window and is also the title of the warning about a missing
    // answer.
    wchar_t const* phase;
    // A plain function pointer: the lambdas given here cannot capture anything and get all they
    // need from the protocol.
    void (*run)(protocol& p);
    // Adopting the detected boards compares only the controller type: the boards are meant to
    // differ. The other operations need the controller to match the configuration.
    bool type_only;
    // After the operation, poll the controller until it answers or the attempts run out.
    bool wait;
};

// The order matters: the widgets exist after setupUi, and the pickers need their entries before
// load_general selects the stored values among them.
general_editor::general_editor(orven47& dev, channel_list_holder& channels, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::general_editor)
    , device(dev)
    , channel_holder(channels)
{
    ui->setupUi(this);

    // The item data is the number of steps, the value the settings store; the text is only its
    // display form.
    for (unsigned steps = 0; steps <= general::SHIFT_START_MAX; ++steps)
        ui->smena_start->addItem(editor_to_qstr(general::shift_start_text(steps)), static_cast<int>(steps));
    // The item data is the number of hours itself, not the position in the list.
    for (int hours : {6, 8, 12})
        ui->smena_len->addItem(QStringLiteral("%1 часов").arg(hours), hours);
    // Here the stored value is a code, not the minutes: 1, 5, 10, 30 and 60 minutes become 0 to 4,
    // so 10 minutes is stored as 2. Reordering or inserting entries would change the meaning of
    // stored settings.
    int code = 0;
    for (int minutes : {1, 5, 10, 30, 60})
        ui->time_off->addItem(QStringLiteral("%1 мин").arg(minutes), code++);
    fill_combo(ui->schema, schema_definition::all());
    for (int percent = 10; percent <= 100; percent += 10)
        ui->light->addItem(QStringLiteral("%1%").arg(percent), percent);

    // One field for every page the host builds: a configuration opened later gets a new page, which
    // takes over the field instead of adding one beside it.
    status_bar& bar = get_status_bar();
    if (!bar.find(BLOCKS_FIELD))
        bar.add(BLOCKS_FIELD);
    update_status_bar();

    connect(ui->pushButton, &QPushButton::released, this, &general_editor::set_modification);
    connect(ui->pushButton_2, &QPushButton::released, this, &general_editor::clear_archive);
    connect(ui->pushButton_3, &QPushButton::released, this, &general_editor::clear_accounting);
    connect(ui->pushButton_4, &QPushButton::released, this, &general_editor::clear_trends);
    // toggled comes only when the state really changes, so load_general refreshes the field itself
    // as well.
    connect(ui->allow_block, &QCheckBox::toggled, this, &general_editor::update_status_bar);

    scroll_form(ui->expl, ui->editor);
    // The channel pickers must have their lists before load_general selects the stored channels in
    // them.
    offer_channel_combos();
    load_general(device.gen());

    set_tooltip(ui->smena_start, L"Задает смещение времени начала смены\n\rна предприятии относительно начала\n\r"
                                 L"суток. От \u201312:00 до +12:00 с шагом 10 мин");
    set_tooltip(ui->smena_len, L"Задает продолжительность смены на предприятии");
    set_tooltip(ui->light, L"Задает яркость подсветки ЖКИ");
    set_tooltip(ui->time_off, L"Задает время (в минутах) для автоматического снижения\n\rяркости подсветки ЖКИ с "
                              L"момента последнего\n\rнажатия какой-либо из кнопок.");
    set_tooltip(ui->time, L"Включает или отключает автоматический переход на зимнее/летнее время");
    set_tooltip(ui->stat, L"Включает или отключает пересчет значений\n\rхозучетных параметров с достоверностью\n\r"
                          L"менее 100% на стопроцентную достоверность");
    set_tooltip(ui->kvit, L"Задает номер дискретного канала для дублирования кнопки квитирования Контроллера");
    set_tooltip(ui->pezo, L"Задает дискретный выходной канал для дублирования звуковой сигнализации Контроллера "
                          L"на внешнюю сирену");
    set_tooltip(ui->pushButton, L"Записывает в Контроллер типы собственных\n\rмодулей, которые были обнаружены "
                                L"при\n\rпоследнем включении (инициализации)");
    set_tooltip(ui->pushButton_2, L"Удаляет все события из архива Контроллера,\n\rобнуляет счетчик моточасов, "
                                  L"фиксирует\n\rданное событие в архиве");
    set_tooltip(ui->pushButton_3, L"Присваивает параметрам хозучета нулевые\n\rзначения, фиксирует данное событие в "
                                  L"архиве");
    set_tooltip(ui->pushButton_4, L"Присваивает параметрам трендов нулевые значения");
}

// Defined here because the header only forward-declares Ui::general_editor, and unique_ptr needs
// the complete type to delete it.
general_editor::~general_editor() = default;

QObject* general_editor::aux_object()
{
    return nullptr;
}

bool general_editor::is_modified()
{
    // Compares values and keeps no dirty flag, so an edit that is changed back counts as no edit.
    return get_general() != device.gen();
}

void general_editor::update()
{
    // Read-only mode renders the device's settings as HTML and leaves the form's widgets as they
    // were; the next update in edit mode loads them.
    if (is_readonly()) {
        ui->editor->hide();
        ui->view->show();
        show_html_view(ui->view, device, &device.gen());
        return;
    }
    ui->editor->show();
    ui->view->hide();
    load_general(device.gen());
}

void general_editor::apply()
{
    // Replaces the whole object. Settings without a widget survive because get_general starts from
    // the device's own copy.
    device.set_gen(get_general());
}

bool general_editor::has_content() const
{
    return true;
}

bool general_editor::can_copy()
{
    return true;
}

std::unique_ptr<unit> general_editor::copy()
{
    // Copies what the widgets show, including edits not applied yet.
    return std::make_unique<general>(get_general());
}

bool general_editor::can_paste(unit const* u)
{
    return dynamic_cast<general const*>(u) != nullptr;
}

std::wstring general_editor::paste_replaces(unit const&)
{
    // The page's one unit is always in use.
    return replaced_settings(get_general().name());
}

bool general_editor::paste(unit const* u)
{
    auto const* g = dynamic_cast<general const*>(u);
    if (!g)
        return false;
    // Made before the load, since it has to compare what the page held before with what it holds
    // afterwards. It reads the widgets, because a paste does not touch the device.
    paste_change const change([this] { return held_units(get_general()); });
    load_general(*g);
    return change.changed();
}

bool general_editor::navigate(validator::record const& record)
{
    if (!dynamic_cast<general const*>(record.source()))
        return false;
    QWidget* field = nullptr;
    // The case numbers must agree with the causes given to records of the general settings. A
    // cause without a case here makes navigate return false.
    switch (record.cause()) {
    case 0:
        field = ui->light;
        break;
    case 1:
        field = ui->time_off;
        break;
    case 2:
        field = ui->kvit;
        break;
    case 3:
        field = ui->pezo;
        break;
    default:
        return false;
    }
    focus_in_view(field);
    return true;
}

general general_editor::get_general() const
{
    // Starting from the device's copy keeps the settings that have no widget, and keeps them from
    // showing up as differences in is_modified. It also means that a pasted unit contributes only
    // the fields the widgets carry.
    general g = device.gen();
    g.set_light_level(static_cast<unsigned>(get_combo(ui->light)));
    g.set_light_delay(static_cast<unsigned>(get_combo(ui->time_off)));
    g.set_schema(general::schema_type(static_cast<std::int32_t>(get_combo(ui->schema))));
    g.set_shift_start(static_cast<unsigned>(get_combo(ui->smena_start)));
    g.set_shift_len(static_cast<unsigned>(get_combo(ui->smena_len)));
    g.set_ack_chan(static_cast<unsigned>(get_chan_combo(ui->kvit)));
    g.set_sound_chan(static_cast<unsigned>(get_chan_combo(ui->pezo)));
    g.set_time_wrap(is_checked(ui->time));
    g.set_stat_recalc(is_checked(ui->stat));
    g.set_real(is_checked(ui->is_real));
    g.set_allow_block(is_checked(ui->allow_block));
    g.set_clear_block(is_checked(ui->clear_block));
    g.set_change_reg(is_checked(ui->change_reg));
    g.set_thick_trends(is_checked(ui->thick_trend));
    return g;
}

void general_editor::load_general(general const& g)
{
    // A stored value the entries lack shows as itself and is applied back unchanged.
    set_kept_combo(ui->light, static_cast<int>(g.light_level()), std::to_wstring(g.light_level()) + L"%");
    // A kept value shows the bare stored code, without minutes: a stored 7 appears as "7".
    set_kept_combo(ui->time_off, static_cast<int>(g.light_delay()), std::to_wstring(g.light_delay()));
    g.schema().caption(); // every scheme has its entry: one without throws std::out_of_range
    set_combo(ui->schema, g.schema().value(), false);
    set_kept_combo(ui->smena_start, static_cast<int>(g.shift_start()), std::to_wstring(g.shift_start()));
    set_kept_combo(ui->smena_len, static_cast<int>(g.shift_len()), std::to_wstring(g.shift_len()));
    set_chan_combo(ui->kvit, static_cast<int>(g.ack_chan()), 1);
    set_chan_combo(ui->pezo, static_cast<int>(g.sound_chan()), 1);
    set_checked(ui->time, g.is_time_wrap());
    set_checked(ui->stat, g.is_stat_recalc());
    set_checked(ui->is_real, g.is_real());
    set_checked(ui->allow_block, g.allow_block());
    set_checked(ui->clear_block, g.clear_block());
    set_checked(ui->change_reg, g.change_reg());
    set_checked(ui->thick_trend, g.thick_trends());
    // The controller keeps the time change itself; the page only shows the stored flag.
    ui->time->setEnabled(false);
    // Needed even with the toggled connection: loading a flag equal to the one shown emits no
    // signal.
    update_status_bar();
}

void general_editor::offer_channel_combos()
{
    // The entry "Нет" carries 0, so channel 0 in the settings means that no channel is chosen.
    offer_channels(ui->kvit, channel_holder.list(),
                   picker_offer()
                       .entry(QStringLiteral("Нет"), 0)
                       .inputs(1, false, offers::discrete_valued)
                       .externs(1, false, true, offers::active_discrete_extern));
    offer_channels(ui->pezo, channel_holder.list(), picker_offer().entry(QStringLiteral("Нет"), 0).douts(1, false, offers::passes_inactive_filter));
}

void general_editor::update_status_bar()
{
    // The text follows the check box, not the device, so it may show an edit not applied yet.
    // Without the field nothing is written.
    if (QLabel* field = get_status_bar().find(BLOCKS_FIELD))
        field->setText(QStringLiteral("Блокировки: %1")
                           .arg(is_checked(ui->allow_block) ? QStringLiteral("включены") : QStringLiteral("выключены")));
}

void general_editor::set_modification()
{
    // Without a title there is no question. The closing true, true stand for type_only and wait.
    static service const op{nullptr, nullptr, L"Установка модификации", [](protocol& p) { p.set_modif(); }, true,
                            true};
    run_service(op);
}

void general_editor::clear_archive()
{
    // The closing false, false ask for the full check against the configuration and for no wait
    // afterwards.
    static service const op{L"Очистка архива событий",
                            L"Все события архива и данные счетчика моточасов будут стёрты.\n\nПродолжить?",
                            L"Очистка архива", [](protocol& p) { p.clear_events(); }, false, false};
    run_service(op);
}

void general_editor::clear_accounting()
{
    static service const op{L"Очистка хозучёта", L"Все данные хозучёта будут стёрты.\n\nПродолжить?",
                            L"Очистка хозучета", [](protocol& p) { p.clear_stat(CLEAR_STAT_VALUE); }, false, true};
    run_service(op);
}

void general_editor::clear_trends()
{
    static service const op{L"Очистка трендов", L"Все данные трендов будут стёрты.\n\nПродолжить?",
                            L"Очистка трендов",
                            [](protocol& p) {
                                // A named local, so that the bytes outlive the call that takes a
                                // pointer to them; the size passed is in bytes, 12.
                                auto const mask = all_trends_mask();
                                p.reinit_trends(mask.data(), static_cast<unsigned>(mask.size()));
                            },
                            false, true};
    run_service(op);
}

void general_editor::run_service(service const& op)
{
    // Any reply but yes leaves before the controller is contacted.
    if (op.confirm_title && confirm(this, op.confirm_text, op.confirm_title, true, on_yes::discards) != confirm_yes)
        return;

    // Starts true so that an operation without a wait does not end in the warning below.
    bool answered = true;
    try {
        // Declared before the protocol that uses it, so it is destroyed after it. Both are gone
        // before any message box opens, whether the block ends normally or by an exception.
        progress_dlg progress(ui->editor);
        std::unique_ptr<protocol> p = protocol::make(device, progress);
        if (op.type_only) {
            modif controller;
            controller.read(*p);
            // Throwing here, before op.run, leaves the controller unchanged; the handler below
            // shows the mismatch like any other failure.
            if (controller.ver().sign != device.mod().ver().sign)
                throw unit::verify_error(controller, L"Тип прибора не совпадает");
        } else {
            // Returns nothing that is looked at: a mismatch stops the operation only by an
            // exception.
            orven47::check_modif(*p, device.mod());
        }
        process_hook& hook = *p->hook();
        hook.begin_phase(op.phase);
        op.run(*p);
        hook.end_phase();
        if (op.wait)
            answered = wait_for_answer(*p, hook);
    } catch (std::exception const& e) {
        // Shown once the progress window is gone.
        show_error(this, e, 0xFFFFFFFFu, QMessageBox::Critical);
        // A failure has been shown already, so the warning about a missing answer must not follow
        // it.
        return;
    }
    if (!answered)
        notify(this, L"Контроллер не ответил после выполнения операции.", op.phase, QMessageBox::Warning);
}

// Any normal return of identify counts as an answer. An Interrupt leaves by exception, past the
// return value, and is shown by run_service.
bool general_editor::wait_for_answer(protocol& p, process_hook& hook) const
{
    hook.begin_phase(L"Ожидание ответа");
    hook.set_stage_count(ANSWER_ATTEMPTS);
    for (unsigned n = 0; n < ANSWER_ATTEMPTS; ++n) {
        // Counts down from 10 at n = 0 to 1 at n = 9.
        hook.begin_stage((boost::wformat(L"Ожидание %d с...") % (ANSWER_ATTEMPTS - n)).str());
        try {
            p.identify();
            hook.end_phase();
            return true;
        } catch (std::exception const&) {
            // A controller that restarts does not answer for a while; the user's Interrupt, though,
            // ends the wait: the hook throws again.
            hook.yield();
        }
        hook.end_stage();
        // No pause follows the last attempt: ten attempts have nine pauses between them, about 9 s
        // at the default answer_pause plus the time the attempts themselves take.
        if (n + 1 < ANSWER_ATTEMPTS)
            pause_live(hook, answer_pause);
    }
    hook.end_phase();
    return false;
}
