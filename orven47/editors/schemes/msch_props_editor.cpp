/*
 * Shows a scheme or a single element as rows of a property browser and carries edits back to the
 * model. The rows are built in the constructor; set_object picks the ones for the chosen object
 * and fills them while loading_ is set. A row change, loaded or typed, arrives in on_change, which
 * applies it, lets finish() bring the rows and canvas into line and, for the user's edits only,
 * reports it through edited_ and the change signals. fitting_ cuts that loop where the canvas
 * itself sets the size rows. The channel pickers work from bit flags chosen by element type and
 * row.
 */
#include "orven47/editors/schemes/msch_props_editor.hpp"

#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/schemes/object_props.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/panel/trend_definitions.hpp"

#include "uishared/rx_validator.hpp"
#include "uishared/shared_flags.hpp"

#include <QRegExp>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <utility>

namespace {

QRegExp limited(QString const& pattern)
{
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
}

// Pattern for a text of at most n characters, empty included: up_to(14) gives ".{0,14}", so 14
// characters pass and 15 do not.
QString up_to(int n)
{
    return QStringLiteral(".{0,%1}").arg(n, 0, 10);
}

} // namespace

QtVariantProperty* msch_props_editor::add(int type, QString const& name)
{
    return addProperty(type, name);
}

// The pattern goes on as the row's regExp attribute, so it governs typed text and values set by
// code alike; load_text has to allow for the second case.
QtVariantProperty* msch_props_editor::add_text(QString const& name, QString const& pattern)
{
    QtVariantProperty* p = addProperty(QVariant::String, name);
    setAttribute(p, QStringLiteral("regExp"), limited(pattern));
    return p;
}

QtVariantProperty* msch_props_editor::add_int(QString const& name, int minimum, int maximum)
{
    QtVariantProperty* p = addProperty(QVariant::Int, name);
    set_limits(p, minimum, maximum);
    return p;
}

// A number row is a string row: its value is text held to a numeric pattern, so reading it needs a
// conversion. The digit count and the range of -99999 to 99999 are only attached as attributes
// beside the pattern.
QtVariantProperty* msch_props_editor::add_number(QString const& name)
{
    unsigned const digits = rx_validator::MAX_DIGITS;
    QtVariantProperty* p = add_text(name, rx_validator::rx(3, digits));
    setAttribute(p, QStringLiteral("digits"), int(digits));
    setAttribute(p, QStringLiteral("minimum"), -99999.0);
    setAttribute(p, QStringLiteral("maximum"), 99999.0);
    return p;
}

// Narrowing the limits moves a value that falls outside them to the nearest bound, which counts as
// a change of the row. Set with signals on, limits can therefore reach on_change and alter the
// object being shown.
void msch_props_editor::set_limits(QtProperty* p, int minimum, int maximum)
{
    setAttribute(p, QStringLiteral("minimum"), minimum);
    setAttribute(p, QStringLiteral("maximum"), maximum);
}

// A string row refuses text that does not match its pattern and keeps what it had. Emptying it
// first means that a refused text leaves a blank row instead of the text of the object shown
// before: with up_to(14), a stored text of 20 characters shows as empty.
void msch_props_editor::load_text(QtProperty* p, std::wstring const& text)
{
    setValue(p, QString());
    setValue(p, QString::fromStdWString(text));
}

