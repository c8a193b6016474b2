#include "orven47/editors/schemes/msch_editor.hpp"

#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/schemes/Eater.hpp"
#include "orven47/editors/schemes/library_dlg.hpp"
#include "orven47/editors/module_resources.hpp"
#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/schemes/msch_props_editor.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/editors/units_toolbar.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face.hpp"
#include "orven47/model/schemes/msch_definitions.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/panel/rig_list.hpp"
#include "orven47/editors/schemes/imagepath.hpp"
#include "orven47/editors/schemes/object_props.hpp"

#include "uishared/conversions.hpp"
#include "uishared/dialog_hook.hpp"
#include "uishared/filters.hpp"
#include "uishared/geometry.hpp"
#include "uishared/history_keys.hpp"
#include "uishared/message_box.hpp"
#include "uishared/status_bar.hpp"
#include "uishared/status_texts.hpp"
#include "uishared/text_width.hpp"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int GROUP_STEP = 1000;
constexpr int SCHEMES = 1;
constexpr int WINDOWS = 2;

// What the tree of schemes shows of a scheme at least: its number and the start of its name.
QString const TREE_SAMPLE = QStringLiteral("Мнемосхема 8 - Схема");

// Widths of the name's and the current element's lines.
constexpr int NAME_MIN_WIDTH = 220;
constexpr int NAME_MAX_WIDTH = 250;
constexpr int ELEMENT_LIST_MIN_WIDTH = 150;
constexpr int ELEMENT_LIST_MAX_WIDTH = 400;

// The property browser beside the canvas, and its name column.
constexpr int PROPS_WIDTH = 480;
constexpr int PROPS_NAME_WIDTH = 256;
// What the canvas keeps at least when the browser takes its width.
constexpr int CANVAS_MIN_WIDTH = 200;

// Where the user left the browser's width and its name column, for the next run.
QString const LAYOUT_GROUP = QStringLiteral("msch_editor");
QString const PROPS_WIDTH_KEY = QStringLiteral("props_width");
QString const PROPS_NAME_WIDTH_KEY = QStringLiteral("props_name_width");

