// The editing commands of the scheme canvas: placing dropped elements, copy and paste, duplicate,
// delete, z-order, alignment, undo and redo, the preview-state menu and the background picture.

#include "orven47/editors/schemes/msch_canvas.hpp"

#include "orven47/editors/schemes/msch_props_link.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_history.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/orven47.hpp"

#include "common/converter.hpp"
#include "common/picture_reader.hpp"
#include "uishared/dialog_hook.hpp"
#include "uishared/message_box.hpp"
#include "uishared/radio_dlg.hpp"
#include "uishared/translate.hpp"

#include <boost/format.hpp>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <exception>

namespace {

using kind = msch_element_definition;

// The elements of all schemes together, and of all pop-up windows together.
constexpr std::size_t GROUP_LIMIT = msch_list::MAX_SCHEME_ELEMENTS;
// The fill behind a picture of exactly the canvas size, which covers it anyway.
constexpr std::uint32_t WHITE = 0x00FFFFFF;

// Copy and paste work on the shortcut override, before any shortcut of the page sees the keys.
class canvas_ater : public QObject
{
public:
    explicit canvas_ater(msch_canvas* canvas)
        : QObject(canvas)
        , canvas(canvas)
    {
    }

    // Handled keys are accepted and swallowed even when copy or paste had nothing to do. Accepting
    // a ShortcutOverride tells Qt not to fire a matching shortcut, so the page's own copy or paste
    // does not run as well. The rest passes through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != canvas || event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Compared for equality, not tested as a bit: Ctrl+Shift+V counts as neither Ctrl nor
        // Shift here and goes on to other handlers.
        bool const ctrl = key->modifiers() == Qt::ControlModifier;
        bool const shift = key->modifiers() == Qt::ShiftModifier;
        if (ctrl && (key->key() == Qt::Key_C || key->key() == Qt::Key_Insert))
            canvas->copy();
        else if ((ctrl && key->key() == Qt::Key_V) || (shift && key->key() == Qt::Key_Insert))
            canvas->paste();
        else
            return false;
        key->accept();
        return true;
    }

private:
    msch_canvas* canvas;
};

// The kind a drag from the palette carries; none for any other text, which places nothing.
kind::value_type carried_kind(QMimeData const* data)
{
    if (!data || !data->hasFormat(QStringLiteral("text/plain")))
        return kind::none;
    // The palette sends the kind as a decimal number, so dragged prose or an empty text fails the
    // conversion and ends as none, which can_place refuses.
    bool ok = false;
    int const number = data->text().trimmed().toInt(&ok);
    return ok ? msch_element::kind_type(std::int32_t(number)).value() : kind::none;
}

// Regulators, cyclograms and commands show something only when the device has one in use.
bool can_place(kind::value_type k, orven47 const& dev)
{
    switch (k) {
    case kind::none:
        return false;
    case kind::control:
        return has_enabled_regulator(dev);
    case kind::cyclo:
        return has_enabled_stage(dev);
    case kind::command:
        return has_enabled_command(dev);
    default:
        return true;
    }
}

// The value an alignment or z-order action carries; the table's first entry without one.
template <class Definition>
typename Definition::value_type action_value(QObject* sender)
{
    // The slots learn which menu entry or button was used from the sender's data. Called directly,
    // or by a sender that is no QAction, they get value 0.
    auto const* action = qobject_cast<QAction const*>(sender);
    return tagged_enum<Definition>(std::int32_t(action ? action->data().toInt() : 0)).value();
}

// The picture's fill as the converter takes it: 0x00RRGGBB.
std::uint32_t fill_of(msch_color c)
{
    // Red 0x12, green 0x34 and blue 0x56 give 0x00123456; the top byte stays zero.
    return (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) | std::uint32_t(c.blue());
}

} // namespace

void msch_canvas::install_shortcut_filter()
{
    // The canvas is the filter's parent and so deletes it; the filter's plain pointer back to the
    // canvas relies on that.
    installEventFilter(new canvas_ater(this));
}

std::size_t msch_canvas::elements_in_use() const
{
    // Schemes and pop-up windows are counted apart, so a full set of schemes does not stop an
    // element being added to a window.
    return is_face ? device.msch_faces().total_elems() : device.mschs().total_elems();
}

