#include "uishared/status_bar.hpp"

#include "uishared/widget_values.hpp"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

std::unique_ptr<status_bar>& current_wrapper()
{
    static std::unique_ptr<status_bar> wrapper;
    return wrapper;
}

QChar const ELLIPSIS(0x2026);

// The rich text as a document laid out on one line in the field's font.
void set_line(QTextDocument& doc, QLabel const& field)
{
    doc.setDefaultFont(field.font());
    doc.setDocumentMargin(0);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    doc.setHtml(field.text());
}

} // namespace

status_field::status_field() = default;

QSize status_field::minimumSizeHint() const
{
    // A few letters and the ellipsis: the status bar may squeeze the field that far.
    QSize size = QLabel::minimumSizeHint();
    // Measured once per font: the status bar asks again while it is taken apart, also at the very end
    // of the program, when the font machinery may be gone already.
    if (least_width_ < 0) {
        QMargins const m = contentsMargins();
        least_width_ = fontMetrics().horizontalAdvance(QStringLiteral("Ww")) + fontMetrics().horizontalAdvance(ELLIPSIS)
                       + m.left() + m.right() + 2 * margin();
    }
    size.setWidth(std::min(size.width(), least_width_));
    return size;
}

void status_field::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        least_width_ = -1;
    QLabel::changeEvent(event);
}

void status_field::paintEvent(QPaintEvent* event)
{
    QRect const area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    bool const rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    QTextDocument doc;
    int needed;
    if (rich) {
        set_line(doc, *this);
        needed = static_cast<int>(std::ceil(doc.idealWidth()));
    } else {
        needed = fontMetrics().horizontalAdvance(text());
    }
    bool const elided = needed > area.width();
    // The tool tip shows the text as the field does: a plain field's text stays plain there too.
    QString const whole = rich ? text() : plain_tooltip(text());
    if (elided != elided_ || (elided && toolTip() != whole))
        setToolTip(elided ? whole : QString());
    elided_ = elided;
    if (!elided) {
        QLabel::paintEvent(event);
        return;
    }

    QPainter painter(this);
    drawFrame(&painter);
    if (!rich) {
        QString const shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), shown, foregroundRole());
        return;
    }
    // Letters come off the end, before the ellipsis, until the rest fits: the formats stay with them.
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ELLIPSIS);
    cursor.movePosition(QTextCursor::Left);
    while (cursor.position() > 0 && doc.idealWidth() > area.width())
        cursor.deletePreviousChar();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    int const top = area.top() + (area.height() - static_cast<int>(doc.size().height())) / 2;
    painter.translate(area.left(), top);
    painter.setClipRect(QRect(0, 0, area.width(), area.height() - (top - area.top())));
    doc.documentLayout()->draw(&painter, context);
}

status_bar::status_bar(QPointer<QStatusBar> bar)
    : bar_(std::move(bar))
{
}

status_bar::~status_bar()
{
    clear();
    if (bar_) {
        for (QWidget* child : bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            bar_->removeWidget(child);
    }
}

void status_bar::add(std::string const& name)
{
    auto* label = new status_field();
    label->setObjectName(QString::fromStdString(name));
    label->setStyleSheet(QStringLiteral("border-left: 1px solid charcoal; padding-left: 1px;"));
    if (bar_)
        bar_->addPermanentWidget(label, 0);
    else // no bar to own it: the label lives as long as the wrapper
        connect(this, &QObject::destroyed, label, [label] { delete label; });
    fields_[name] = label;
}

QLabel* status_bar::get(std::string const& name) const
{
    auto const it = fields_.find(name);
    if (it == fields_.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return it->second.data();
}

QLabel* status_bar::find(std::string const& name) const
{
    auto const it = fields_.find(name);
    return it == fields_.end() ? nullptr : it->second.data();
}

void status_bar::clear()
{
    if (bar_)
        bar_->clearMessage();
    for (auto& field : fields_) {
        if (field.second)
            field.second->clear();
    }
}

void set_status_bar(QPointer<QStatusBar> bar)
{
    auto wrapper = std::make_unique<status_bar>(std::move(bar));
    current_wrapper().swap(wrapper);
}

status_bar& get_status_bar()
{
    if (!current_wrapper())
        throw std::logic_error("the status bar is not installed yet");
    return *current_wrapper();
}

status_bar* find_status_bar()
{
    return current_wrapper().get();
}