int stored_width(QString const& key, int fallback)
{
    QSettings s(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    s.beginGroup(LAYOUT_GROUP);
    bool ok = false;
    int const width = s.value(key).toInt(&ok);
    return ok && width > 0 ? width : fallback;
}

void store_width(QString const& key, int width)
{
    QSettings s(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    s.beginGroup(LAYOUT_GROUP);
    s.setValue(key, width);
}

int group_of(int id)
{
    return id < 0 ? -1 : id / GROUP_STEP;
}

// -1 for a group item.
int index_of(int id)
{
    return id % GROUP_STEP - 1;
}

std::size_t count_of(orven47 const& dev, int group)
{
    return group == WINDOWS ? dev.msch_faces().size() : dev.mschs().size();
}

std::size_t max_of(int group)
{
    return group == WINDOWS ? msch_face_list::MAX_SCREENS : msch_list::MAX_COUNT;
}

// Elements, a colour of its own or a background picture: what Clear asks about and what may be pasted.
bool shows_content(msch const& s)
{
    return s.element_count() != 0 || s.color() != msch::default_color() || !s.bg_image().empty();
}

// The channel as the element list names it: its designation, and the caption of what it refers to.
std::wstring channel_text(orven47 const& dev, int number)
{
    channel const ch(number);
    std::wstring text = ch.global_name();
    std::wstring const caption = ch.caption(dev);
    if (!caption.empty())
        text += L" - " + name_lines_to_text(caption);
    return text;
}

std::wstring element_list_text(orven47 const& dev, msch_element const& e)
{
    if (e.type.value() == msch_element_definition::trend || e.is_mnemo_button())
        return e.caption();
    return e.caption() + L": " + channel_text(dev, e.channel);
}

// What the library dialog may change: the names and bytes of the pictures, in order.
std::vector<std::pair<std::wstring, std::vector<unsigned char>>> library_of(orven47 const& dev)
{
    std::vector<std::pair<std::wstring, std::vector<unsigned char>>> pictures;
    for (auto const& image : dev.mschs().images())
        pictures.emplace_back(image.name, image.picture.buf);
    return pictures;
}

QString picture(QString const& pattern, wchar_t const* key)
{
    return pattern.arg(QString::fromWCharArray(key));
}

void set_bold(QLabel* label)
{
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction.

msch_editor::msch_editor(orven47& device, channel_list_holder& channels, QWidget* parent)
    : tree_editor(parent)
    , dev(device)
    , channel_holder(channels)
{
    init_module_resources();
    build_form();
    // The picture items of the property browser pick from the library dialog, which may change the
    // library and the elements too.
    imagepath::chooser() = [](QWidget* parent, orven47& device, QString& picked) {
        QPointer<msch_editor> page;
        for (QWidget* w = parent; w && !page; w = w->parentWidget())
            page = qobject_cast<msch_editor*>(w);
        auto const before = library_of(device);
        library_dlg dlg(parent, picked, device);
        bool const accepted = exec_dialog(dlg) == QDialog::Accepted;
        bool const elements = dlg.elements_changed();
        if (page && &page->dev == &device && (elements || library_of(device) != before)) {
            // The browser holds the editor that asked: showing the element again would take that editor
            // away under it, so the page follows once it is done.
            QMetaObject::invokeMethod(
                page, [page, elements] {
                    if (page)
                        page->library_changed(elements);
                },
                Qt::QueuedConnection);
        }
        if (!accepted)
            return false;
        picked = dlg.chosen_name();
        return true;
    };
    // The tree's change handling ends every change of the current item here: the add, remove and move
    // actions follow the item, also a group item, which loads nothing.
    connect(this, &tree_editor::item_changed, this, &msch_editor::update_ctrls);
    // As without a scheme: the edit area stays hidden until one is shown, and the page's first showing
    // (a group current) lays out and draws none of it.
    update_ctrls();
}

msch_editor::~msch_editor()
{
    // The canvas goes with its Qt parent; its signals must not reach a page half destroyed.
    if (canvas_)
        disconnect(canvas_, nullptr, this, nullptr);
    canvas_ = nullptr;
}

void msch_editor::build_form()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("data_editor"));
    resize(743, 633);
    setWindowTitle(QStringLiteral("Form"));

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(7);
    outer->setContentsMargins(7, 7, 7, 7);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("expl"));
    splitter->setFrameShape(QFrame::NoFrame);
    splitter->setHandleWidth(7);
    splitter->setChildrenCollapsible(false);

    auto* tree = new QTreeWidget(splitter);
    tree->setObjectName(QStringLiteral("list"));
    tree->headerItem()->setText(0, QStringLiteral("1"));
    tree->header()->setVisible(false);
    tree->setMaximumSize(16777215, 16777215);

    editor_frame = new QFrame(splitter);
    editor_frame->setObjectName(QStringLiteral("editor"));
    editor_frame->setFrameShape(QFrame::Box);
    auto* inner = new QVBoxLayout(editor_frame);
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(7);
    inner->setContentsMargins(7, 7, 7, 7);

    auto* view = new QLabel(QStringLiteral("TextLabel"), this);
    view->setObjectName(QStringLiteral("view"));

    outer->addWidget(splitter);
    outer->addWidget(view);
    outer->setStretchFactor(splitter, 1);

    init(view, splitter, tree);
    list_->setColumnCount(1);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->resize(250, list_->height());
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    expl->setCollapsible(0, false);
    // The tree takes what a scheme's number and the start of its name need, and keeps it as the window
    // grows: the scheme's canvas and its properties take the rest. Measured in the font the program's
    // style sheet gives the tree.
    list_->ensurePolished();
    QFont bold = list_->font();
    bold.setBold(true);
    int const item_margins = 2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1);
    int const tree_width = 2 * list_->indentation() + QFontMetrics(bold).horizontalAdvance(TREE_SAMPLE)
                           + item_margins + 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
    expl->setStretchFactor(0, 0);
    expl->setStretchFactor(1, 1);
    expl->setSizes({tree_width, 700});

    toolbar = new units_toolbar(this, true);

    title = new QLabel(QStringLiteral("(rename)"), editor_frame);
    title->setObjectName(QStringLiteral("title"));
    set_bold(title);
    inner->addWidget(title);
    inner->addWidget(build_name_row());

    // Without a parent of its own: the layout places it in the edit area.
    palette = new QToolBar;
    palette->setObjectName(QStringLiteral("palette"));
    inner->addWidget(palette);

    // The canvas and its property browser go between the palette and the spacer, made with the first
    // scheme shown.
    inner->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));

    // Select all, window-wide: also while the keyboard focus is in the tree or the name.
    auto* select_all = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_A), this);
    connect(select_all, &QShortcut::activated, this, [this] {
        msch* s = current_msch();
        if (!s || !canvas_)
            return;
        std::vector<msch_element*> all;
        for (std::size_t i = 0; i < s->element_count(); ++i)
            all.push_back(&s->element(i));
        canvas_->select(std::move(all));
        canvas_->refresh();
    });
}

void msch_editor::make_canvas()
{
    if (canvas_splitter)
        return;
    auto* inner = static_cast<QVBoxLayout*>(editor_frame->layout());
    // Above the spacer, the last item of the edit area.
    inner->insertWidget(inner->count() - 1, build_canvas_splitter());
    // As the device editor set up the page's own widgets: the wheel and the Tab stops.
    init_scrolling(canvas_splitter);
    init_tab_stops(canvas_splitter);
    // Tab reaches its stops after the palette's, where it stands in the edit area.
    place_tab_stops(palette, canvas_splitter);
}

