#include "uishared/status_field.hpp"

#include "uishared/widget_values.hpp"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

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