// Rows for all kinds of object are made here once and reused; loading decides which of them become
// top rows. Limits that depend on the canvas or the scheme are left to loading, so several integer
// rows start without any.
msch_props_editor::msch_props_editor(orven47& device, channel_list_holder& channels, object_props* browser)
    : props_editor(browser)
    , device_(device)
    , channel_holder(channels)
{
    int const color = color_type();
    int const chan = channel_type();
    int const image = imagepath_type();
    int const group = groupTypeId();
    int const enumeration = enumTypeId();

    type_ = add(enumeration, QStringLiteral("Тип"));
    set_enum_names_icons(type_, msch_element_definition::types());
    // The type is shown for information: the row is disabled, so the user cannot turn an element
    // into another kind here.
    type_->setEnabled(false);
    geometry_ = add(QVariant::Rect, QStringLiteral("Геометрия"));
    // The rectangle property makes its own four sub-rows, in the order x, y, width, height. The
    // indices below rely on that order; the sub-rows are kept so that each side can be limited,
    // set and recognised in on_change by itself.
    QList<QtProperty*> const parts = geometry_->subProperties();
    geo_x_ = parts.at(0);
    geo_y_ = parts.at(1);
    geo_w_ = parts.at(2);
    geo_h_ = parts.at(3);
    geo_x_->setPropertyName(tr("X"));
    geo_y_->setPropertyName(tr("Y"));
    geo_w_->setPropertyName(QStringLiteral("Ширина"));
    geo_h_->setPropertyName(QStringLiteral("Высота"));
    color_ = add(color, QStringLiteral("Цвет"));
    bgcolor_ = add(color, QStringLiteral("Цвет фона"));
    transparent_ = add(QVariant::Bool, QStringLiteral("Прозрачность фона"));
    channel_ = add(chan, QStringLiteral("Канал"));
    icon_ = add(enumeration, QStringLiteral("Вид"));
    digits_ = add_int(QStringLiteral("Количество символов"), 3, 8);
    value_prec_ = add_enum_property(QStringLiteral("Количество десятичных знаков"), msch_value_prec_definition::all());
    text_ = add_text(QStringLiteral("Текст"), up_to(14));
    font_size_ = add_int(QStringLiteral("Размер шрифта"), 1, 7);
    dir_ = add_enum_property(QStringLiteral("Направление"), msch_dir_definition::all());
    status_ = add_enum_property(QStringLiteral("Состояние"), msch_status_definition::all());
    invers_ = add_enum_property(QStringLiteral("Тип клапана"), msch_invers_definition::all());
    color_limits_ = add(QVariant::Bool, QStringLiteral("Показать срабатывание уставок цветом"));
    path_ = add(filepath_type(), QStringLiteral("Путь"));
    show_borders_ = add(QVariant::Bool, QStringLiteral("Отображать границы элементов"));
    period_ = add_enum_property(QStringLiteral("Дискретность"), trend_period_definition::all());
    trend_legend_ = add(QVariant::Bool, QStringLiteral("Показывать легенду"));
    thick_ = add(QVariant::Bool, QStringLiteral("Тренды увеличенной толщины"));
    trends_ = add(group, QStringLiteral("Тренды"));
    // Channel and colour of one trend share an index in the two lists, so both must grow together.
    // channel_filter also searches tr_chans_ to recognise a trend's channel row.
    for (int i = 1; i <= 4; ++i) {
        tr_chans_.push_back(add(chan, QStringLiteral("Тренд %1").arg(i, 0, 10)));
        tr_colors_.push_back(add(color, QStringLiteral("Цвет тренда %1").arg(i, 0, 10)));
        trends_->addSubProperty(tr_chans_.back());
        trends_->addSubProperty(tr_colors_.back());
    }
    edit_ = add(QVariant::Bool, QStringLiteral("Редактировать"));
    dont_show_static_ = add(QVariant::Bool, QStringLiteral("Скрывать в статике"));
    rotate_dir_ = add_enum_property(QStringLiteral("Направление"), msch_fan_rotate_dir_definition::all());
    ban_hand_ = add(QVariant::Bool, QStringLiteral("Запретить редактирование вводом значения"));
    ban_arrow_ = add(QVariant::Bool, QStringLiteral("Запретить редактирование стрелками"));
    list_type_ = add_enum_property(QStringLiteral("Тип списка"), msch_list_type_definition::all());
    arrow_prec_ = add_enum_property(QStringLiteral("Дискретность ввода стрелками"), msch_arrow_prec_definition::all());
    list_count_ = add(QVariant::Int, QStringLiteral("Количество элементов в списке"));
    names_ = add(group, QStringLiteral("Именованные значения"));
    // Each of the 8 names is stored with its value as a pair, in the order the rows appear, so the
    // index of a pair is the number in its caption less one.
    for (int i = 1; i <= 8; ++i) {
        QtProperty* name = add_text(QStringLiteral("Наименование %1").arg(i, 0, 10), up_to(15));
        QtProperty* val = add_number(QStringLiteral("Значение %1").arg(i, 0, 10));
        names_->addSubProperty(name);
        names_->addSubProperty(val);
        name_pairs_.emplace_back(name, val);
    }
    numbers_group_ = add(group, QStringLiteral("Числовые значения"));
    for (int i = 1; i <= 24; ++i) {
        numbers_.push_back(add_number(QStringLiteral("Значение %1").arg(i, 0, 10)));
        numbers_group_->addSubProperty(numbers_.back());
    }
    char const* const priorities[] = {"I приоритет", "II приоритет", "III приоритет", "IV приоритет"};
    for (int i = 0; i < 4; ++i) {
        banner_props& b = banners_[std::size_t(i)];
        b.group = add(group, QString::fromUtf8(priorities[i]));
        b.font_size = add_int(QStringLiteral("Размер шрифта"), 1, 3);
        b.color = add(color, QStringLiteral("Цвет"));
        b.transparent = add(QVariant::Bool, QStringLiteral("Прозрачность фона"));
        b.bgcolor = add(color, QStringLiteral("Цвет фона"));
        b.text1 = add_text(QStringLiteral("Сообщение (строка 1)"), up_to(19));
        b.text2 = add_text(QStringLiteral("Сообщение (строка 2)"), up_to(19));
        b.status = add_enum_property(QStringLiteral("Отображать"), msch_status_definition::all());
        b.formula = add(group, QStringLiteral("Формула"));
        // One check row for each limit definition, in the order of the definitions. b.lims carries
        // no key of its own, so a row can be matched to its limit only by that position.
        auto const limits = limit_definition::all();
        for (auto l = limits.first; l != limits.second; ++l) {
            b.lims.push_back(add(QVariant::Bool, QString::fromWCharArray(l->tag.caption)));
            b.formula->addSubProperty(b.lims.back());
        }
        // The break condition sits in the formula group like the limits but is kept apart from
        // b.lims, so the positions there still match the limit definitions.
        b.brk = add(QVariant::Bool, QStringLiteral("Обрыв"));
        b.formula->addSubProperty(b.brk);
        b.image = add(image, QStringLiteral("Изображение"));
        for (QtProperty* p : {b.font_size, b.color, b.transparent, b.bgcolor, b.text1, b.text2, b.status, b.formula,
                              b.image})
            b.group->addSubProperty(p);
    }
    move_button_ = add(QVariant::Bool, QStringLiteral("Кнопка перехода"));
    mnemo_button_ = add(QVariant::Bool, QStringLiteral("Всплывающее окно"));
    confirm_ = add(QVariant::Bool, QStringLiteral("С подтверждением"));
    butt_mode_ = add(enumeration, QStringLiteral("Вид"));
    set_enum_names_icons(butt_mode_, msch_button_mode_definition::all());
    move_mode_ = add(enumeration, QStringLiteral("Режим перехода"));
    set_enum_names(move_mode_, msch_button_move_mode_definition::all());
    // The upper bound is the largest int, so in effect only the lower bound of 1 restricts this
    // row.
    move_num_ = add_int(QStringLiteral("Номер группы для перехода"), 1, INT_MAX);
    mnemo_num_ = add_int(QStringLiteral("Номер окна"), 1, 80);
    mnemo_x_ = add_int(QStringLiteral("X"), 0, 773);
    mnemo_y_ = add_int(QStringLiteral("Y"), 0, 591);
    char const* const button_groups[] = {"Отключенное состояние", "Включенное состояние", "Отключенное состояние",
                                         "Включенное состояние"};
    // The captions repeat: entries 0 and 1 read the same as 2 and 3. Only the index tells the two
    // pairs of groups apart, so the order of button_states_ matters.
    for (int i = 0; i < 4; ++i) {
        state_props& s = button_states_[std::size_t(i)];
        s.group = add(group, QString::fromUtf8(button_groups[i]));
        s.color = add(color, QStringLiteral("Цвет"));
        s.bgcolor = add(color, QStringLiteral("Цвет фона"));
        s.text = add_text(QStringLiteral("Текст"), up_to(19));
        s.image = add(image, QStringLiteral("Изображение"));
        for (QtProperty* p : {s.color, s.bgcolor, s.text, s.image})
            s.group->addSubProperty(p);
    }
    block_type_ = add(enumeration, QStringLiteral("Поведение при блокировке"));
    set_enum_names(block_type_, msch_block_type_definition::all());
    ref_num_ = add(QVariant::Bool, QStringLiteral("Косвенный номер"));
    ref_chan_ = add(chan, QStringLiteral("Канал"));
    char const* const colour_groups[] = {"Состояние статическое", "Состояние анимированное", "Обычное состояние",
                                         "Идет обратный отсчет", "Неактивна"};
    // One loop fills two arrays: indices 0 and 1 go to fan_states_, 2 to 4 to cmd_states_ shifted
    // down by two, so i = 3 lands in cmd_states_[1]. A caption added at the front would shift
    // every group after it.
    for (int i = 0; i < 5; ++i) {
        state_props& s = i < 2 ? fan_states_[std::size_t(i)] : cmd_states_[std::size_t(i - 2)];
        s.group = add(group, QString::fromUtf8(colour_groups[i]));
        s.color = add(color, QStringLiteral("Цвет"));
        s.bgcolor = add(color, QStringLiteral("Цвет фона"));
        s.group->addSubProperty(s.color);
        s.group->addSubProperty(s.bgcolor);
    }
    cm_control_ = add(QVariant::Bool, QStringLiteral("Разрешить управление"));
    edit_chan_ = add(chan, QStringLiteral("Блокировка редактирования"));
    // The offsets get no limits here, since these depend on the canvas size; load_scheme sets them
    // each time a scheme is shown. The same holds for the grid steps, the grid width and the
    // window size.
    off_x_ = add(QVariant::Int, QStringLiteral("Смещение при дублировании по Х:"));
    off_y_ = add(QVariant::Int, QStringLiteral("Смещение при дублировании по Y:"));
    grid_ = add(QVariant::Bool, QStringLiteral("Сетка"));
    magnete_ = add(QVariant::Bool, QStringLiteral("Привязать"));
    step_x_ = add(QVariant::Int, QStringLiteral("Шаг по х:"));
    step_y_ = add(QVariant::Int, QStringLiteral("Шаг по y:"));
    grid_width_ = add(QVariant::Int, QStringLiteral("Толщина:"));
    grid_color_ = add(enumeration, QStringLiteral("Цвет"));
    set_enum_names(grid_color_, msch_grid_color_definition::all());
    grid_style_ = add(enumeration, QStringLiteral("Стиль"));
    set_enum_names(grid_style_, msch_grid_style_definition::all());
    legend_color_ = add(color, QStringLiteral("Цвет легенды"));
    vert_size_ = add_enum_property(QStringLiteral("Ширина вертикального барграфа"),
                                   msch_cbar_vert_size_definition::all());
    legend_pos_ = add_enum_property(QStringLiteral("Положение легенды"), msch_cbar_legend_pos_definition::all());
    grad_color_ = add(color, QStringLiteral("Цвет рисок барграфа"));
    ban_slider_ = add(QVariant::Bool, QStringLiteral("Запретить редактирование слайдером"));
    param_type_ = add_enum_property(QStringLiteral("Тип параметра"), msch_param_type_definition::all());
    iterf_type_ = add_enum_property(QStringLiteral("Размер"), msch_cvalue_interface_type_definition::all());
    named_list_ = add(group, QStringLiteral("Именованный список"));
    time_type_ = add_enum_property(QStringLiteral("Тип"), msch_time_type_definition::all());
    time_format_ = add_enum_property(QStringLiteral("Формат"), msch_time_format_definition::all());
    for (int i = 0; i < 8; ++i) {
        image_state_props& s = image_states_[std::size_t(i)];
        s.group = add(group, QStringLiteral("Состояние %1").arg(i + 1, 0, 10));
        s.value = add_number(QStringLiteral("Значение"));
        s.image1 = add(image, QStringLiteral("Изображение 1"));
        s.image2 = add(image, QStringLiteral("Изображение 2"));
        s.use_one = add(QVariant::Bool, QStringLiteral("Мигать одним"));
        s.speed = add_enum_property(QStringLiteral("Смена"), msch_image_speed_definition::all());
        for (QtProperty* p : {s.value, s.image1, s.image2, s.use_one, s.speed})
            s.group->addSubProperty(p);
    }
    hide_ = add(chan, QStringLiteral("Скрывать"));
    face_w_ = add(QVariant::Int, QStringLiteral("Ширина"));
    face_h_ = add(QVariant::Int, QStringLiteral("Высота"));
    gauge_disc_ = add(color, QStringLiteral("Цвет нормальной зоны"));
    gauge_value_ = add(QVariant::Bool, QStringLiteral("Показывать значение"));
    gauge_legend_ = add(QVariant::Bool, QStringLiteral("Показывать легенду"));

    // Connected after the rows exist, so the captions, limits and items set above do not run
    // on_change while the object is still being built.
    connect(this, &QtVariantPropertyManager::valueChanged, this, &msch_props_editor::on_change);
    // The end of typing in an editor closes the open edit, so the next value typed, even into the
    // same row, starts a new one.
    connect(this, &QtVariantPropertyManager::editFinished, this, [this] { commit_typing(); });
}