QWidget* msch_editor::build_name_row()
{
    auto* row = new QWidget(editor_frame);
    row->setObjectName(QStringLiteral("name_row"));
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The scheme's name on one line, its current element on the next: side by side they would take more
    // than the page has beside a readable tree of schemes at the window's default size.
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout;
    lines->addLayout(layout);
    auto* element_line = new QHBoxLayout;
    lines->addLayout(element_line);

    auto* name_label = new QLabel(QStringLiteral("Наименование"), row);
    layout->addWidget(name_label);

    name = new QLineEdit(row);
    name->setObjectName(QStringLiteral("name"));
    set_text_width(name, 19);
    // The widths hold the longest name at the usual fonts; larger fonts need as much more.
    qreal const fonts = font_scale(name);
    name->setMinimumWidth(qRound(NAME_MIN_WIDTH * fonts));
    name->setMaximumWidth(qRound(NAME_MAX_WIDTH * fonts));
    layout->addWidget(name);

    save_image = new QPushButton(QIcon(QStringLiteral(":/images/save.png")), QString(), row);
    save_image->setObjectName(QStringLiteral("save_image"));
    save_image->setToolTip(tr("Save mnemo image"));
    layout->addWidget(save_image);

    image_lib = new QPushButton(QIcon(QStringLiteral(":/images/image_library.png")), QString(), row);
    image_lib->setObjectName(QStringLiteral("image_lib"));
    image_lib->setToolTip(QStringLiteral("Библиотека изображений"));
    layout->addWidget(image_lib);
    layout->addStretch(1);

    auto* element_label = new QLabel(QStringLiteral("Текущий элемент"), row);
    element_line->addWidget(element_label);
    // The fields of the two lines start at one place.
    int const labels = std::max(name_label->sizeHint().width(), element_label->sizeHint().width());
    name_label->setMinimumWidth(labels);
    element_label->setMinimumWidth(labels);

    // The list shows as much of its texts as the line has room for (its list shows them whole).
    element_list = new QComboBox(row);
    element_list->setObjectName(QStringLiteral("element_list"));
    element_list->setMinimumWidth(ELEMENT_LIST_MIN_WIDTH);
    element_list->setMaximumWidth(ELEMENT_LIST_MAX_WIDTH);
    element_list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    element_line->addWidget(element_list);

    clear = new QPushButton(tr("Clear"), row);
    clear->setObjectName(QStringLiteral("clear"));
    clear->setToolTip(tr("Clear all elements"));
    element_line->addWidget(clear);
    element_line->addStretch(1);

    connect(clear, &QPushButton::clicked, this, &msch_editor::on_clear);
    connect(element_list, qOverload<int>(&QComboBox::activated), this, &msch_editor::on_list_index_changed);
    connect(save_image, &QPushButton::clicked, this, &msch_editor::on_mnemo_image_save);
    connect(image_lib, &QPushButton::clicked, this, &msch_editor::on_image_lib);
    connect(name, &QLineEdit::textEdited, this, &msch_editor::on_id_changed);
    // The name typed is one edit of the scheme once it is committed; Ctrl+Z takes it back whole, as the
    // scheme's other edits, not key by key in the field.
    connect(name, &QLineEdit::editingFinished, this, [this] {
        if (canvas_)
            canvas_->commit_step();
    });
    pass_history_keys(name);
    // After the caption is stored: the title and a window's frame on the canvas show the new name.
    connect(name, &QLineEdit::textEdited, this, [this] {
        msch const* s = current_msch();
        if (s)
            set_text(title, s->name());
        if (canvas_ && s && s->is_face())
            canvas_->update();
        update_ctrls();
    });
    return row;
}