void msch_canvas::show_limit_message()
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdWString(program_box_title()),
                    QString::fromStdWString(
                        (boost::wformat(unit_translate("msch_canvas", "Mnemo max elements count %d exceeded."))
                         % GROUP_LIMIT)
                            .str()),
                    QMessageBox::Ok);
    exec_message_box(box);
}

// Must be asked with a scheme present and before append_element, which checks no bound itself. The
// answer covers the whole batch: five elements with room for three are refused together, so a
// paste is not cut short halfway. On false the user has already been told, and callers simply
// return.
bool msch_canvas::can_add(std::size_t added) const
{
    // A scheme shown outside the device's lists still has only its own slots.
    if (elements_in_use() + added <= GROUP_LIMIT && scheme->element_count() + added <= msch::MAX_ELEMENTS)
        return true;
    show_limit_message();
    return false;
}

// The caller guarantees the room, either through can_add or by putting back no more elements than
// the scheme held. The reference points into the scheme's own slots. Paste and duplicate keep such
// pointers in the selection while appending more, so slots must not move when the count grows.
msch_element& msch_canvas::append_element(msch_element const& e)
{
    std::size_t const n = scheme->element_count();
    // The count grows first so that the slot is in use when it is written: with three elements,
    // the new one goes to slot 3 and the count becomes 4. The last slot is the top of the z-order.
    scheme->set_element_count(n + 1);
    // The slot keeps its number: the element is numbered by its place.
    msch_element& slot = scheme->element(n);
    slot = e;
    return slot;
}

void msch_canvas::dragEnterEvent(QDragEnterEvent* event)
{
    // This only decides whether the drag is welcome over the canvas; place_new checks the kind
    // again at the drop, along with the element limits.
    if (can_place(carried_kind(event->mimeData()), device))
        event->acceptProposedAction();
}

void msch_canvas::dropEvent(QDropEvent* event)
{
    if (place_new(carried_kind(event->mimeData()), event->pos()))
        event->acceptProposedAction();
}

bool msch_canvas::add_element(int kind)
{
    if (!scheme)
        return false;
    // The parameter hides the kind alias of this file, hence the full name of the definition.
    auto const k = tagged_enum<msch_element_definition>(kind).value();
    return place_new(k, free_place(k));
}

// Shared by the drop and by add_element, which differ only in where the position comes from. An
// unusable kind is refused silently, a full scheme with a message; in both cases the scheme is
// unchanged.
bool msch_canvas::place_new(msch_element_definition::value_type k, QPoint at)
{
    if (!scheme || !can_place(k, device))
        return false;
    // Remembered before the limit is checked, so the kind stays the last one used even when there
    // is no room for the element.
    last_kind = k;
    if (!can_add(1))
        return false;
    msch_element placed(k);
    placed.left = at.x();
    placed.top = at.y();
    keep_inside(placed);
    if (scheme->is_grid() && scheme->is_magnete())
        snap_to_grid(placed, scheme->step_x(), scheme->step_y());
    // From here on work with the slot, not with the local copy: current and selection must point
    // at the element the scheme holds.
    msch_element& added = append_element(placed);
    // Its screen rectangle, which the normalizing below reads, also when no paint comes between.
    fit(added);
    grip = GRIP_SELECTION;
    set_current(&added);
    mode = MODE_NONE;
    selection = {current};
    last_pos = press_pos = at;
    band = QRect(at.x(), at.y(), 0, 0);
    // Paints at once, unlike update(), but a hidden canvas paints nothing, which is why the
    // rectangle was fitted above.
    repaint();
    normalize_selection();
    update();
    refresh();
    // Taken after the normalizing, so that the undo step holds the element where it finally
    // stands.
    take_snapshot();
    setFocus();
    return true;
}

