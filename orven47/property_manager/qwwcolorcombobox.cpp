/*
 * Keeps named colours in a combo box and, when enabled, ends the list with an entry that opens a
 * colour dialog. The base class reports a changed index before the user's activation, so when
 * on_activated meets the dialog entry, remember_current has already passed it over and last_ still
 * points at the earlier colour. Colours and the dialog mark live in the item data, and lookups
 * read them from there.
 */
#include "orven47/property_manager/qwwcolorcombobox.hpp"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int COLOR_ROLE = Qt::UserRole;
// Marks the entry that opens the colour dialog.
constexpr int DIALOG_ROLE = Qt::UserRole + 1;

QIcon swatch(QColor const& color, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(pixmap);
}

} // namespace

QwwColorComboBox::QwwColorComboBox(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &QwwColorComboBox::on_activated);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &QwwColorComboBox::remember_current);
}

void QwwColorComboBox::addColor(QColor const& color, QString const& name)
{
    // A new colour takes the dialog entry's row and pushes that entry down: with the dialog at row
    // 2, the colour goes in at 2 and the dialog moves to 3.
    int const index = dialog_enabled_ ? dialog_index() : count();
    insertItem(index, swatch(color, iconSize()), name, color);
}

QColor QwwColorComboBox::currentColor() const
{
    return currentData(COLOR_ROLE).value<QColor>();
}

void QwwColorComboBox::setCurrentColor(QColor const& color)
{
    if (!color.isValid()) {
        setCurrentIndex(-1);
        return;
    }
    int index = find_color(color);
    if (index < 0) {
        addColor(color, color.name());
        index = find_color(color);
    }
    setCurrentIndex(index);
}

void QwwColorComboBox::setColorDialogEnabled(bool enabled)
{
    if (enabled == dialog_enabled_)
        return;
    if (enabled) {
        addItem(tr("Other..."));
        setItemData(count() - 1, true, DIALOG_ROLE);
    } else {
        removeItem(dialog_index());
    }
    // Set last, because dialog_index() answers -1 while the flag is false and the removal above
    // needs the real row.
    dialog_enabled_ = enabled;
}

void QwwColorComboBox::on_activated(int index)
{
    if (!dialog_enabled_ || index != dialog_index()) {
        emit activated(index);
        return;
    }
    QColor const old = last_.isValid() ? last_.data(COLOR_ROLE).value<QColor>() : QColor();
    QColorDialog dialog(old.isValid() ? old : QColor(Qt::white), this);
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) {
        setCurrentColor(dialog.selectedColor());
        emit activated(currentIndex());
    } else {
        setCurrentIndex(last_.isValid() ? last_.row() : -1);
    }
}

void QwwColorComboBox::remember_current()
{
    if (currentIndex() < 0)
        last_ = QPersistentModelIndex();
    else if (!itemData(currentIndex(), DIALOG_ROLE).toBool())
        last_ = model()->index(currentIndex(), modelColumn());
}

int QwwColorComboBox::dialog_index() const
{
    return dialog_enabled_ ? count() - 1 : -1;
}

int QwwColorComboBox::find_color(QColor const& color) const
{
    for (int i = 0; i < count(); ++i) {
        QColor const c = itemData(i, COLOR_ROLE).value<QColor>();
        // rgba() of an invalid colour reads as opaque black, so without isValid() a search for
        // black could stop at the dialog entry. Alpha counts in the comparison.
        if (c.isValid() && c.rgba() == color.rgba())
            return i;
    }
    return -1;
}