msch_props_editor::~msch_props_editor() = default;

// An attached canvas decides the size. Without one it is the window's own size for a face, and the
// fixed canvas width for any other scheme or when no scheme is shown.
int msch_props_editor::canvas_w() const
{
    if (canvas_)
        return canvas_->canvas_width();
    return scheme_ && scheme_->is_face() ? int(scheme_->face_size_x()) : int(msch::CANVAS_WIDTH);
}

int msch_props_editor::canvas_h() const
{
    if (canvas_)
        return canvas_->canvas_height();
    return scheme_ && scheme_->is_face() ? int(scheme_->face_size_y()) : int(msch::CANVAS_HEIGHT);
}

// Either cast may fail, and both do for null: the top rows are then cleared and none are added.
// The call also happens from within on_change, through show_change, when a value calls for the
// rows to be built again.
void msch_props_editor::set_object(unit* object)
{
    // Shown anew, the rows lose the editor a value was typed into.
    commit_typing();
    // on_change compares this counter before and after applying a value, and so learns that the
    // rows were shown anew in between.
    ++shown_;
    set_device(&device_);
    top_props.clear();
    scheme_ = dynamic_cast<msch*>(object);
    element_ = dynamic_cast<msch_element*>(object);
    {
        // Marks the changes made while filling as not the user's. The flag goes back to its
        // earlier value, not simply to false, so a call made during another load leaves that load
        // marked.
        QScopedValueRollback<bool> filling(loading_, true);
        if (scheme_) {
            load_scheme(*scheme_);
            update_scheme_states(*scheme_);
        } else if (element_) {
            build_element_list(*element_);
            load_element(*element_);
            update_states(*element_);
        }
    }
    if (auto* browser = dynamic_cast<object_props*>(parent()))
        browser->set_editor(this);
    // Done after loading_ is back to its earlier value and the browser has its rows, so whatever
    // the refresh sets off meets a finished editor.
    if (canvas_)
        canvas_->refresh();
}

