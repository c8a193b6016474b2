#include "uishared/program_style.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace {

char const* const SHORTENED_ENTRY = "_shortened_entry_";

// The part of a view's cell that the view shows, in the viewport's coordinates: a view the user cannot
// scroll sideways shows it up to its edge.
QRect shown_part(QRect const& rect, QWidget const* widget)
{
    auto const* view = qobject_cast<QAbstractItemView const*>(widget);
    if (!view || rect.isEmpty() || view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        return rect;
    QRect shown = rect;
    shown.setRight(std::min(rect.right(), view->viewport()->rect().right()));
    return shown.isEmpty() ? rect : shown;
}

// The item's text when the view shows it shortened; empty when it shows it whole.
QString shortened_item(QAbstractItemView const* view, QPoint at)
{
    QModelIndex const index = view->indexAt(at);
    QString const text = index.data(Qt::DisplayRole).toString();
    if (!index.isValid() || text.isEmpty() || !index.data(Qt::ToolTipRole).toString().isEmpty())
        return {};
    QStyleOptionViewItem option;
    option.initFrom(view);
    QVariant const font = index.data(Qt::FontRole);
    option.font = font.isValid() ? qvariant_cast<QFont>(font) : view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = view->visualRect(index);
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    if (index.data(Qt::DecorationRole).isValid())
        option.features |= QStyleOptionViewItem::HasDecoration;
    if (index.data(Qt::CheckStateRole).isValid())
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    QStyle const* style = view->style();
    QRect const place = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    int const margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    return option.fontMetrics.horizontalAdvance(text) + margins > place.width() ? text : QString();
}

// The box's current entry when the box shows it shortened (as it was last painted).
QString shortened_entry(QComboBox const* combo)
{
    QString const shortened = combo->property(SHORTENED_ENTRY).toString();
    return shortened == combo->currentText() ? shortened : QString();
}

// Fusion's frame of a group box: the room it leaves above the frame for a title, beyond the title's
// height, its picture and the margins of the picture stretched along the edges.
constexpr int FUSION_TITLE_GAP = 3;
char const* const FUSION_FRAME_PICTURE = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
constexpr int FUSION_FRAME_MARGIN = 6;

// The colour of the inside of Fusion's frame picture, read once; none where the inside is not one colour
// that a fill gives as the picture does (or the picture is not there).
std::optional<QColor> fusion_frame_inside()
{
    static std::optional<QColor> const inside = []() -> std::optional<QColor> {
        QImage const picture =
            QImage(QString::fromLatin1(FUSION_FRAME_PICTURE)).convertToFormat(QImage::Format_ARGB32);
        int const m = FUSION_FRAME_MARGIN;
        if (picture.width() <= 2 * m || picture.height() <= 2 * m)
            return std::nullopt;
        QRgb const colour = picture.pixel(m, m);
        for (int y = m; y < picture.height() - m; ++y)
            for (int x = m; x < picture.width() - m; ++x)
                if (picture.pixel(x, y) != colour)
                    return std::nullopt;
        // The picture is drawn premultiplied from eight bits a channel, a fill's colour from sixteen.
        QColor const fill = QColor::fromRgba(colour);
        if (fill.rgba64().premultiplied().toArgb32() != qPremultiply(colour))
            return std::nullopt;
        return fill;
    }();
    return inside;
}

// Whether the painter draws a picture's pixels one to one over what is there: the only case in which
// the inside filled with one colour gives the pixels the stretched picture gives.
bool draws_one_to_one(QPainter const* painter)
{
    return painter->transform().type() <= QTransform::TxTranslate && painter->opacity() >= 1.0
           && painter->compositionMode() == QPainter::CompositionMode_SourceOver && painter->device()
           && painter->device()->devicePixelRatioF() == 1.0;
}

} // namespace