QSplitter* msch_editor::build_canvas_splitter()
{
    canvas_splitter = new QSplitter(Qt::Horizontal, editor_frame);
    canvas_splitter->setObjectName(QStringLiteral("canvas_splitter"));
    canvas_splitter->setChildrenCollapsible(false);
    canvas_splitter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    canvas_area = new QScrollArea(canvas_splitter);
    canvas_area->setObjectName(QStringLiteral("canvas_area"));
    canvas_area->setWidgetResizable(true);

    // The property editor comes first: the canvas reports to it from its construction on.
    browser = new object_props(canvas_splitter, PROPS_WIDTH, PROPS_NAME_WIDTH);
    browser->setObjectName(QStringLiteral("props"));
    browser->create_factory();
    browser->set_name_width(stored_width(PROPS_NAME_WIDTH_KEY, PROPS_NAME_WIDTH));
    browser->on_name_width_dragged([](int width) { store_width(PROPS_NAME_WIDTH_KEY, width); });
    props = new msch_props_editor(dev, channel_holder, browser);

    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    canvas_ = new msch_canvas(dev, holder, props);
    canvas_->setObjectName(QStringLiteral("canvas"));
    layout->addWidget(canvas_, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(new QLabel(holder));
    rights = new QLabel(holder);
    rights->setObjectName(QStringLiteral("rights"));
    layout->addWidget(rights);
    layout->addStretch(1);
    canvas_area->setWidget(holder);

    props->set_canvas(canvas_);
    props->set_current_msch([this] { return current_msch(); });
    props->set_background_importer([this](QString const& path) {
        if (canvas_)
            canvas_->import_background(path);
    });
    connect(props, &msch_props_editor::canvas_image_changed, this, &msch_editor::update_ctrls);
    // Every edit of a scheme is in the device at once, told as a change of what was edited: the element
    // alone, or the scheme. The window compares what it tells with its saved form.
    connect(props, &msch_props_editor::object_changed, this, &msch_editor::unit_changed);
    connect(props, &msch_props_editor::settings_changed, this, &msch_editor::own_changed);
    // The element list names an element edited anew.
    connect(props, &msch_props_editor::object_changed, this, [this](unit const* changed) {
        if (auto const* el = dynamic_cast<msch_element const*>(changed)) {
            // An element's edit changes its entry and what its pictures take of the memory, no control
            // of the page (its scheme keeps its elements, name, lock and background).
            rename_in_element_list(*el);
            show_status();
        } else if (canvas_ && canvas_->selected().size() > 1) {
            // The elements selected together were edited at once: any of them may read anew.
            on_element_changed(canvas_->current_element());
        }
    });

    // The browser keeps its width as the window changes size; the canvas takes the difference. The
    // splitter would share out its first width by the panes' size hints, and the canvas's is the whole
    // scheme: the browser gets its width once the splitter has one (place_browser), and then keeps
    // what the user gives it.
    canvas_splitter->setStretchFactor(0, 1);
    canvas_splitter->setStretchFactor(1, 0);
    canvas_splitter->installEventFilter(this);
    connect(canvas_splitter, &QSplitter::splitterMoved, this, [this] {
        store_width(PROPS_WIDTH_KEY, canvas_splitter->sizes().value(1));
    });

    connect(canvas_, &msch_canvas::element_changed, this, &msch_editor::on_element_changed);
    connect(canvas_, &msch_canvas::reset_tool, this, &msch_editor::on_reset_tool);
    // What the canvas changes is the scheme it shows, and the window compares that scheme alone with its
    // saved form: an undo back to it takes the mark of changes away.
    connect(canvas_, &msch_canvas::scheme_changed, this, [this] {
        if (msch const* shown = canvas_ ? canvas_->shown_scheme() : nullptr)
            emit unit_changed(shown);
        else
            emit config_changed();
    });
    // Undo and redo put back other elements without a new current one: the list must not go on
    // naming the ones gone. They put back the scheme's name too.
    connect(canvas_, &msch_canvas::scheme_changed, this, [this] {
        if (!canvas_)
            return;
        if (msch const* s = current_msch(); s && canvas_->shown_scheme() == s) {
            QString const caption = editor_to_qstr(s->caption());
            if (name->text() != caption)
                show_text(name, caption);
            set_text(title, s->name());
        }
        on_element_changed(canvas_->current_element());
    });
    return canvas_splitter;
}

void msch_editor::build_palette()
{
    // The previous build: its buttons go with their actions, the tool buttons with the tool bar.
    delete align_action;
    align_action = nullptr;
    delete lock_action;
    lock_action = nullptr;
    lock = nullptr;
    palette->clear();
    align_menu.reset();
    delete palette_items;
    kind_actions.clear();
    palette_items = new QObject(this);

    auto* group = new QActionGroup(palette_items);
    group->setExclusive(true);
    auto const kinds = msch_element_definition::types();
    for (auto const* kind = kinds.first; kind != kinds.second; ++kind) {
        auto* act = new QAction(QIcon(picture(QStringLiteral(":/images/msch_%1.png"), kind->tag.key)),
                                QString::fromWCharArray(kind->tag.caption), palette_items);
        act->setCheckable(true);
        act->setData(static_cast<int>(kind->value));
        group->addAction(act);
        palette->addAction(act);
        kind_actions.push_back(act);
        if (QWidget* button = palette->widgetForAction(act)) {
            button->installEventFilter(new Eater(palette_items, canvas_));
            // Tab reaches it, and Enter or Space adds its element; a click leaves the focus where it is.
            button->setFocusPolicy(Qt::TabFocus);
        }
    }
    connect(group, &QActionGroup::triggered, this, &msch_editor::set_type);

    // Z-order, from the top down; the canvas moves the element, then the list follows it.
    palette->addSeparator();
    auto const orders = msch_z_order_definition::all();
    for (auto const* order = orders.second; order != orders.first;) {
        --order;
        auto* act = new QAction(QIcon(picture(QStringLiteral(":/images/msch_%1.png"), order->tag.key)),
                                QString::fromWCharArray(order->tag.caption), palette_items);
        act->setData(static_cast<int>(order->value));
        palette->addAction(act);
        if (QWidget* button = palette->widgetForAction(act))
            button->setFocusPolicy(Qt::TabFocus);
        connect(act, &QAction::triggered, canvas_, &msch_canvas::on_z_order);
        connect(act, &QAction::triggered, this, &msch_editor::on_z_order);
    }

    palette->addSeparator();
    align_menu = std::make_unique<QMenu>();
    QMenu* relative = align_menu->addMenu(tr("Relative to elements"));
    auto const rel = msch_rel_align_definition::all();
    for (auto const* a = rel.first; a != rel.second; ++a) {
        QAction* act = relative->addAction(QIcon(picture(QStringLiteral(":/images/msch_align_%1.png"), a->tag.key)),
                                           QString::fromWCharArray(a->tag.caption));
        act->setData(static_cast<int>(a->value));
        connect(act, &QAction::triggered, canvas_, &msch_canvas::on_rel_align);
    }
    QMenu* absolute = align_menu->addMenu(tr("Absolute to canvas"));
    auto const abs = msch_abs_align_definition::all();
    for (auto const* a = abs.first; a != abs.second; ++a) {
        QAction* act = absolute->addAction(
            QIcon(picture(QStringLiteral(":/images/msch_align_%1_canvas.png"), a->tag.key)),
            QString::fromWCharArray(a->tag.caption));
        act->setData(static_cast<int>(a->value));
        connect(act, &QAction::triggered, canvas_, &msch_canvas::on_abs_align);
    }
    auto* align = new QPushButton(QIcon(QStringLiteral(":/images/msch_align.png")), QString());
    align->setObjectName(QStringLiteral("align"));
    align->setFlat(true);
    align->setToolTip(tr("Alignment"));
    align->setMenu(align_menu.get());
    align_action = palette->addWidget(align);

    palette->addSeparator();
    lock = new QPushButton(QIcon(QStringLiteral(":/images/lock.png")), QString());
    lock_shows_locked = true;
    lock->setObjectName(QStringLiteral("lock"));
    lock->setFlat(true);
    lock->setToolTip(tr("Lock/Unlock moving/resize by mouse"));
    lock_action = palette->addWidget(lock);
    connect(lock, &QPushButton::clicked, this, &msch_editor::lock_toggled);
}

// ---------------------------------------------------------------------------------------------------
// The tree.

msch* msch_editor::current_msch() const
{
    int const id = current_id();
    if (!is_valid(id))
        return nullptr;
    auto const i = static_cast<std::size_t>(index_of(id));
    if (group_of(id) == WINDOWS)
        return &dev.msch_faces()[i];
    return &dev.mschs()[i];
}

msch_canvas* msch_editor::canvas() const
{
    return canvas_;
}

void msch_editor::show_readonly()
{
    show_html_view(view_, dev, &dev.mschs());
}

void msch_editor::fill_list()
{
    {
        QSignalBlocker block(list_);
        list_->clear();
        auto add_group = [this](std::wstring const& text, int group, auto const& schemes) {
            auto const base = static_cast<unsigned>(group * GROUP_STEP);
            QTreeWidgetItem* top = make_tree_item(0, text + L"  ", base, false);
            list_->addTopLevelItem(top);
            for (std::size_t i = 0; i < schemes.size(); ++i)
                top->addChild(make_tree_item(1, schemes[i].name(), base + static_cast<unsigned>(i) + 1,
                                             shows_content(schemes[i])));
            top->setExpanded(true);
        };
        add_group(msch_list::text(), SCHEMES, dev.mschs());
        add_group(msch_face_list::text(), WINDOWS, dev.msch_faces());
    }
    // The item remembered stays: a refresh of the page (its tab shown again) comes back to the scheme
    // it showed, the schemes group when that is gone.
}

bool msch_editor::is_valid(int id) const
{
    int const group = group_of(id);
    if (group != SCHEMES && group != WINDOWS)
        return false;
    int const index = index_of(id);
    return index >= 0 && static_cast<std::size_t>(index) < count_of(dev, group);
}

bool msch_editor::apply_item(int id)
{
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        msch* s = group_of(id) == WINDOWS ? &dev.msch_faces()[static_cast<std::size_t>(index_of(id))]
                                          : &dev.mschs()[static_cast<std::size_t>(index_of(id))];
        // A caption the user has not typed in stays whole, however much more it holds than the field.
        if (name->isModified() && (!canvas_ || !canvas_->current_element()))
            s->set_caption(unit::orvstr(get_wstring(name)));
        if (browser)
            browser->set_editor(nullptr);
    });
}