// Limits are set before values, because a value is fitted to the limits in force when it is set:
// under those of a small window shown before, a larger offset of this scheme would be cut down.
void msch_props_editor::load_scheme(msch& s)
{
    int const w = canvas_w();
    int const h = canvas_h();
    {
        // on_change applies values even while loading. With signals on, a value left from the last
        // object and moved by the new limits would be written into this scheme, and setting the
        // path would run the background import again.
        QSignalBlocker const quiet(this);
        set_limits(geo_x_, 0, w);
        set_limits(geo_y_, s.is_face() ? 40 : 0, h);
        set_limits(geo_w_, 2, w);
        set_limits(geo_h_, 2, h);
        // An offset stops 2 short of the canvas, the least size the geometry rows allow, so a copy
        // at the largest offset still has room: for w = 300 the row takes 0 to 298.
        set_limits(off_x_, 0, w - 2);
        set_limits(off_y_, 0, h - 2);
        set_limits(step_x_, 5, w);
        set_limits(step_y_, 5, h);
        set_limits(grid_width_, 1, 10);
        set_limits(face_w_, 100, 512);
        set_limits(face_h_, 100, 359);
        set_color_value(bgcolor_, s.color());
        bgcolor_->setEnabled(true);
        add_top(bgcolor_);
        setValue(show_borders_, s.show_borders());
        add_top(show_borders_);
        if (!s.is_face()) {
            set_filepath_value(path_, QString::fromStdWString(s.bg_image_name()));
            add_top(path_);
        }
    }
    // Signals are on again from here: a row that changes comes back through on_change, which
    // writes the same value to the scheme and runs finish(). As loading_ is set, none of it is
    // reported as an edit.
    set_int(off_x_, s.off_x());
    set_int(off_y_, s.off_y());
    add_top(off_x_);
    add_top(off_y_);
    // Adding a sub-row that is already there does nothing, so this may run each time a scheme is
    // shown.
    for (QtProperty* p : {magnete_, step_x_, step_y_, grid_width_, grid_color_, grid_style_})
        grid_->addSubProperty(p);
    add_top(grid_);
    setValue(grid_, s.is_grid());
    setValue(magnete_, s.is_magnete());
    set_int(step_x_, int(s.step_x()));
    set_int(step_y_, int(s.step_y()));
    set_int(grid_width_, int(s.grid_width()));
    set_enum_items(grid_color_, msch_grid_color_definition::all());
    set_enum_items(grid_style_, msch_grid_style_definition::all());
    set_enum_value(grid_color_, s.grid_color().value());
    set_enum_value(grid_style_, s.grid_style().value());
    if (s.is_face()) {
        set_int(face_w_, int(s.face_size_x()));
        set_int(face_h_, int(s.face_size_y()));
        add_top(face_w_);
        add_top(face_h_);
    }
}