void program_style::drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                                  QWidget const* widget) const
{
    if (element != PE_FrameGroupBox || !baseStyle()->inherits("QFusionStyle") || !draws_one_to_one(painter)
        || !fusion_frame_inside()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The frame's place as Fusion gives it: below the title, or near the top of a box with neither a
    // title nor a check box.
    int top = FUSION_TITLE_GAP;
    auto const* box = qobject_cast<QGroupBox const*>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
    QRect const frame = option->rect.adjusted(0, top, 0, 0);
    int const m = FUSION_FRAME_MARGIN;
    QRect const inside = frame.marginsRemoved(QMargins(m, m, m, m));
    if (inside.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setClipRegion(QRegion(frame).subtracted(QRegion(inside)), Qt::IntersectClip);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->restore();
    painter->fillRect(inside, *fusion_frame_inside());
}

QRect program_style::subControlRect(ComplexControl control, QStyleOptionComplex const* option, SubControl sub,
                                    QWidget const* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_GroupBox || sub != SC_GroupBoxLabel)
        return rect;
    auto const* box = qstyleoption_cast<QStyleOptionGroupBox const*>(option);
    if (!box || box->text.isEmpty())
        return rect;
    int const need = box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width() + 2;
    if (rect.width() >= need)
        return rect;
    // The title keeps its side: its start, its centre or its end.
    int left = rect.left();
    if (box->textAlignment & Qt::AlignHCenter)
        left -= (need - rect.width()) / 2;
    else if (box->textAlignment & Qt::AlignRight)
        left = rect.right() + 1 - need;
    return QRect(left, rect.top(), need, rect.height());
}

QRect program_style::subElementRect(SubElement element, QStyleOption const* option, QWidget const* widget) const
{
    QRect const rect = QProxyStyle::subElementRect(element, option, widget);
    // An item's text is shortened to the place it is given: that place ends where the view does.
    if (element == SE_ItemViewItemText || element == SE_ItemViewItemFocusRect)
        return shown_part(rect, widget);
    return rect;
}

void program_style::drawItemText(QPainter* painter, QRect const& rect, int flags, QPalette const& pal,
                                 bool enabled, QString const& text, QPalette::ColorRole textRole) const
{
    // One line wider than its place: the base style would cut it wherever the place ends. A text that
    // starts at the left of its place ends where the painter's clip does, if that comes first (a
    // drop-down box moves its text past its icon without making the place narrower).
    int room = rect.width();
    bool const from_left = QStyle::visualAlignment(painter->layoutDirection(), Qt::Alignment(flags)) & Qt::AlignLeft;
    if (from_left && painter->hasClipping())
        room = std::min(room, painter->clipBoundingRect().toAlignedRect().right() - rect.left() + 1);
    bool const shorten = !(flags & Qt::TextWordWrap) && !text.contains(QLatin1Char('\n')) && room > 0
                         && painter->fontMetrics().size(flags & Qt::TextShowMnemonic, text).width() > room;
    // A drop-down box remembers it for its tool tip.
    if (auto* combo = qobject_cast<QComboBox*>(dynamic_cast<QWidget*>(painter->device()))) {
        QString const remembered = shorten ? text : QString();
        if (combo->property(SHORTENED_ENTRY).toString() != remembered)
            combo->setProperty(SHORTENED_ENTRY, remembered);
    }
    if (shorten) {
        int const mnemonic = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
        QString const shortened = painter->fontMetrics().elidedText(text, Qt::ElideRight, room, mnemonic);
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, shortened, textRole);
        return;
    }
    QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
}

void program_style::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QComboBox*>(widget))
        widget->installEventFilter(this);
    else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->viewport()->installEventFilter(this);
}

void program_style::unpolish(QWidget* widget)
{
    if (qobject_cast<QComboBox*>(widget))
        widget->removeEventFilter(this);
    else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->viewport()->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool program_style::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QProxyStyle::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    QString whole;
    QWidget* shown_on = nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(watched)) {
        if (combo->toolTip().isEmpty()) {
            whole = shortened_entry(combo);
            shown_on = combo;
        }
    } else if (auto* port = qobject_cast<QWidget*>(watched)) {
        if (auto const* view = qobject_cast<QAbstractItemView const*>(port->parentWidget());
            view && view->viewport() == port) {
            whole = shortened_item(view, help->pos());
            shown_on = port;
        }
    }
    if (whole.isEmpty())
        return QProxyStyle::eventFilter(watched, event);
    QToolTip::showText(help->globalPos(), whole, shown_on);
    return true;
}

void use_program_style()
{
    char const* const kept = "_program_style_";
    if (qApp->property(kept).toBool())
        return;
    qApp->setProperty(kept, true);
    QApplication::setStyle(new program_style);
}