// Fills the canvas's clipboard with copies by value, so later edits or deletions in the scheme do
// not reach them. With nothing to copy, the earlier contents stay.
void msch_canvas::copy()
{
    if (!scheme)
        return;
    // Without the keyboard focus the command came from the page: nothing picked means the scheme.
    clip_whole_scheme = selection.empty() && !current && !hasFocus();
    // The whole scheme is copied by selecting its elements, which then stay selected on the
    // canvas; hence the repaint.
    if (clip_whole_scheme) {
        for (std::size_t i = 0; i < scheme->element_count(); ++i)
            selection.push_back(&scheme->element(i));
        clip_color = scheme->color();
        clip_background_name = scheme->bg_image_name();
        clip_background = scheme->bg_image();
        update();
    }
    if (selection.empty())
        return;
    clipboard.clear();
    for (auto const* e : selection)
        clipboard.push_back(*e);
}

bool msch_canvas::paste()
{
    if (!scheme || clipboard.empty() || !can_add(clipboard.size()))
        return false;
    // Judged before anything is added, since the appended elements and the copied colour would
    // make the target look filled.
    bool const empty_target =
        scheme->element_count() == 0 && scheme->color() == msch::default_color() && scheme->bg_image().empty();
    bool const in_place = clip_whole_scheme && empty_target;
    selection.clear();
    // Taken by reference because the shift is written back. With an offset of 10, an element
    // copied at left 100 lands at 110, then at 120. A whole scheme pasted into an empty one lands
    // at 100 and leaves the clipboard unshifted, so a second paste lands at 110.
    for (auto& e : clipboard) {
        // The clipboard keeps the shift, so that each paste lands one offset further.
        if (!in_place) {
            e.left += scheme->off_x();
            e.top += scheme->off_y();
        }
        msch_element& added = append_element(e);
        selection.push_back(&added);
        set_current(&added);
    }
    // The colour and background replace those of the target, also when it already holds elements;
    // a copied scheme without a picture clears the target's picture.
    if (clip_whole_scheme) {
        if (clip_color)
            scheme->set_color(*clip_color);
        scheme->set_bg_image_name(clip_background_name);
        scheme->set_bg_image(clip_background.value_or(msch::bytes()));
        load_background(scheme->bg_image());
    }
    // Comes after the background is set, so that one undo takes back elements, colour and picture
    // together.
    take_snapshot();
    refresh();
    return true;
}

// Works like a paste of the selection with the scheme's offset, but leaves the clipboard alone, so
// a later paste still gives what was copied before.
void msch_canvas::duplicate()
{
    if (!scheme || selection.empty() || !can_add(selection.size()))
        return;
    // Copied out first because the selection is emptied and then refilled with the new elements,
    // which become the selected ones.
    std::vector<msch_element> copies;
    for (auto const* e : selection)
        copies.push_back(*e);
    selection.clear();
    msch_element* last = nullptr;
    for (auto& e : copies) {
        e.left += scheme->off_x();
        e.top += scheme->off_y();
        last = &append_element(e);
        selection.push_back(last);
        set_current(last);
    }
    take_snapshot();
    refresh();
    emit element_changed(last);
}

// Removes the selected elements and the current one, even if the current one is not part of the
// selection. The scheme is rebuilt from the elements kept, in their old order: of slots 0 to 4
// with 1 and 3 selected, the elements of 0, 2 and 4 end in slots 0, 1 and 2.
void msch_canvas::delete_selected()
{
    if (!scheme || (!current && selection.empty()))
        return;
    std::vector<msch_element> kept;
    for (std::size_t i = 0; i < scheme->element_count(); ++i) {
        msch_element const* e = &scheme->element(i);
        if (e != current && !has_selection(e))
            kept.push_back(*e);
    }
    // The elements kept must be copied out before this point, as the same slots are now filled
    // again from the first. No limit is asked, because the count cannot exceed the old one.
    scheme->set_element_count(0);
    for (auto const& e : kept)
        append_element(e);
    // The old pointers would now name whatever element moved into their slots.
    selection.clear();
    set_current(nullptr);
    update();
    take_snapshot();
    emit element_changed(nullptr);
}