// The grid's settings can be edited only while the grid is on. finish() calls this too, so
// switching grid_ enables or disables them at once.
void msch_props_editor::update_scheme_states(msch const& s)
{
    for (QtProperty* p : {magnete_, step_x_, step_y_, grid_width_, grid_color_, grid_style_})
        p->setEnabled(s.is_grid());
}

// Stores the value of one row in the scheme; a row not named here changes nothing but still goes
// through finish(). Two branches may refuse the value and set the row back, which enters on_change
// again with the stored value, and that one is accepted or changes nothing further.
void msch_props_editor::apply_scheme(msch& s, QtProperty* property)
{
    if (property == bgcolor_) {
        s.set_color(color_value(bgcolor_));
    } else if (property == path_) {
        // The import, if one is set, runs before the scheme takes the name and the signal goes
        // out, so a listener to canvas_image_changed finds both done.
        QString const path = filepath_value(path_);
        if (import_background_)
            import_background_(path);
        s.set_bg_image_name(path.toStdWString());
        emit canvas_image_changed();
    } else if (property == show_borders_) {
        s.set_show_borders(bool_of(property));
    } else if (property == off_x_) {
        s.set_off_x(int_of(property));
    } else if (property == off_y_) {
        s.set_off_y(int_of(property));
    } else if (property == grid_) {
        s.set_grid(bool_of(property));
    } else if (property == magnete_) {
        s.set_magnete(bool_of(property));
    } else if (property == grid_width_) {
        // The scheme's grid pen is fixed; the row only shows it.
        if (unsigned(int_of(property)) != s.grid_width())
            set_int(property, int(s.grid_width()));
    } else if (property == step_x_) {
        s.set_step_x(unsigned(int_of(property)));
    } else if (property == step_y_) {
        s.set_step_y(unsigned(int_of(property)));
    } else if (property == grid_color_) {
        s.set_grid_color(enum_value<msch_grid_color_definition>(property));
    } else if (property == grid_style_) {
        s.set_grid_style(enum_value<msch_grid_style_definition>(property));
    } else if (property == face_w_ || property == face_h_) {
        // A window is never made smaller than what it holds.
        bool const wide = property == face_w_;
        // The new size is tested against the far edge of each element: with left 100 and width 50
        // the edge is 150, so a width of 150 is taken while 149 is refused and the stored size put
        // back. The elements come from page_scheme() when there is one, otherwise from the scheme
        // itself.
        unsigned const size = unsigned(int_of(property));
        msch const* shown = page_scheme() ? page_scheme() : &s;
        for (std::size_t i = 0; i < shown->element_count(); ++i) {
            msch_element const& e = shown->element(i);
            unsigned const end = wide ? unsigned(e.left) + e.width : unsigned(e.top) + e.height;
            if (end > size) {
                set_int(property, int(wide ? s.face_size_x() : s.face_size_y()));
                return;
            }
        }
        if (wide)
            s.set_face_size_x(size);
        else
            s.set_face_size_y(size);
    }
    finish();
}