bool msch_editor::load_item(int id)
{
    if (is_valid(id)) {
        make_canvas();
        bool const loaded = run_showing_error(this, [&] {
            msch& s = group_of(id) == WINDOWS ? dev.msch_faces()[static_cast<std::size_t>(index_of(id))]
                                              : dev.mschs()[static_cast<std::size_t>(index_of(id))];
            set_text(title, s.name());
            build_palette();
            set_text(name, s.caption());
            if (canvas_)
                canvas_->show_scheme(&s);
            fill_element_list();
            select_in_element_list(nullptr);
            props->set_object(&s);
        });
        if (!loaded)
            return false;
    }
    update_ctrls();
    return true;
}

void msch_editor::update_item(int)
{
}

int msch_editor::find(validator::record const& record)
{
    unit const* source = record.source();
    if (auto const* s = dynamic_cast<msch const*>(source)) {
        int const group = s->is_face() ? WINDOWS : SCHEMES;
        return group * GROUP_STEP + static_cast<int>(s->num()) + 1;
    }
    return -1;
}

QWidget* msch_editor::widget_for(validator::record const&)
{
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The editor operations.

QObject* msch_editor::aux_object()
{
    return nullptr;
}

bool msch_editor::is_modified()
{
    return false;
}

void msch_editor::update()
{
    // Shown the configuration anew (its tab entered again, a file or a controller read), the page comes
    // back to the scheme it showed, and to the element current on its canvas with its rows in the property
    // browser, unless the element is gone.
    canvas_place const place = place_on_canvas();
    tree_editor::update();
    toolbar->setVisible(expl->isVisibleTo(this));
    come_back_to(place);
}

msch_editor::canvas_place msch_editor::place_on_canvas() const
{
    canvas_place place;
    msch const* shown = canvas_ ? canvas_->shown_scheme() : nullptr;
    if (!shown)
        return place;
    // The scheme the canvas holds is looked at only once it is found among the device's schemes in use:
    // a list put back whole since holds other ones.
    auto find_in = [&](int group, auto& schemes) {
        for (std::size_t i = 0; i < schemes.size(); ++i)
            if (&schemes[i] == shown)
                place.scheme = group * GROUP_STEP + static_cast<int>(i) + 1;
    };
    find_in(SCHEMES, dev.mschs());
    find_in(WINDOWS, dev.msch_faces());
    if (place.scheme < 0)
        return place;
    place.current = shown->element_index(canvas_->current_element());
    for (msch_element const* e : canvas_->selected())
        if (int const slot = shown->element_index(e); slot >= 0)
            place.selection.push_back(slot);
    return place;
}

void msch_editor::come_back_to(canvas_place const& place)
{
    msch* s = current_msch();
    if (is_readonly() || !canvas_ || !s || place.scheme != current_id() || canvas_->shown_scheme() != s)
        return;
    auto in_use = [s](int slot) { return slot >= 0 && static_cast<std::size_t>(slot) < s->element_count(); };
    std::vector<msch_element*> selection;
    for (int slot : place.selection)
        if (in_use(slot))
            selection.push_back(&s->element(static_cast<std::size_t>(slot)));
    canvas_->select(std::move(selection));
    // The canvas tells the property browser and the element list.
    if (in_use(place.current))
        canvas_->set_current(&s->element(static_cast<std::size_t>(place.current)));
}

void msch_editor::revisit()
{
    // Entered again, the page takes up its scheme as a refresh does: the tree and the undo history the
    // window's keys reach are the scheme's, and the canvas keeps its current element and selection.
    update();
}

bool msch_editor::has_content() const
{
    return true;
}

bool msch_editor::can_copy()
{
    return current_msch() != nullptr;
}

std::unique_ptr<unit> msch_editor::copy()
{
    msch const* s = current_msch();
    if (!s)
        return nullptr;
    if (canvas_)
        canvas_->copy();
    // A window stays a window: pasting it elsewhere keeps what it is.
    if (auto const* face = dynamic_cast<msch_face const*>(s))
        return std::make_unique<msch_face>(*face);
    return std::make_unique<msch>(*s);
}

bool msch_editor::can_paste(unit const* u)
{
    auto const* s = dynamic_cast<msch const*>(u);
    // Pasting goes to the scheme shown: without one it has nowhere to go.
    return s && shows_content(*s) && current_msch();
}

std::wstring msch_editor::paste_replaces(unit const&)
{
    // The elements pasted go into the scheme shown, beside those it holds.
    return std::wstring();
}

bool msch_editor::paste(unit const*)
{
    // The canvas pastes what it copied itself: with nothing of its own copied, nothing.
    return current_msch() && canvas_ && canvas_->paste();
}

void msch_editor::apply()
{
    tree_editor::apply();
    show_in_browser();
}

void msch_editor::show_in_browser()
{
    if (is_readonly() || !canvas_ || !props)
        return;
    if (msch* s = current_msch()) {
        if (msch_element* e = canvas_->current_element())
            props->set_object(e);
        else
            props->set_object(s);
    }
}

void msch_editor::library_changed(bool elements)
{
    if (elements) {
        if (canvas_)
            canvas_->refresh();
        show_in_browser();
    }
    show_status();
    emit config_changed();
}

bool msch_editor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == canvas_splitter && event->type() == QEvent::Resize && !browser_placed
        && canvas_splitter->width() > 0) {
        browser_placed = true;
        // After the splitter has shared out its new width itself.
        QMetaObject::invokeMethod(this, [this] { place_browser(); }, Qt::QueuedConnection);
    }
    return tree_editor::eventFilter(watched, event);
}

