/*
 * Draws table cells as combo boxes without keeping a widget for each one: painting borrows the
 * style of one hidden prototype combo, and a real combo exists only while a cell is edited. A cell
 * carries its value in Qt::UserRole and its text in Qt::DisplayRole; without a valid value it is
 * painted and sized as an ordinary cell and gets no editor. An editor finds its entry by the value
 * and writes both roles back. Two caches save work: value to row, dropped when the entries model
 * changes, and the drawn frames, which hold no text.
 */
#include "orven47/editors/widgets/combo_cell_delegate.hpp"
#include "orven47/editors/widgets/sized_combo.hpp"

#include "uishared/Wheel_ignore.hpp"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidgetItem>

namespace {

// The program's style sheet draws table combos of this name white, with a wide popup.
QString const CELL_NAME = QStringLiteral("_white_qcbox_");

} // namespace

combo_cell_delegate::combo_cell_delegate(QAbstractItemView* view, QAbstractItemModel* entries, shaper shape)
    : delegate(view)
    , entries_(entries)
    , shape_(std::move(shape))
    , view_(view)
{
    // The initializer only stores the pointer; this call also makes the connections that keep the
    // row cache current.
    set_entries(entries);
}

combo_cell_delegate::~combo_cell_delegate() = default;

// Null is accepted: find() then gives -1 and show_entry() false.
void combo_cell_delegate::set_entries(QAbstractItemModel* entries)
{
    for (QMetaObject::Connection const& c : watches)
        disconnect(c);
    watches.clear();
    entries_ = entries;
    rows.clear();
    if (!entries)
        return;
    auto forget = [this] { forget_rows(); };
    // The cache holds row numbers, so even one insertion at row 0 shifts every entry after it;
    // dataChanged counts too, because it may alter a value.
    watches << QObject::connect(entries, &QAbstractItemModel::rowsInserted, this, forget)
            << QObject::connect(entries, &QAbstractItemModel::rowsRemoved, this, forget)
            << QObject::connect(entries, &QAbstractItemModel::rowsMoved, this, forget)
            << QObject::connect(entries, &QAbstractItemModel::modelReset, this, forget)
            << QObject::connect(entries, &QAbstractItemModel::layoutChanged, this, forget)
            << QObject::connect(entries, &QAbstractItemModel::dataChanged, this, forget);
}

// Only clears; the next find() rebuilds, so a burst of insertions costs one scan.
void combo_cell_delegate::forget_rows()
{
    rows.clear();
}

void combo_cell_delegate::set_triggers(QAbstractItemView* view)
{
    // With CurrentChanged, merely moving to a cell opens its editor, so the painted combo gives
    // way to a real one.
    view->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
}

int combo_cell_delegate::find(int value) const
{
    if (!entries_)
        return -1;
    // Empty means not built yet. With values 5, 7, 5 the scan ends with 5 at row 0 and 7 at row 1.
    if (rows.isEmpty()) {
        // Backwards, so that the first of equal values wins.
        for (int row = entries_->rowCount() - 1; row >= 0; --row) {
            QVariant const v = entries_->index(row, 0).data(Qt::UserRole);
            // An entry without a value must stay out: toInt() would file it under 0.
            if (v.isValid())
                rows.insert(v.toInt(), row);
        }
    }
    return rows.value(value, -1);
}

bool combo_cell_delegate::show_entry(QTableWidgetItem* item, int row) const
{
    if (!entries_ || row < 0 || row >= entries_->rowCount())
        return false;
    QModelIndex const entry = entries_->index(row, 0);
    // The value goes in before the text, so a handler of the first change sees the new value
    // beside the old text.
    item->setData(Qt::UserRole, entry.data(Qt::UserRole));
    item->setData(Qt::DisplayRole, entry.data(Qt::DisplayRole));
    return true;
}

QComboBox* combo_cell_delegate::prototype() const
{
    if (!look) {
        // A child of the view, so that the style sheets the view meets apply to it too.
        look = new sized_combo(view_->viewport());
        // Named before ensurePolished(), so that style sheet rules selecting by this name apply
        // from the first polish.
        look->setObjectName(CELL_NAME);
        look->hide();
        if (shape_)
            shape_(look);
    }
    look->ensurePolished();
    return look;
}

