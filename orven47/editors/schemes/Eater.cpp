#include "orven47/editors/schemes/Eater.hpp"

#include "orven47/editors/schemes/msch_canvas.hpp"

#include <QAction>
#include <QDrag>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

#include <optional>

Eater::Eater(QObject* parent, msch_canvas* canvas)
    : QObject(parent)
    , canvas(canvas)
{
}

Eater::~Eater() = default;

namespace {

// The element kind the page gave the button's action; none for a button without an action or a kind.
std::optional<int> kind_of(QToolButton const* button)
{
    if (!button || !button->defaultAction())
        return std::nullopt;
    bool ok = false;
    int const kind = button->defaultAction()->data().toInt(&ok);
    return ok ? std::optional<int>(kind) : std::nullopt;
}

} // namespace

bool Eater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto const* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QToolButton*>(watched);
        bool const adds = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        std::optional<int> const kind = kind_of(button);
        if (!adds || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !kind)
            return QObject::eventFilter(watched, event);
        // From the keyboard the element goes where a drop would have to put it: to a free place.
        if (canvas && !key->isAutoRepeat())
            canvas->add_element(*kind);
        return true;
    }
    // A double click presses too: it must not toggle the button either.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto const* mouse = static_cast<QMouseEvent*>(event);
    auto* button = qobject_cast<QToolButton*>(watched);
    std::optional<int> const kind = kind_of(button);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && canvas && kind) {
        auto* drag = new QDrag(canvas);
        auto* mime = new QMimeData;
        mime->setText(QString::number(*kind));
        drag->setMimeData(mime);
        drag->setPixmap(button->icon().pixmap(20, 20).scaled(40, 40, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        drag->exec(Qt::CopyAction);
    }
    return true;
}
