#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;
class QTimer;
class QVBoxLayout;

// One fixed-width text that the controller keeps as a block of equal lines (a channel name of two
// lines of 10 characters): one frameless line editor per line, stacked without gaps. The text goes in
// and out as one string in which every line takes exactly line_size characters.
//
// The enabled lines read as one text: a letter typed or a text pasted where its line has no more room
// goes on at the start of the next line (the letters after the cursor move on with it), and a letter for
// which no line is left is refused, with a beep and a note under the lines saying how much they hold.
// Backspace at the start of a line takes the last letter of the line above; Left at the start of a line
// and Right at its end cross to the line above or below.
//
// Keys in the lines: Up and Down move to the line above or below at the same cursor position; Ctrl+A
// selects the whole text, every enabled line, with the cursor in the first line, and Delete, Backspace
// or typing then replace all of it; Ctrl+C also keeps the selections of the first two lines, and Ctrl+D
// in any widget of the module writes them into its first two lines, so a two-line name moves in one go.
class MultiLineEdit : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int lines READ lines WRITE set_lines DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(int enabled_lines READ enabled_lines WRITE set_enabled_lines DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(int line_size READ line_size WRITE set_line_size DESIGNABLE true SCRIPTABLE true STORED true)

public:
    explicit MultiLineEdit(QWidget* parent = nullptr);
    ~MultiLineEdit() override;

    // At least one line; lines added or removed at the end. All lines are enabled afterwards.
    void set_lines(int n);
    int lines() const;
    // Lines from n on are disabled and take no part in the text.
    void set_enabled_lines(int n);
    int enabled_lines() const { return enabled_lines_; }
    // Characters a line holds; until set, a line editor's default maximum.
    void set_line_size(int n);
    int line_size() const;

    // Each enabled line takes its slice of line_size characters, trailing blanks dropped; the other
    // lines keep their text. The last enabled line takes the rest of a longer text (a file may hold
    // one): the text shows whole until the user edits it, as a text field wider than its width does
    // (text_width.hpp). That line then takes no letter more, only fewer, and once it fits line_size
    // again line_size holds as before.
    void set_text(QString const& text);
    // The enabled lines, each filled with blanks to line_size; a longer last line whole.
    QString text() const;
    // set_text with a stored text, which may hold more than the lines do (a name read from a file).
    void show_stored(QString const& text);
    // Whether the lines still show what show_stored gave them: the stored text then stands, whole,
    // for the user has changed nothing of it.
    bool shows_stored() const;

    // The text up to its last character that is not white space.
    static QString trim_right(QString const& text);

    // The editor of line i (from 0), for the forms that label or watch a line.
    QLineEdit* line(int i) const;

    // The note that tells of a refused letter; shown until the next edit that fits, the focus leaving
    // the lines, or a few seconds.
    QLabel* refusal_note() const { return note_; }

signals:
    // The user edited a line; its text.
    void textEdited(QString const& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int index_of(QObject const* watched) const;
    // The letters line i takes: line_size, or the length of a longer text it still shows.
    int room_of(int i) const;
    void select_all();
    void move_to(int from, int to);
    // The enabled lines: those that take part in the text.
    int used_lines() const;
    // Puts text in at the cursor of line k, over its selection, carrying what passes the line's end on
    // to the lines below; what finds no room there is refused. False, with nothing done, when line k
    // holds the result by itself: the line editor's own handling then does it.
    bool insert_flowing(int k, QString text);
    // The clipboard's text (mode: QClipboard::Mode) put in at the cursor of line k, its line breaks and
    // tabs as blanks.
    void paste_into(int k, int mode);
    void show_refusal(int k);
    void hide_refusal();
    bool handle_key(int k, QKeyEvent const* key);

    QVBoxLayout* layout_;
    QLabel* note_ = nullptr;
    QTimer* note_timer_ = nullptr;
    int enabled_lines_ = 0;
    // text() right after show_stored.
    QString shown_;
};
