/*
 * Joins a line edit, a button and a tree in a pop-up window into one value chooser. An accepted
 * tree click, a completion, a committed text and a drop go to set_value(), where select_value()
 * blanks the line and the tree and then looks the text up in the model. The item found becomes the
 * tree's current one, which current_index() and current_text() report, while the line shows its
 * display text. Opening the pop-up calls select_value() directly, so it emits no valueChanged. The
 * model and the completer are set from outside, and the code copes with either being absent.
 */
#include "combotree/combotree.hpp"

#include "combotree/combotree_line.hpp"
#include "combotree/compl_filter.hpp"
#include "combotree/tbutton.hpp"

#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QRegExp>
#include <QRegExpValidator>
#include <QResizeEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// A completion may carry the channel's name after its designation; "AI1.1" is as much as is kept.
constexpr int COMPLETION_CUT = 5;

// Case-insensitive whole-text comparison over the whole tree, collapsed branches included.
constexpr Qt::MatchFlags SEARCH_FLAGS = Qt::MatchFixedString | Qt::MatchWrap | Qt::MatchRecursive;

} // namespace

// Members are initialized in the order the header declares them, and some serve as parents of
// later ones: edit_ of clear_, popup_ of tree_, tree_ of grip_. Reordering the declarations would
// pass on pointers not yet set.
ComboTree::ComboTree(QWidget* parent)
    : QWidget(parent)
    , layout_(new QHBoxLayout(this))
    , popup_layout_(nullptr)
    , edit_(new combotree_line(this))
    , button_(new tbutton(this))
    , clear_(new QToolButton(edit_))
    , popup_(new QWidget(this, Qt::Popup))
    , tree_(new QTreeView(popup_))
    , grip_(new QSizeGrip(tree_))
{
    if (parent)
        setFont(parent->font());

    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);

    edit_->setObjectName(QStringLiteral("combotree_edit"));
    edit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The filter finds its combo box through its parent, so this must be a ComboTree; the parent
    // also deletes it.
    edit_->installEventFilter(new compl_filter(this));
    connect(edit_, &QLineEdit::textChanged, this, &ComboTree::on_edit_text_changed);

    clear_->setObjectName(QStringLiteral("combotree_clear"));
    clear_->setIcon(QIcon(QStringLiteral(":images/clear_tree_box.png")));
    clear_->setCursor(Qt::ArrowCursor);
    // Qt needs a selector before the block; a bare "{ ... }" is refused and leaves the button framed.
    clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    clear_->hide();
    clear_->setFocusPolicy(Qt::ClickFocus);
    connect(clear_, &QToolButton::clicked, this, &ComboTree::on_clear);
    layout_->addWidget(edit_);

    button_->setObjectName(QStringLiteral("combotree_button"));
    button_->setText(QStringLiteral("..."));
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Pressing the button takes the focus from the line, so the filter first looks up a
    // designation typed there, and the click then opens the tree at it.
    button_->setFocusPolicy(Qt::ClickFocus);
    layout_->addWidget(button_);

    popup_->setObjectName(QStringLiteral("combotree_popup"));
    popup_layout_ = new QVBoxLayout(popup_);
    popup_layout_->setSpacing(0);
    popup_layout_->setContentsMargins(0, 0, 0, 0);
    tree_->setObjectName(QStringLiteral("combotree_tree"));
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The column grows to its longest text, so long items bring up the horizontal scroll bar
    // instead of being cut to the width of the pop-up.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->setHeaderHidden(true);
    grip_->setObjectName(QStringLiteral("combotree_grip"));
    tree_->setCornerWidget(grip_);
    popup_layout_->addWidget(tree_);

    setAcceptDrops(true);

    connect(button_, &QToolButton::clicked, this, &ComboTree::on_tool_button_clicked);
    connect(tree_, &QTreeView::clicked, this, &ComboTree::on_tree_clicked);
    // Connected after on_tree_clicked and so run after it: set_value() resets the tree, which
    // folds its branches, and an expansion made earlier would be lost.
    connect(tree_, &QTreeView::clicked, tree_, &QTreeView::expand);
    connect(edit_, &combotree_line::dbl_clicked, this, &ComboTree::on_tool_button_clicked);

    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(edit_);
}

ComboTree::~ComboTree() = default;

QString ComboTree::text() const
{
    return edit_->text();
}

