#include "kavro5/crashrpt/report_details_dlg.hpp"

#include "ui_report_details_dlg.h"

#include <boost/iostreams/device/mapped_file.hpp>

#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>
#include <iterator>
#include <string>

namespace crashrpt {

namespace {

// Text while it holds at most five control characters other than tab, line feed, vertical tab,
// form feed and carriage return.
bool looks_like_text(unsigned char const* bytes, std::size_t size)
{
    int control = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char const c = bytes[i];
        if ((c <= 0x08 || (c >= 0x0E && c <= 0x1F)) && ++control >= 6)
            return false;
    }
    return true;
}

// One 66-character line per 16 bytes: offset, four little-endian 32-bit words, the bytes as
// characters. Only printable ASCII is shown as itself: anything else would break the UTF-8 the
// text is read as and shift the columns.
std::string hex_view(unsigned char const* bytes, std::size_t size)
{
    static char const digits[] = "0123456789abcdef";
    auto const put_hex = [](std::string& out, std::uint32_t value) {
        for (int shift = 28; shift >= 0; shift -= 4)
            out += digits[(value >> shift) & 0xF];
    };
    std::string out;
    std::size_t const lines = (size + 15) / 16;
    out.reserve(lines * 66);
    for (std::size_t line = 0; line < lines; ++line) {
        std::size_t const offset = line * 16;
        unsigned char row[16] = {};
        for (std::size_t i = 0; i < 16 && offset + i < size; ++i)
            row[i] = bytes[offset + i];
        out += "0x";
        put_hex(out, std::uint32_t(offset));
        out += ": ";
        for (int word = 0; word < 4; ++word) {
            unsigned char const* w = row + 4 * word;
            put_hex(out, std::uint32_t(w[0]) | std::uint32_t(w[1]) << 8 | std::uint32_t(w[2]) << 16
                             | std::uint32_t(w[3]) << 24);
            out += ' ';
        }
        for (unsigned char const c : row)
            out += c >= 0x20 && c < 0x7F ? char(c) : '.';
        out += "\r\n";
    }
    return out;
}

} // namespace

report_details_dlg::report_details_dlg(report_data const& data, QWidget* parent)
    : QDialog(parent)
    , data_(data)
    , ui_(std::make_unique<Ui::report_details_dlg>())
    , model_(new QStandardItemModel(0, 3, this))
{
    ui_->setupUi(this);
    model_->setHorizontalHeaderLabels({tr("Filename"), tr("Description"), tr("Size, bytes")});
    for (auto const& [path, description] : data_.files) {
        std::error_code ec;
        std::uintmax_t const size = std::filesystem::file_size(path, ec);
        QList<QStandardItem*> const row{new QStandardItem(QFile::decodeName(path.c_str())),
                                        new QStandardItem(tr(description.c_str())),
                                        new QStandardItem(QString::number(ec ? 0 : size))};
        for (QStandardItem* item : row)
            item->setEditable(false);
        row[0]->setToolTip(row[0]->text());
        model_->appendRow(row);
    }
    ui_->dump_view->setModel(model_);

    // The descriptions and sizes read whole; the paths take the rest of the width, and a path longer
    // than that keeps its start and its file name around "…" and shows whole in its tool tip. The
    // dialog is as wide as the whole paths need, as far as the screen allows.
    QHeaderView* header = ui_->dump_view->header();
    header->setStretchLastSection(false);
    header->resizeSections(QHeaderView::ResizeToContents);
    int columns = 0;
    for (int c = 0; c < header->count(); ++c)
        columns += header->sectionSize(c);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    ui_->dump_view->setTextElideMode(Qt::ElideMiddle);
    int const frame = 2 * ui_->dump_view->frameWidth() + ui_->dump_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int const margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    int const want = columns + frame + margins;
    QScreen const* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    int const room = screen ? screen->availableGeometry().width() : want;
    if (want > width())
        resize(std::max(width(), std::min(want, room)), height());
}

report_details_dlg::~report_details_dlg() = default;

void report_details_dlg::on_clicked(QModelIndex const& index)
{
    ui_->dump_edit->clear();
    if (!index.isValid() || index.row() >= int(data_.files.size()))
        return;
    auto const file = std::next(data_.files.begin(), index.row());
    try {
        boost::iostreams::mapped_file_source mapped(file->first);
        if (!mapped.is_open())
            return;
        auto const* bytes = reinterpret_cast<unsigned char const*>(mapped.data());
        std::size_t const size = mapped.size();
        if (looks_like_text(bytes, size))
            ui_->dump_edit->insertPlainText(QString::fromLatin1(mapped.data(), int(size)));
        else
            ui_->dump_edit->insertPlainText(QString::fromUtf8(hex_view(bytes, size).c_str()));
    } catch (...) {
        // A file that cannot be mapped (an empty one, for one) shows nothing.
    }
}

} // namespace crashrpt