void msch_editor::place_browser()
{
    int const total = canvas_splitter->width() - canvas_splitter->handleWidth();
    int const least = browser->minimumSizeHint().width();
    int const width = std::max(std::min(stored_width(PROPS_WIDTH_KEY, PROPS_WIDTH), total - CANVAS_MIN_WIDTH), least);
    if (total > width)
        canvas_splitter->setSizes({total - width, width});
}

bool msch_editor::navigate(validator::record const& record)
{
    int const id = find(record);
    if (!is_valid(id))
        return false;
    select_id(id, true);
    msch* s = current_msch();
    auto const cause = static_cast<unsigned>(record.cause());
    // A record can be older than the scheme's last edit: an element no longer there is not selected.
    if (s && canvas_ && cause < s->element_count()) {
        msch_element* e = &s->element(cause);
        canvas_->set_current(e);
        canvas_->select({e});
        // The canvas may be larger than its area: the element is brought into view. The area would learn
        // the size of the scheme just shown only from the pending layout, so it is laid out now.
        QWidget* holder = canvas_area->widget();
        if (holder->layout())
            holder->layout()->activate();
        holder->resize(holder->minimumSizeHint().expandedTo(canvas_area->viewport()->size()));
        QPoint const at = canvas_->mapTo(holder, QPoint(e->left, e->top));
        canvas_area->ensureVisible(at.x() + int(e->width) / 2, at.y() + int(e->height) / 2,
                                   int(e->width) / 2 + 20, int(e->height) / 2 + 20);
    }
    return true;
}

void msch_editor::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_V && current_msch() && canvas_) {
        canvas_->paste();
        event->accept();
        return;
    }
    // Undo and redo of the scheme shown, also from the tree just after picking it: the keys come here
    // from every widget of the page that has no use of its own for them (the text fields undo their text).
    if (current_msch() && canvas_ && canvas_->shown_scheme() == current_msch() && canvas_->take_history_key(event))
        return;
    tree_editor::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// The edit area.

void msch_editor::fill_element_list()
{
    msch const* s = current_msch();
    if (!s)
        return;
    {
        QSignalBlocker block(element_list);
        element_list->setUpdatesEnabled(false);
        element_list->clear();
        element_list->addItem(QStringLiteral("Нет"), 0);
        for (std::size_t i = 0; i < s->element_count(); ++i)
            element_list->addItem(editor_to_qstr(element_list_text(dev, s->element(i))), static_cast<int>(i) + 1);
        element_list->setUpdatesEnabled(true);
    }
    // The row's layout gives the list its new width: resized by hand, it lay over the button beside it
    // until the layout's next pass.
    element_list->updateGeometry();
}

void msch_editor::rename_in_element_list(msch_element const& el)
{
    msch const* s = current_msch();
    int const index = s ? s->element_index(&el) : -1;
    int const row = index >= 0 ? element_list->findData(index + 1) : -1;
    if (row < 0)
        return;
    QString const text = editor_to_qstr(element_list_text(dev, el));
    if (element_list->itemText(row) != text)
        element_list->setItemText(row, text);
}

void msch_editor::select_in_element_list(msch_element const* el)
{
    msch const* s = current_msch();
    int row = 0;
    if (el && s) {
        int const index = s->element_index(el);
        row = std::max(element_list->findData(index + 1), 0);
    }
    QSignalBlocker block(element_list);
    element_list->setCurrentIndex(row);
}