QAbstractItemModel* ComboTree::model() const
{
    return tree_->model();
}

QModelIndex ComboTree::current_index() const
{
    // The selection model is null until a model is installed. The text "None" counts as no choice
    // even if the tree still has a current item.
    if (edit_->text() == tr("None") || !tree_->selectionModel())
        return QModelIndex();
    return tree_->selectionModel()->currentIndex();
}

QString ComboTree::current_text() const
{
    // Typing alone does not move the tree's current item, so until the text is committed or looked
    // up this still gives the value of the item chosen before.
    QModelIndex const index = current_index();
    if (index.isValid() && index.model())
        return index.data(VALUE_ROLE).toString();
    return edit_->text();
}

bool ComboTree::is_valid(QString const& text) const
{
    // validate() takes its text by reference and may change it, hence the copy. Only Acceptable
    // passes: a text that is merely the beginning of a match is refused.
    QString probe = text;
    int pos = 0;
    if (QValidator const* validator = edit_->validator())
        return validator->validate(probe, pos) == QValidator::Acceptable;
    if (valid_pattern_.isEmpty())
        return true;
    QRegExpValidator const check(QRegExp(valid_pattern_, Qt::CaseSensitive, QRegExp::RegExp));
    return check.validate(probe, pos) == QValidator::Acceptable;
}

void ComboTree::set_value(QString const& text, int role)
{
    select_value(text, role);
    emit valueChanged();
    // The line sends textChanged only when its text really changes, so the button is brought up to
    // date here in any case.
    update_clear_button(edit_->text());
}

QTreeView* ComboTree::tree() const
{
    return tree_;
}

QLineEdit* ComboTree::line_edit() const
{
    return edit_;
}

QToolButton* ComboTree::button() const
{
    return button_;
}

bool ComboTree::clearing_allowed() const
{
    return clearing_allowed_;
}

void ComboTree::set_clearing_allowed(bool allowed)
{
    clearing_allowed_ = allowed;
    update_clear_button(edit_->text());
}

int ComboTree::popup_width() const
{
    return popup_width_;
}

void ComboTree::set_popup_width(int width)
{
    // Used the next time popup() runs; an open pop-up keeps its size.
    popup_width_ = width;
}

QString ComboTree::valid_pattern() const
{
    return valid_pattern_;
}

void ComboTree::set_valid_pattern(QString const& pattern)
{
    // The text already in the line is not checked again; the pattern counts from the next
    // is_valid() on.
    valid_pattern_ = pattern;
}

QRect ComboTree::popup_geometry(QPoint edit_bottom_left, QSize edit_size, int button_width, int popup_width,
                                QSize screen)
{
    QPoint p = edit_bottom_left;
    int w = popup_width != 0 ? popup_width : edit_size.width();
    int h = POPUP_HEIGHT;
    // Too little room on the right is enough to go above the line, even when there is room below.
    if (p.y() + POPUP_HEIGHT > screen.height() || p.x() + w > screen.width()) {
        // Above the line, squeezed when even that does not fit.
        int const c = p.y() - edit_size.height() - POPUP_HEIGHT;
        if (c > 0) {
            p.setY(c);
        } else {
            p.setY(0);
            h = POPUP_HEIGHT - std::abs(c);
        }
        // A pop-up wider than line and button together ends at the button's right edge instead.
        int const d = w - edit_size.width() - button_width;
        // As unsigned, a negative d becomes huge and fails the test, so a pop-up no wider than
        // line and button stays at the line's left edge. For a line of 200, a button of 20 and a
        // pop-up of 300, d is 80: from x = 100 it moves to 20 and ends at 320, the button's right
        // edge. From x = 50, e is -30, so it starts at 0 and narrows to 270, again ending at the
        // button.
        if (static_cast<unsigned>(d) < static_cast<unsigned>(screen.width())) {
            int const e = p.x() - d;
            if (e > 0) {
                p.setX(e);
            } else {
                p.setX(0);
                w -= std::abs(e);
            }
        }
    }
    return QRect(p, QSize(w, h));
}

void ComboTree::on_tool_button_clicked()
{
    // Open the tree at the item the line shows.
    if (edit_->text() != tr("None"))
        select_value(edit_->text(), Qt::DisplayRole);
    popup();
}