void combo_cell_delegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    // A cell without an entry (a row without a slot) is no combo.
    if (!index.data(Qt::UserRole).isValid()) {
        delegate::paint(painter, option, index);
        return;
    }
    QComboBox* combo = prototype();
    QStyleOptionComboBox box;
    box.initFrom(combo);
    box.rect = option.rect;
    // Focus and hover belong to the painted cell, so the prototype's own are masked out first.
    box.state = (box.state & ~(QStyle::State_HasFocus | QStyle::State_MouseOver))
                | (option.state & (QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_MouseOver));
    if (!(index.flags() & Qt::ItemIsEnabled))
        box.state &= ~QStyle::State_Enabled;
    box.currentText = index.data(Qt::DisplayRole).toString();
    box.editable = false;
    box.frame = true;
    QStyle* style = combo->style();
    painter->save();
    // A cached picture suits only an unscaled, unrotated painter; under other transforms it would
    // be resampled, so the frame is drawn directly.
    if (painter->transform().type() <= QTransform::TxTranslate)
        painter->drawPixmap(option.rect.topLeft(), frame_of(box, painter->device()->devicePixelRatioF()));
    else
        style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, combo);
    // The text is drawn separately, which lets cells with different texts share one frame.
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, combo);
    painter->restore();
}

// The returned reference holds only until the next call, which may clear or extend the cache.
QPixmap const& combo_cell_delegate::frame_of(QStyleOptionComboBox const& box, qreal ratio) const
{
    frame_key const key{box.rect.size(), static_cast<int>(box.state), ratio, box.palette.cacheKey(), box.direction};
    for (frame const& f : frames)
        if (f.key == key)
            return f.picture;
    // A table shows cells of one or two sizes in a few states; more means the sizes changed.
    if (frames.size() >= MAX_FRAMES)
        frames.clear();
    // Sized in device pixels: a 100 by 24 cell at ratio 1.5 needs 150 by 36, and
    // setDevicePixelRatio() makes it draw at 100 by 24 again.
    QPixmap picture(box.rect.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter on(&picture);
        QStyleOptionComboBox at_origin = box;
        // The cell's position in the view would put the drawing outside the picture; it is not
        // part of the key either.
        at_origin.rect.moveTopLeft(QPoint(0, 0));
        QComboBox* combo = prototype();
        combo->style()->drawComplexControl(QStyle::CC_ComboBox, &at_origin, &on, combo);
    }
    frames.push_back({key, picture});
    return frames.back().picture;
}

QSize combo_cell_delegate::sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    if (!index.data(Qt::UserRole).isValid())
        return delegate::sizeHint(option, index);
    return prototype()->sizeHint();
}

QWidget* combo_cell_delegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const& index) const
{
    // A chooser, when set, decides the list for each cell in place of the shared entries; a null
    // list means no editor.
    QAbstractItemModel* list = choose_ ? choose_(index) : entries_.data();
    if (!list || !index.data(Qt::UserRole).isValid())
        return nullptr;
    auto* combo = new sized_combo(parent);
    combo->setObjectName(CELL_NAME);
    if (shape_)
        shape_(combo);
    // Done before connect(), since giving a combo a filled model can already make an entry
    // current, which is no pick by the user.
    combo->setModel(list);
    // As the table's other combo boxes: the wheel scrolls the table, never the value.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(new Wheel_ignore(combo));
    // Picks reach the cell at once, as they reached the page when every cell was a combo box.
    const_cast<combo_cell_delegate*>(this)->connect(combo);
    return combo;
}

void combo_cell_delegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // Searches the editor's own model rather than calling find(), whose rows belong to the shared
    // entries and may differ from a chosen list.
    int const found = combo->findData(index.data(Qt::UserRole), Qt::UserRole, Qt::MatchExactly);
    if (found >= 0 && found != combo->currentIndex())
        combo->setCurrentIndex(found);
}

void combo_cell_delegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    auto const* combo = static_cast<QComboBox const*>(editor);
    // With nothing current the cell keeps its value and text.
    if (combo->currentIndex() < 0)
        return;
    QVariant const value = combo->currentData(Qt::UserRole);
    QString const text = combo->currentText();
    // Each role is written only when it differs, so confirming the same entry announces no change.
    if (index.data(Qt::UserRole) != value)
        model->setData(index, value, Qt::UserRole);
    if (index.data(Qt::DisplayRole).toString() != text)
        model->setData(index, text, Qt::DisplayRole);
}

void combo_cell_delegate::updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                                               QModelIndex const&) const
{
    editor->setGeometry(option.rect);
}