void msch_editor::set_type(QAction* act)
{
    if (canvas_)
        canvas_->set_last_kind(act->data().toInt());
}

void msch_editor::on_clear()
{
    msch* s = current_msch();
    if (!s)
        return;
    if (shows_content(*s)
        && confirm(this, L"Удалить все элементы?", editor_from_qstr(clear->text()), false, on_yes::discards)
               != confirm_yes)
        return;
    if (canvas_)
        canvas_->set_current(nullptr);
    bool const had_elements = s->element_count() != 0;
    s->set_element_count(0);
    if (canvas_) {
        canvas_->refresh();
        if (canvas_->shown_scheme() == s)
            canvas_->take_step();
    }
    fill_element_list();
    select_in_element_list(nullptr);
    update_ctrls();
    if (had_elements)
        emit unit_changed(s);
}

void msch_editor::on_element_changed(const msch_element* el)
{
    fill_element_list();
    select_in_element_list(el);
    update_ctrls();
}

void msch_editor::on_list_index_changed(int index)
{
    msch* s = current_msch();
    if (!s || !canvas_)
        return;
    canvas_->set_current(nullptr);
    int const data = element_list->itemData(index).toInt();
    if (data != 0 && static_cast<std::size_t>(data) <= s->element_count()) {
        canvas_->set_current(&s->element(static_cast<std::size_t>(data - 1)));
        element_list->adjustSize();
    }
    canvas_->refresh();
    canvas_->setFocus();
}

