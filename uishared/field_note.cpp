#include "uishared/field_note.hpp"

#include <QAbstractItemView>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

field_note::field_note(QWidget* parent, QString const& name)
    : QLabel(parent, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
    , shown_for_(new QTimer(this))
{
    setObjectName(name);
    // The keys go on to the field.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    shown_for_->setObjectName(QStringLiteral("shown_for"));
    shown_for_->setSingleShot(true);
    connect(shown_for_, &QTimer::timeout, this, &QWidget::hide);
}

field_note::~field_note() = default;

QWidget* field_note::owner_of(QWidget* field)
{
    // A cell's editor goes as soon as the cell's editing ends, right after it took its value back: its
    // note speaks of the cell's view.
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w))
            return w;
        if (w->isWindow())
            break;
    }
    return field;
}

void field_note::show_about(QWidget* field, QString const& text)
{
    QWidget* const owner = owner_of(field);
    // A field left by leaving its page is hidden before it is settled: a note then would point at nothing.
    if (!owner->isVisible())
        return;
    watch(owner);
    // Long enough to be read; a click takes the decimal point's note away sooner.
    int const shown_ms = 6000;
    int const widest = 360;
    setText(text);
    int const margins = 2 * (margin() + frameWidth());
    int const width = std::min(widest, fontMetrics().horizontalAdvance(text) + margins + 1);
    resize(width, heightForWidth(width));
    // Under the field, within its screen.
    QPoint at = field->mapToGlobal(QPoint(0, field->height() + 2));
    if (QScreen const* screen = field->screen()) {
        QRect const room = screen->availableGeometry();
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - this->width())));
        if (at.y() + height() > room.bottom() + 1)
            at.setY(field->mapToGlobal(QPoint(0, 0)).y() - 2 - height());
    }
    move(at);
    show();
    shown_for_->start(shown_ms);
}

void field_note::watch(QWidget* owner)
{
    if (owner_ == owner)
        return;
    if (owner_)
        owner_->removeEventFilter(this);
    disconnect(gone_);
    owner_ = owner;
    owner->installEventFilter(this);
    gone_ = connect(owner, &QObject::destroyed, this, &field_note::owner_gone);
}

void field_note::owner_gone()
{
    owner_.clear();
    hide();
}

bool field_note::eventFilter(QObject* watched, QEvent* event)
{
    // A widget is told it is hidden when it is, and when a widget it lies in is (its page left).
    if (watched == owner_.data() && event->type() == QEvent::Hide)
        hide();
    return QLabel::eventFilter(watched, event);
}
