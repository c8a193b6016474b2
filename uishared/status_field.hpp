#pragma once

#include "uishared/uishared_export.hpp"

#include <QLabel>
#include <QString>

// A field of the status bar. A field says briefly what it shows; its detail, when it has one, is its
// tool tip and says it in full. A window narrower than all the fields' texts squeezes the fields: a text
// that no longer fits is drawn shortened with an ellipsis at its end (rich text keeps its colours), and
// the field's tool tip then holds the whole text, or the detail where there is one.
class UISHARED_EXPORT status_field : public QLabel
{
public:
    status_field();

    QSize minimumSizeHint() const override;
    // True when the text is shown shortened (as of the last paint).
    bool is_elided() const { return elided_; }
    // The text, and what it says in full as the field's tool tip (empty: none).
    void set_text(QString const& text, QString const& detail);
    QString const& detail() const { return detail_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void show_tooltip(bool elided);

    bool elided_ = false;
    QString detail_;
    mutable int least_width_ = -1;
};