void ComboTree::on_tree_clicked(QModelIndex const& index)
{
    QString const text = index.data(VALUE_ROLE).toString();
    // An item whose value the pattern refuses, such as a group of channels, is not chosen; the
    // click only opens its branch.
    if (is_valid(text) && (index.flags() & Qt::ItemIsEnabled)) {
        set_value(text, VALUE_ROLE);
        popup_->close();
        emit valueChanged();
        emit activated();
    } else {
        tree_->expand(index);
    }
}

void ComboTree::on_edit_text_changed(QString const& text)
{
    update_clear_button(text);
}

void ComboTree::on_completer(QString const& text)
{
    // Emits valueChanged through set_value() but, unlike a click or a commit, not activated.
    set_value(text.left(COMPLETION_CUT), VALUE_ROLE);
}

void ComboTree::on_clear()
{
    edit_->setText(QString());
    // Without the reset the old item would stay current and current_text() would go on giving its
    // value to those who answer the signals below.
    tree_->reset();
    emit activated();
    emit valueChanged();
}

void ComboTree::customEvent(QEvent* event)
{
    if (event->type() == COMPLETE_EVENT) {
        if (QCompleter* completer = edit_->completer())
            completer->complete();
    } else if (event->type() == COMMIT_EVENT) {
        QString const text = edit_->text();
        // An empty line is committed as "no value" when clearing is allowed; otherwise it has to
        // pass is_valid() like any text. A refused text stays in the line and no signal is sent.
        if (text.isEmpty() && clearing_allowed_) {
            tree_->reset();
            emit valueChanged();
            emit activated();
        } else if (is_valid(text)) {
            set_value(text, VALUE_ROLE);
            emit valueChanged();
            emit activated();
        }
    }
    QWidget::customEvent(event);
}

void ComboTree::focusInEvent(QFocusEvent* event)
{
    edit_->setFocus();
    edit_->selectAll();
    event->accept();
}

void ComboTree::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The clear button is a child of the line and in no layout, so it is placed by hand in the
    // line's coordinates. For a line of 200 by 22 and a button of 16 by 16 that is x = 199 - 16 =
    // 183 and y = (21 - 16) / 2 + 1 = 3.
    QSize const hint = clear_->sizeHint();
    int const right = edit_->width() - 1;
    int const bottom = edit_->height() - 1;
    clear_->move(right - hint.width(), (bottom - hint.height()) / 2 + 1);
}

void ComboTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (tree_->model() && is_valid(event->mimeData()->text()))
        event->acceptProposedAction();
}

void ComboTree::dropEvent(QDropEvent* event)
{
    QString const text = event->mimeData()->text();
    // Checked before set_value(), which would blank the line for a refused text.
    if (!is_valid(text))
        return;
    set_value(text, VALUE_ROLE);
    popup_->close();
    emit activated();
    emit valueChanged();
    event->acceptProposedAction();
}

QSize ComboTree::screen_size() const
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    // The virtual size covers all screens joined into one desktop, the same space as the global
    // coordinates given to popup_geometry().
    return screen ? screen->virtualSize() : QSize();
}

void ComboTree::select_value(QString const& text, int role)
{
    // Blanking comes before the checks, so "None", an empty text, a refused value or a missing
    // model leaves the line empty and no item current.
    edit_->clear();
    tree_->reset();

    QAbstractItemModel* const items = tree_->model();
    if (!items || text == tr("None") || text.isEmpty() || (role == VALUE_ROLE && !is_valid(text)))
        return;

    QModelIndexList const hits = items->match(items->index(0, 0), role, text, -1, SEARCH_FLAGS);
    if (hits.isEmpty()) {
        edit_->setText(text);
    } else {
        // Of several matches the first one wins. The line gets its display text, which may differ
        // from the text searched for, in letter case for instance.
        tree_->setCurrentIndex(hits.front());
        edit_->setText(hits.front().data(Qt::DisplayRole).toString());
    }
}

void ComboTree::popup()
{
    // The line's geometry is relative to this widget, so this widget maps it; the pop-up is a
    // window of its own and needs global coordinates.
    QRect const where = popup_geometry(mapToGlobal(edit_->geometry().bottomLeft()), edit_->size(),
                                       button_->width(), popup_width_, screen_size());
    popup_->setGeometry(where);
    popup_->show();
}

void ComboTree::update_clear_button(QString const& text)
{
    // Depends on both the text and the flag, so a change of either has to call this.
    clear_->setVisible(text != tr("None") && clearing_allowed_);
}