// Place in the scheme is the z-order: slot 0 is the bottom and the last slot the top. The variable
// "to" follows the element through the swaps and ends as its new place.
void msch_canvas::on_z_order()
{
    if (!scheme || !current)
        return;
    int const i = scheme->element_index(current);
    if (i < 0)
        return;
    int const last = int(scheme->element_count()) - 1;
    int to = i;
    switch (action_value<msch_z_order_definition>(sender())) {
    case msch_z_order_definition::z_bottom:
        // Neighbours are swapped step by step so that the others keep their order: C of A B C D
        // goes through A C B D to C A B D. One swap of C with A would give C B A D.
        for (to = i; to > 0; --to)
            scheme->swap_elements(std::size_t(to), std::size_t(to - 1));
        break;
    case msch_z_order_definition::z_down:
        if (i > 0)
            scheme->swap_elements(std::size_t(i), std::size_t(--to));
        break;
    case msch_z_order_definition::z_up:
        if (i < last)
            scheme->swap_elements(std::size_t(i), std::size_t(++to));
        break;
    case msch_z_order_definition::z_top:
        for (to = i; to < last; ++to)
            scheme->swap_elements(std::size_t(to), std::size_t(to + 1));
        break;
    }
    // The swaps exchange what the slots hold, so the old pointer now names the neighbour; current
    // has to follow the element to its new slot.
    set_current(&scheme->element(std::size_t(to)));
    selection = {current};
    update();
    // An element already at the end it was sent to leaves no empty undo step.
    if (to != i)
        take_snapshot();
}

void msch_canvas::on_rel_align()
{
    if (!scheme || selection.size() < 2)
        return;
    // The anchor is the lowest selected element in the z-order, not the one picked first or the
    // current one. The size check above guarantees that there is one.
    msch_element const& a = **std::min_element(selection.begin(), selection.end(), [this](auto* x, auto* y) {
        return scheme->element_index(x) < scheme->element_index(y);
    });
    // Copied: the anchor is aligned with the others.
    int const left = a.left;
    int const top = a.top;
    unsigned const width = a.width;
    unsigned const height = a.height;
    using r = msch_rel_align_definition;
    r::value_type const how = action_value<r>(sender());
    for (auto* e : selection) {
        // With an anchor at top 10 and height 30, an element 13 high gets top 27 for bottom and 10
        // + 15 - 6 = 19 for vcenter; each half is rounded down by itself. The casts keep the
        // arithmetic signed, as an element larger than the anchor may come out negative.
        switch (how) {
        case r::bottom: e->top = top + int(height) - int(e->height); break;
        case r::top: e->top = top; break;
        case r::left: e->left = left; break;
        case r::right: e->left = left + int(width) - int(e->width); break;
        case r::vcenter: e->top = top + int(height / 2) - int(e->height / 2); break;
        case r::hcenter: e->left = left + int(width / 2) - int(e->width / 2); break;
        }
    }
    take_snapshot();
    refresh();
}

void msch_canvas::on_abs_align()
{
    if (!scheme || selection.empty())
        return;
    int const W = canvas_width();
    int const H = canvas_height();
    using a = msch_abs_align_definition;
    a::value_type const how = action_value<a>(sender());
    for (auto* e : selection) {
        // Measured against the canvas, so one element is enough. On a canvas 100 high, an element
        // 31 high gets top 69 for bottom and 50 - 15 = 35 for vcenter.
        switch (how) {
        case a::bottom: e->top = H - int(e->height); break;
        case a::top: e->top = 0; break;
        case a::left: e->left = 0; break;
        case a::right: e->left = W - int(e->width); break;
        case a::vcenter: e->top = H / 2 - int(e->height / 2); break;
        case a::hcenter: e->left = W / 2 - int(e->width / 2); break;
        }
    }
    update();
    take_snapshot();
}

void msch_canvas::undo()
{
    step_history(&msch_history::undo);
}

void msch_canvas::redo()
{
    step_history(&msch_history::redo);
}

void msch_canvas::step_history(void (msch_history::*step)())
{
    if (!scheme || !history)
        return;
    // The history does not report whether it moved, so the positions are compared: at either end
    // of it nothing is restored and no change is signalled.
    int const before = history->current();
    (history->*step)();
    bool const moved = history->current() != before;
    if (moved)
        restore_snapshot(history->current());
    refresh();
    // Sent after the restore, so that listeners read the scheme as the step left it.
    if (moved)
        emit scheme_changed();
}

