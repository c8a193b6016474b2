#include "uishared/status_bar.hpp"

#include "uishared/widget_values.hpp"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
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

void status_field::set_text(QString const& text, QString const& detail)
{
    detail_ = detail;
    setText(text);
    show_tooltip(elided_);
}

void status_field::show_tooltip(bool elided)
{
    bool const rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    // The tool tip shows the text as the field does: a plain field's text stays plain there too.
    QString const whole = rich ? text() : plain_tooltip(text());
    QString const tip = !detail_.isEmpty() ? plain_tooltip(detail_) : elided ? whole : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

void set_status_text(QLabel* field, QString const& text, QString const& detail)
{
    if (auto* f = dynamic_cast<status_field*>(field)) {
        f->set_text(text, detail);
    } else if (field) {
        field->setText(text);
        field->setToolTip(plain_tooltip(detail));
    }
}

void status_field::paintEvent(QPaintEvent* event)
{
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    bool const rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    QTextDocument doc;
    int needed;
    if (rich) {
        // Where the label would put the text: a framed label without an indent of its own indents it by
        // half an "x".
        int const indent = this->indent() < 0 && frameWidth() > 0
                               ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin()
                               : this->indent();
        if (indent > 0)
            area.setLeft(area.left() + indent);
        set_line(doc, *this);
        needed = static_cast<int>(std::ceil(doc.idealWidth()));
    } else {
        needed = fontMetrics().horizontalAdvance(text());
    }
    bool const elided = needed > area.width();
    show_tooltip(elided);
    elided_ = elided;
    // A rich text is drawn from the document measured here, elided or not: the label would lay out a
    // document of its own in its first paint after a change, which has it painted again at once.
    if (!elided && !rich) {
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
    if (elided) {
        // Letters come off the end, before the ellipsis, until the rest fits: the formats stay with them.
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(ELLIPSIS);
        cursor.movePosition(QTextCursor::Left);
        while (cursor.position() > 0 && doc.idealWidth() > area.width())
            cursor.deletePreviousChar();
    }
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
    if (!bar_)
        return;
    // The bar sets its height by its font as a widget is put into it, and keeps it until it is laid out
    // again: before its style it would take the application's larger font, and the window would show
    // its first frame with the bar four pixels too high and lay itself out again once shown.
    bar_->ensurePolished();
    // One widget in the bar for all the fields: the bar gives a message the room left of its first
    // shown permanent widget, and hiding this one leaves a status tip the whole bar while the fields
    // keep whether each is shown.
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("status_fields"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    bar_->addPermanentWidget(box, 0);
    fields_box_ = box;
    connect(bar_.data(), &QStatusBar::messageChanged, box, [box](QString const& message) {
        box->setVisible(message.isEmpty());
    });
}

status_bar::~status_bar()
{
    clear();
    // The box stays in the bar, hidden, and a later message must not bring it back; a wrapper made for
    // the same bar since then keeps its own.
    if (bar_ && fields_box_) {
        disconnect(bar_.data(), nullptr, fields_box_.data(), nullptr);
        bar_->removeWidget(fields_box_.data());
    }
}

void status_bar::add(std::string const& name)
{
    auto* label = new status_field();
    label->setObjectName(QString::fromStdString(name));
    label->setStyleSheet(QStringLiteral("border-left: 1px solid charcoal; padding-left: 1px;"));
    if (fields_box_) {
        fields_box_->layout()->addWidget(label);
        // Shown with the bar at once, not only once the layout's queued show comes round.
        label->show();
    } else {
        // No bar to own it: the label lives as long as the wrapper.
        connect(this, &QObject::destroyed, label, [label] { delete label; });
    }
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
            set_status_text(field.second.data(), QString());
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