// Applies a changed row to the scheme or element shown. This happens during loading too; what
// loading_ holds back is the report: edited_, the change signals and the area to repaint.
void msch_props_editor::on_change(QtProperty* property, QVariant const& value)
{
    // The size rows following the element's fit tell nothing new.
    if (fitting_)
        return;
    bool const by_user = !loading_;
    // A value typed is one edit with the changes it brings to other rows, up to its commit.
    QtProperty* const typed = by_user ? openEdit() : nullptr;
    if (scheme_) {
        msch& s = *scheme_;
        apply_scheme(s, property);
        if (by_user) {
            // Unlike the element's path below, this needs no check of shown_: apply_scheme does
            // not call set_object, so the row being typed into keeps its editor.
            tell_edit(typed);
            emit settings_changed(&s);
        }
        return;
    }
    // The rectangle row changes together with its four sub-rows. Those arrive here one by one and
    // do the work, so the rectangle itself is passed over.
    if (!element_ || property == geometry_)
        return;
    // Held apart from element_, because applying a value can lead to set_object and leave element_
    // pointing to something else. The comparisons with &e below catch that.
    msch_element& e = *element_;
    unsigned const shown = shown_;
    // The canvas repaints what the element covered and covers after the user's edit.
    edited_area_ = by_user && canvas_ ? canvas_->drawn_bounds(e) : QRect();
    apply_element(e, property, value);
    if (element_ == &e)
        show_change(e, property);
    // Once the element has the size it draws in: the undo step holds it as it is shown. Shown anew for
    // what the value brought, the element's rows have lost the editor it was typed into: that ends it.
    tell_edit(shown_ == shown ? typed : nullptr);
    // Told once the element holds all the edit brings: the size it needs and its place on the canvas too.
    // The other elements selected with it are put in their places as well: then the scheme is what changed.
    if (!by_user)
        return;
    bool const alone = !canvas_ || canvas_->selected().size() <= 1;
    if (alone || !page_scheme())
        emit object_changed(&e);
    else
        emit object_changed(page_scheme());
}

// Takes the row being typed into, or null for a change made at one stroke. Typing in row A twice
// gives typing, typing; going on to row B gives committed, typing; a check box after that gives
// committed, done.
void msch_props_editor::tell_edit(QtProperty* typed)
{
    // Typing into another row is another edit, also where the first one's editor did not commit it (a text
    // its pattern does not take yet, left by a click).
    if (typed != typing_)
        commit_typing();
    // Must follow commit_typing(), which clears typing_.
    typing_ = typed;
    if (edited_)
        edited_(typed ? msch_edit::typing : msch_edit::done);
}