// Puts back the settings, then the elements, then the selection. The selection is stored as slot
// numbers because pointers would not survive the refilling of the slots.
void msch_canvas::restore_snapshot(int index)
{
    if (!scheme || !history || index < 0 || std::size_t(index) >= history->snapshots().size())
        return;
    // References into the history: pushing is not done while restoring.
    msch_history::elements const& elems = history->snapshots()[std::size_t(index)];
    msch_history::selection const& picked = history->selections()[std::size_t(index)];
    msch_settings const& settings = history->settings()[std::size_t(index)];
    msch_element* const was = current;
    // The scheme's name, colour, background and the rest, as the step holds them; a background is decoded
    // again only when it is another one.
    bool const other_background = settings.background() != scheme->bg_image();
    scheme->set_settings(settings);
    // Uses take_background rather than load_background, which could show a warning and would emit
    // element_changed in the middle of the restore.
    if (other_background)
        take_background(scheme->bg_image());
    scheme->set_element_count(0);
    selection.clear();
    for (auto const& e : elems)
        append_element(e);
    // A number beyond the restored elements is dropped rather than turned into a pointer to an
    // unused slot.
    for (int i : picked)
        if (i >= 0 && std::size_t(i) < scheme->element_count())
            selection.push_back(&scheme->element(std::size_t(i)));
    // The old current slot may now hold another element or none: the property editor must not
    // go on editing what is no longer there. Otherwise the last element selected is current, as it was
    // after the edit the step holds (a drop redone shows the element dropped).
    msch_element* found = was && has_selection(was) ? was : selection.empty() ? nullptr : selection.back();
    // Lets set_current start from no element even when the same slot is picked again, since its
    // contents may differ; without a found element this is what clears the old one.
    current = nullptr;
    if (found) {
        set_current(found);
    } else {
        // The scheme's rows show what the step holds.
        show_scheme_props();
        if (was)
            emit element_changed(nullptr);
    }
}

void msch_canvas::show_state_menu(QPoint at)
{
    if (!current)
        return;
    static std::array<char const*, 8> const captions{QT_TR_NOOP("State1"), QT_TR_NOOP("State2"), QT_TR_NOOP("State3"),
                                                     QT_TR_NOOP("State4"), QT_TR_NOOP("State5"), QT_TR_NOOP("State6"),
                                                     QT_TR_NOOP("State7"), QT_TR_NOOP("State8")};
    // Runs parallel to the captions: entry i of both tables stands for preview state i, so they
    // must keep the same order and length.
    static std::array<void (msch_canvas::*)(), 8> const handlers{
        &msch_canvas::on_menu_state1, &msch_canvas::on_menu_state2, &msch_canvas::on_menu_state3,
        &msch_canvas::on_menu_state4, &msch_canvas::on_menu_state5, &msch_canvas::on_menu_state6,
        &msch_canvas::on_menu_state7, &msch_canvas::on_menu_state8};
    // The number of states depends on the element: four for banners and buttons, two for a fan
    // icon, eight for images. Other elements, and other icons, get no menu.
    std::size_t states = 0;
    switch (current->type.value()) {
    case kind::banner:
    case kind::button:
        states = 4;
        break;
    case kind::icon:
        states = current->icon.value() == msch_icon_definition::value_type::fan ? 2 : 0;
        break;
    case kind::image:
        states = 8;
        break;
    default:
        break;
    }
    if (states == 0)
        return;
    QMenu menu(this);
    menu.setTitle(tr("Context menu"));
    for (std::size_t i = 0; i < states; ++i) {
        // The captions are only marked for translation in the table; the lookup happens here, in
        // the language then in use.
        QAction* action = menu.addAction(tr(captions[i]));
        action->setCheckable(true);
        action->setChecked(current->preview_state == i);
        connect(action, &QAction::triggered, this, handlers[i]);
    }
    // Returns once the menu is closed, so the menu can live on the stack.
    menu.exec(mapToGlobal(at));
}

// Changes what the canvas shows without a snapshot or a signal, so undo does not step through
// preview choices.
void msch_canvas::set_preview_state(unsigned state)
{
    if (!current)
        return;
    current->preview_state = state;
    update();
}

