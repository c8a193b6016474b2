#include "combotree/compl_filter.hpp"

#include "combotree/combotree.hpp"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

// Only the start of the text can hold the designation: "AI11.11" is the longest one of the controller.
constexpr int FOCUS_OUT_CUT = 7;

bool is_paste(QKeyEvent const* key)
{
    return (key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier))
        || (key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ShiftModifier));
}

// A channel designation such as "AI1.1" or "do12.3", followed by anything (usually the channel's name).
QRegularExpression const& designation()
{
    static QRegularExpression const re(
        QRegularExpression::anchoredPattern(QStringLiteral("([daDA][ioIO]\\d+[.]\\d+).*")));
    return re;
}

} // namespace

compl_filter::compl_filter(QObject* parent)
    : QObject(parent)
{
}

compl_filter::~compl_filter() = default;

bool compl_filter::eventFilter(QObject* watched, QEvent* event)
{
    auto* owner = qobject_cast<ComboTree*>(parent());
    if (!owner)
        return QObject::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto const* key = static_cast<QKeyEvent const*>(event);
        // Completion and commit are posted so that they see the line edit after it has taken the key.
        if (key->key() == Qt::Key_Space) {
            QCoreApplication::postEvent(owner, new QEvent(ComboTree::COMPLETE_EVENT));
        } else if (key->key() == Qt::Key_Return) {
            QCoreApplication::postEvent(owner, new QEvent(ComboTree::COMMIT_EVENT));
        } else if (is_paste(key)) {
            QString const text = QGuiApplication::clipboard()->text();
            owner->set_value(text, ComboTree::VALUE_ROLE);
            owner->set_value(text, ComboTree::PASTE_ROLE);
            // The pasted text is already in place: the line edit's own paste would insert it a second time.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        QRegularExpressionMatch const m = designation().match(owner->text().left(FOCUS_OUT_CUT));
        if (m.hasMatch())
            owner->set_value(m.captured(1), ComboTree::VALUE_ROLE);
    }
    return QObject::eventFilter(watched, event);
}