// Called also when nothing is being typed, from set_object for one, so edited_ has to accept a
// commit with no edit open.
void msch_props_editor::commit_typing()
{
    typing_ = nullptr;
    if (edited_)
        edited_(msch_edit::committed);
}

// Brings the rows into line with what the element made of the value. The channel and appearance
// rows call for the whole set to be built again; a geometry row does so only if the element holds
// another value than the one entered.
void msch_props_editor::show_change(msch_element& e, QtProperty* property)
{
    if (property == channel_ || property == icon_ || property == iterf_type_ || property == ref_chan_) {
        set_object(&e);
    } else if (property == geo_x_ || property == geo_y_ || property == geo_w_ || property == geo_h_) {
        // If 500 was entered for X and the element kept 400, the row still says 500; showing the
        // element anew puts 400 there. When both agree the rows stay as they are, and so does the
        // editor being typed into.
        int const shown = int_of(property);
        int const field = property == geo_x_   ? e.left
                          : property == geo_y_ ? e.top
                          : property == geo_w_ ? int(e.width)
                                               : int(e.height);
        if (field != shown)
            set_object(&e);
    } else if (property == move_button_ && canvas_) {
        emit canvas_->element_changed(&e);
    }
    // Showing the object anew can change which one is current; finish() works on element_, so it
    // runs only if that is still the element edited.
    if (element_ == &e)
        finish();
}

// Closing step of a change: first which rows are enabled, then the canvas size, then the fit of
// the edited element, then the places of all, and last the repaint. The fit comes before placing,
// since where an element may stand depends on the size it ends up with. Without a canvas only the
// enabling is done.
void msch_props_editor::finish()
{
    if (element_)
        update_states(*element_);
    else if (scheme_)
        update_scheme_states(*scheme_);
    if (!canvas_)
        return;
    canvas_->setFixedSize(canvas_w(), canvas_h());
    // Only the element edited takes the size it needs now; the others keep theirs. Its rows show the
    // size it then has (a picture chosen makes it as large as the picture, a font its text).
    if (element_) {
        canvas_->fit(*element_);
        QScopedValueRollback<bool> const quiet(fitting_, true);
        set_int(geo_w_, int(element_->width));
        set_int(geo_h_, int(element_->height));
    }
    canvas_->place_all();
    canvas_->normalize_selection();
    // Painted once the key is handled, not while it is: keys typed fast are painted together. An
    // element the user edited alone changes what it covered and covers, nothing else; but a button,
    // whose window the canvas shows beside it while it is current.
    QRect const before = std::exchange(edited_area_, QRect());
    bool const alone = canvas_->selected().size() <= 1
                       && (canvas_->selected().empty() || canvas_->selected().front() == element_);
    if (element_ && alone && before.isValid() && element_->type.value() != msch_element_definition::button)
        canvas_->update(before | canvas_->drawn_bounds(*element_));
    else
        canvas_->update();
}

// Copies the element's place and size into the rows. Neither loading_ nor fitting_ is set here, so
// a row that changes goes through on_change like any other value unless the caller has seen to it.
// Only a button has a window position to show.
void msch_props_editor::update_geometry(msch_element const& e)
{
    set_int(geo_x_, e.left);
    set_int(geo_y_, e.top);
    set_int(geo_w_, int(e.width));
    set_int(geo_h_, int(e.height));
    if (e.type == msch_element_definition::button) {
        set_int(mnemo_x_, int(e.mnemo_x));
        set_int(mnemo_y_, int(e.mnemo_y));
    }
}

// The channel pickers.

namespace {

// Flags, not an enumeration: a choice between one of them and a combination stays one type.
constexpr unsigned ANALOG = 0x1;
constexpr unsigned CALC = 0x2;
constexpr unsigned DISCRETE = 0x4;
constexpr unsigned REGULATORS = 0x10;
constexpr unsigned STAGES = 0x4000;
constexpr unsigned COMMANDS = 0x8000;
constexpr unsigned OUTPUTS = 0x200000;
// Besides adding the choice of no channel, this bit marks the row as optional: channel_text leaves
// out the caption for such rows.
constexpr unsigned NONE_ITEM = 0x800000;

} // namespace