void msch_editor::on_mnemo_image_save()
{
    msch const* s = current_msch();
    if (!s || s->bg_image().empty())
        return;
    QString proposed = name->text();
    if (proposed.isEmpty())
        proposed = editor_to_qstr(s->name());
    QString const filter = QStringLiteral("PNG - переносимая сетевая графика (*%1)").arg(QStringLiteral(".png"));
    QString const path = QDir::toNativeSeparators(
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить подложку"), proposed, filter));
    if (path.isEmpty())
        return;
    QImage const picture = msch_picture::background(s->bg_image());
    bool const saved = !picture.isNull() && picture.save(path);
    if (!saved)
        notify(this, L"Не удалось сохранить подложку в файл " + editor_from_qstr(path),
               L"Сохранить подложку", QMessageBox::Warning);
}

void msch_editor::on_image_lib()
{
    // The library is the device's: what the dialog adds, removes or replaces is a change, and elements
    // that lost their picture with a removal are shown again.
    auto const before = library_of(dev);
    library_dlg dlg(this, QString(), dev);
    exec_dialog(dlg);
    if (dlg.elements_changed() || library_of(dev) != before)
        library_changed(dlg.elements_changed());
}

void msch_editor::on_id_changed(QString const& text)
{
    if (msch* s = current_msch()) {
        s->set_caption(unit::orvstr(editor_from_qstr(text)));
        if (canvas_ && canvas_->shown_scheme() == s)
            canvas_->take_step(true);
        emit own_changed(s);
    }
}

void msch_editor::on_reset_tool()
{
    if (!kind_actions.empty())
        kind_actions.front()->trigger();
    update_ctrls();
}

void msch_editor::on_z_order()
{
    fill_element_list();
    select_in_element_list(canvas_ ? canvas_->current_element() : nullptr);
}

void msch_editor::lock_toggled(bool)
{
    msch* s = current_msch();
    if (!s)
        return;
    s->set_locked(!s->locked());
    if (canvas_ && canvas_->shown_scheme() == s)
        canvas_->take_step();
    emit own_changed(s);
    if (canvas_) {
        if (canvas_->current_element()) {
            // Quietly: the element list keeps its item until the refresh below.
            QSignalBlocker block(canvas_);
            canvas_->set_current(nullptr);
            props->set_object(s);
        }
        canvas_->select({});
        canvas_->refresh();
    }
    update_ctrls();
}

void msch_editor::update_ctrls()
{
    int const id = current_id();
    int const group = group_of(id);
    if (group == SCHEMES || group == WINDOWS) {
        std::size_t const count = count_of(dev, group);
        toolbar->add->setEnabled(count < max_of(group));
        bool const item = count != 0 && index_of(id) >= 0;
        toolbar->remove->setEnabled(item);
        toolbar->move_up->setEnabled(item);
        toolbar->move_down->setEnabled(item);
    }

    auto mark = [this](int group, auto const& schemes) {
        for (std::size_t i = 0; i < schemes.size(); ++i) {
            QTreeWidgetItem* item = item_by_id(group * GROUP_STEP + static_cast<int>(i) + 1);
            if (!item)
                continue;
            QFont font = item->font(0);
            font.setWeight(shows_content(schemes[i]) ? QFont::Bold : QFont::Normal);
            item->setFont(0, font);
            item->setText(0, editor_to_qstr(schemes[i].name()));
        }
    };
    mark(SCHEMES, dev.mschs());
    mark(WINDOWS, dev.msch_faces());

    msch const* s = current_msch();
    editor_frame->setVisible(s != nullptr);
    if (!s) {
        // Nothing to edit: the canvas lets go of the scheme it showed, which a change of the device's
        // lists (a scheme removed, others read) may have taken away.
        if (canvas_ && canvas_->shown_scheme())
            canvas_->show_scheme(nullptr);
        return;
    }

    // Set only when it changes: a button given an icon is laid out and painted anew.
    if (lock && lock_shows_locked != s->locked()) {
        lock->setIcon(QIcon(s->locked() ? QStringLiteral(":images/lock.png") : QStringLiteral(":images/lock_open.png")));
        lock_shows_locked = s->locked();
    }
    save_image->setEnabled(!s->bg_image().empty());
    bool const any = s->element_count() != 0;
    clear->setEnabled(any);
    element_list->setEnabled(any);

    bool const regulators = has_enabled_regulator(dev);
    bool const stages = has_enabled_stage(dev);
    bool const commands = has_enabled_command(dev);
    for (QAction* act : kind_actions) {
        int const kind = act->data().toInt();
        bool const off = (kind == msch_element_definition::control && !regulators)
                         || (kind == msch_element_definition::cyclo && !stages)
                         || (kind == msch_element_definition::command && !commands);
        for (QWidget* w : act->associatedWidgets())
            if (w != palette)
                w->setEnabled(!off);
    }

    if (align_action) {
        align_action->setEnabled(!s->locked());
        // The action passes only changes on to its button, which a rebuild made anew.
        if (QWidget* align = palette->widgetForAction(align_action))
            align->setEnabled(!s->locked());
    }

    set_text(rights, rig_list::rights_tooltip(dev, 0, static_cast<int>(s->num())));
    show_status();
}

void show_element_use(orven47 const& dev)
{
    status_bar* fields = find_status_bar();
    // The main window registers the field; a host without it shows no count.
    QLabel* label = fields ? fields->find("el_limit") : nullptr;
    if (!label)
        return;
    std::size_t const schemes = dev.mschs().total_elems();
    std::size_t const windows = dev.msch_faces().total_elems();
    // The schemes' elements together are bounded, and the element records of schemes and windows
    // together (the windows' records follow the schemes' in the controller): red exactly when validation
    // refuses the configuration for one of the two.
    bool const over = schemes > msch_list::MAX_SCHEME_ELEMENTS || schemes + windows > msch_list::MAX_RECORDS;
    // Brief, so that every field of the bar reads whole at the window's smallest size; the tool tip says
    // it in full.
    QString text = QStringLiteral("Элементы: %1 из %2").arg(schemes).arg(msch_list::MAX_SCHEME_ELEMENTS);
    QString detail =
        QStringLiteral("Использовано элементов мнемосхем: %1 из %2").arg(schemes).arg(msch_list::MAX_SCHEME_ELEMENTS);
    // The windows' own count only where it is what breaks the bound: the status bar has no room for more.
    if (schemes <= msch_list::MAX_SCHEME_ELEMENTS && over) {
        text += QStringLiteral(", в окнах: %1").arg(windows);
        detail += QStringLiteral(", во всплывающих окнах: %1 (вместе не более %2)").arg(windows).arg(msch_list::MAX_RECORDS);
    }
    set_status_text(label,
                    QStringLiteral("<span style='color: %1;'>%2</span>")
                        .arg(over ? QStringLiteral("red") : QStringLiteral("black"), text),
                    detail);
}

void msch_editor::show_status()
{
    show_element_use(dev);
    status_bar& fields = get_status_bar();
    status_text const memory = picture_memory_status(dev.msch_images_size_curr(), dev.msch_images_size_max());
    set_status_text(fields.find("msch_size"), memory.text, memory.detail);
}

// ---------------------------------------------------------------------------------------------------
// Adding, removing and moving schemes and windows.

void msch_editor::insert_unit_clicked()
{
    int const id = current_id();
    int const group = group_of(id) == WINDOWS ? WINDOWS : SCHEMES;
    std::size_t const count = count_of(dev, group);
    std::size_t const grown = std::min(count + 1, max_of(group));
    if (grown == count) {
        update_ctrls();
        return;
    }
    if (group == WINDOWS)
        dev.msch_faces().resize(grown);
    else
        dev.mschs().resize(grown);
    apply_item(id);
    fill_list();
    select_id(group * GROUP_STEP + static_cast<int>(grown), true);
    update_ctrls();
    emit config_changed();
}

void msch_editor::remove_unit_clicked()
{
    int const id = current_id();
    int const group = group_of(id);
    if (!is_valid(id))
        return;
    std::size_t const count = count_of(dev, group);
    wchar_t const* question = group == WINDOWS ? L"Удалить фэйсплэйт?" : L"Удалить мнемосхему?";
    if (confirm(this, question, L"Подтверждение", true, on_yes::discards) != confirm_yes) {
        update_ctrls();
        return;
    }
    auto const index = static_cast<std::size_t>(index_of(id));
    if (group == WINDOWS)
        dev.msch_faces().erase(index);
    else
        dev.mschs().erase(index);
    emit config_changed();
    fill_list();
    if (count == 1) {
        update_ctrls();
        return;
    }
    std::size_t const shown = index < count - 1 ? index : index - 1;
    select_id(group * GROUP_STEP + static_cast<int>(shown) + 1, true);
    update_ctrls();
}

void msch_editor::move_up_unit_clicked()
{
    move_to(current_id() - 1);
}

void msch_editor::move_down_unit_clicked()
{
    move_to(current_id() + 1);
}

void msch_editor::move_to(int target)
{
    int const id = current_id();
    int const group = group_of(id);
    if (!is_valid(id) || !is_valid(target) || group_of(target) != group)
        return;
    auto const from = static_cast<std::size_t>(index_of(id));
    auto const to = static_cast<std::size_t>(index_of(target));
    if (group == WINDOWS)
        dev.msch_faces().swap_by_id(from, to);
    else
        dev.mschs().swap_by_id(from, to);
    fill_list();
    select_id(target, true);
    update_ctrls();
    emit config_changed();
}