// Captions count from one and states from zero: State1 sets 0, State8 sets 7.
void msch_canvas::on_menu_state1() { set_preview_state(0); }
void msch_canvas::on_menu_state2() { set_preview_state(1); }
void msch_canvas::on_menu_state3() { set_preview_state(2); }
void msch_canvas::on_menu_state4() { set_preview_state(3); }
void msch_canvas::on_menu_state5() { set_preview_state(4); }
void msch_canvas::on_menu_state6() { set_preview_state(5); }
void msch_canvas::on_menu_state7() { set_preview_state(6); }
void msch_canvas::on_menu_state8() { set_preview_state(7); }

namespace {

// reason, when given, says why below the message.
void warn_unloadable(QString const& reason = QString())
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdWString(program_box_title()),
                    msch_canvas::tr("Can't load image"), QMessageBox::Ok);
    box.setInformativeText(reason);
    exec_message_box(box);
}

} // namespace

// Empty bytes mean no picture and raise no warning. The signal goes out on failure too, so
// listeners can follow the scheme's new background state.
bool msch_canvas::load_background(std::vector<unsigned char> const& bytes)
{
    bool const loaded = take_background(bytes);
    if (!loaded && !bytes.empty())
        warn_unloadable();
    emit element_changed(nullptr);
    return loaded;
}

// Converts a picture file to a PNG of the canvas size and stores it in the scheme; an empty path
// skips the conversion and removes the background. The result is collected in a local buffer, so a
// refusal, a cancelled dialog or a failed conversion leaves the scheme unchanged.
bool msch_canvas::import_background(QString const& path)
{
    if (!scheme)
        return false;
    msch::bytes bytes;
    if (!path.isEmpty()) {
        int const W = canvas_width();
        int const H = canvas_height();
        std::wstring const file = path.toStdWString();
        // A window sized beyond the panel by hand in a file gets no background the file could not load.
        if (!picture_reader::fits(QSize(W, H), msch_picture::background_bound())) {
            QSize const panel = msch_picture::background_bound();
            warn_unloadable(QString::fromStdWString(
                (boost::wformat(L"Окно %dx%d точек больше экрана панели - %dx%d точек") % W % H % panel.width()
                 % panel.height())
                    .str()));
            return false;
        }
        // The converter throws for a file it cannot read as a picture: the scheme stays as it was.
        try {
            auto const [w, h] = converter::sizes(file);
            // A picture that already fits is taken without a question.
            if (w == W && h == H) {
                converter::to_scaled_png(file, W, H, bytes, true, WHITE);
            } else {
                // One side is enough: on a 480x272 canvas, a 600x200 picture counts as exceeding.
                bool const exceeds = w > W || h > H;
                radio_dlg ask(this, radio_dlg::Question, tr("Image opening"),
                              tr("The upload image sizes %1 %2x%3 pixels.")
                                  .arg(exceeds ? tr("exceeds") : tr("less than"))
                                  .arg(W)
                                  .arg(H),
                              tr("Choose action:"),
                              {tr("Centre image on the canvas of mnemonic scheme%1").arg(exceeds ? tr(" and crop it") : QString()),
                               tr("%1 image size and keep aspect ratio").arg(exceeds ? tr("Reduce") : tr("Stretch"))});
                if (exec_dialog(ask) != QDialog::Accepted)
                    return false;
                // Centring or keeping the aspect ratio may leave margins, which take the scheme's
                // own colour.
                std::uint32_t const fill = fill_of(scheme->color());
                if (ask.choosed() == 0)
                    converter::to_png(file, W, H, bytes, converter::PLACE_CENTRE, fill);
                else if (ask.choosed() == 1)
                    converter::to_scaled_png(file, W, H, bytes, true, fill);
                else
                    return false;
            }
        } catch (exception const& e) {
            // Refused from its header before it is decoded, or not read: the reason says more.
            warn_unloadable(QString::fromStdWString(e.wide_what()));
            return false;
        } catch (std::exception const&) {
            // Other exceptions carry no wide text for the user, so the message stands without a
            // reason.
            warn_unloadable();
            return false;
        }
    }
    scheme->set_bg_image(bytes);
    bool const loaded = load_background(bytes);
    // The name is kept only for a picture that could be shown; removing the background or failing
    // to decode it never leaves a file name of an earlier picture behind.
    scheme->set_bg_image_name(loaded ? path.toStdWString() : std::wstring());
    return loaded;
}