// Returns the kinds of channel a row may take, or 0 if there is no element or the row names no
// channel for that type. The same row differs by type: edit_chan_ offers outputs for a value but
// discrete channels as well for a button. A new element type needs a case here, or its picker
// stays empty.
unsigned msch_props_editor::channel_filter(QtProperty const* property) const
{
    if (!element_)
        return 0;
    using k = msch_element_definition;
    bool const lock = property == edit_chan_;
    bool const hide = property == hide_;
    bool const main = property == channel_;
    switch (element_->type.value()) {
    case k::value:
    case k::icon:
        if (lock || hide)
            return NONE_ITEM | OUTPUTS;
        return main ? ANALOG | CALC | DISCRETE | REGULATORS | OUTPUTS : 0;
    case k::banner:
    case k::param:
    case k::image:
        return main ? ANALOG | CALC | DISCRETE | OUTPUTS : 0;
    case k::cvalue:
        if (lock)
            return NONE_ITEM | OUTPUTS;
        return main ? ANALOG | CALC | DISCRETE | OUTPUTS : 0;
    case k::cbar:
    case k::radio:
        if (lock)
            return NONE_ITEM | OUTPUTS;
        return main ? ANALOG | CALC : 0;
    case k::bar:
        return main ? ANALOG | CALC | REGULATORS : 0;
    case k::gauge:
        return main ? ANALOG | CALC : 0;
    case k::stream:
        return main ? DISCRETE | OUTPUTS : 0;
    case k::trend:
        // The trend has four channel rows instead of the main one, and each may be left without a
        // channel.
        return std::find(tr_chans_.begin(), tr_chans_.end(), property) != tr_chans_.end()
                   ? NONE_ITEM | ANALOG | CALC | DISCRETE | OUTPUTS
                   : 0;
    case k::control:
        return main ? REGULATORS : 0;
    case k::button:
        if (property == ref_chan_)
            return CALC;
        if (lock)
            return NONE_ITEM | DISCRETE | OUTPUTS;
        return main ? DISCRETE | OUTPUTS : 0;
    case k::time:
        if (hide)
            return NONE_ITEM | OUTPUTS;
        return main ? ANALOG | CALC : 0;
    case k::cyclo:
        return main ? STAGES : 0;
    case k::command:
        return main ? COMMANDS : 0;
    default:
        return 0;
    }
}

// Turns the flags into picker entries. With flags of 0 no kind is added and the filter on external
// channels rejects each row, so the list gets no entries from here.
void msch_props_editor::fill_channel_editor(QtProperty* property, QComboBox* combo)
{
    unsigned const flags = channel_filter(property);
    picker_offer offer;
    if (flags & NONE_ITEM)
        offer.entry(QStringLiteral("Нет"), channel::INVALID);
    // Analog and discrete inputs come from the same source, so one pass serves both: a row is
    // offered if it fits either kind asked for and also passes the filter on inactive channels.
    if (flags & (ANALOG | DISCRETE))
        offer.inputs(0, false, [flags](channel_list const& list, channel_list::row const& r) {
            bool const wanted = ((flags & ANALOG) && offers::analog_valued(list, r)) || ((flags & DISCRETE) && offers::discrete_valued(list, r));
            return wanted && offers::passes_inactive_filter(list, r);
        });
    if (flags & OUTPUTS)
        offer.douts(0, false, offers::active_non_pwm_output);
    if (flags & CALC)
        offer.aouts(0, false, offers::passes_inactive_filter);
    // External channels have no flag of their own and are sorted by their traits: not discrete
    // counts as analog or calculated, discrete with the output trait as an output, other discrete
    // ones as discrete. A stream, asking for DISCRETE and OUTPUTS, gets both discrete sorts; an
    // edit lock on a value gets only the outputs.
    offer.externs(0, false, true, [flags](channel_list const&, channel_list::row const& r) {
        if (!r.active)
            return false;
        if (!(r.traits & channel_list::discrete_ext))
            return (flags & (ANALOG | CALC)) != 0;
        return (r.traits & channel_list::output_ext) ? (flags & OUTPUTS) != 0 : (flags & DISCRETE) != 0;
    });
    if (flags & STAGES)
        offer.stages();
    if (flags & COMMANDS)
        offer.commands();
    if (flags & REGULATORS)
        offer.regulators(0, true);
    offer_channels(combo, channel_holder.list(), std::move(offer));
}

// Text for a channel row: the global name, followed for required channels by " - " and the
// caption. A name N with caption C reads "N - C"; in an optional row, or without a caption, it is
// just "N".
QString msch_props_editor::channel_text(QtProperty const* property) const
{
    channel const ch(int(channel_value(property)));
    std::wstring text = ch.global_name();
    if (!(channel_filter(property) & NONE_ITEM)) {
        std::wstring const caption = ch.caption(device_);
        // The model names a missing caption "Нет".
        if (!caption.empty() && caption != L"Нет")
            text += L" - " + caption;
    }
    return QString::fromStdWString(text);
}
