#include "orven47/editors/schemes/library_dlg.hpp"

#include "ui_library_dlg.h"

#include "orven47/editors/module_resources.hpp"
#include "orven47/editors/schemes/mouse_flt.hpp"
#include "orven47/model/schemes/msch_library.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/orven47.hpp"

#include "common/converter.hpp"
#include "common/picture_reader.hpp"
#include "uishared/dialog_hook.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/translate.hpp"

#include <boost/format.hpp>

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

// The side of a tile's picture.
constexpr int TILE = 132;
constexpr int TILES_PER_ROW = 4;
constexpr std::uint32_t WHITE = 0x00FFFFFF;

// The longer side brought down to MAX_SIDE, the other in proportion (cut to whole pixels).
std::pair<int, int> added_size(int w, int h)
{
    int const most = int(library_dlg::MAX_SIDE);
    float const r = float(w) / float(h);
    // Seven places, so that a square's ratio computed as 0.99999994 still counts as 1.
    double const r7 = std::round(double(r) * 1e7) / 1e7;
    if (r7 > 1) {
        int const w2 = std::min(w, most);
        return {w2, w2 == w ? h : int(w2 / r7)};
    }
    int const h2 = std::min(h, most);
    return {h2 == h ? w : int(float(h2) * r), h2};
}

// The library's texts with printf-style arguments.
std::wstring text_of(char const* source)
{
    return unit_translate("library_dlg", source);
}

} // namespace

library_dlg::library_dlg(QWidget* parent, QString const& current, orven47& device)
    : QDialog(parent)
    , ui(new Ui::library_dlg)
    , device(device)
    , schemes(device.mschs())
{
    ui->setupUi(this);
    init_module_resources();
    setWindowIcon(QIcon(QStringLiteral(":/images/image_library.png")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    grid = new QGridLayout(ui->icons);
    filter = new mouse_flt(this, [this](QPoint p) { return check_at(p); });
    ui->icons->installEventFilter(filter);

    connect(ui->add, &QPushButton::clicked, this, &library_dlg::on_add);
    connect(ui->box, &QDialogButtonBox::accepted, this, &library_dlg::on_ok);
    connect(ui->rem_all, &QPushButton::clicked, this, &library_dlg::on_rem_all);
    connect(ui->rem, &QPushButton::clicked, this, &library_dlg::on_rem);
    connect(ui->save, &QPushButton::clicked, this, &library_dlg::on_save_all);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &library_dlg::on_help);
    connect(filter, &mouse_flt::updated, this, &library_dlg::update_ctrls);
    install_filter(this);

    build_tiles();
    for (int k = 0; k < radios.size(); ++k)
        if (QString::fromStdWString(schemes.images()[indices[std::size_t(k)]].name) == current)
            radios[k]->setChecked(true);
    update_ctrls();
}

library_dlg::~library_dlg() = default;

void library_dlg::tell(QString const& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdWString(program_box_title()), text, QMessageBox::Ok);
    exec_message_box(box);
}

void library_dlg::clear_tiles()
{
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    pictures.clear();
    names.clear();
    radios.clear();
    indices.clear();
}

void library_dlg::build_tiles()
{
    clear_tiles();
    auto const& images = schemes.images();
    for (std::size_t i = 0; i < images.size(); ++i) {
        msch_image_data const& data = images[i].picture;
        if (data.buf.empty())
            continue;
        auto* picture = new QLabel(ui->icons);
        picture->setAlignment(Qt::AlignCenter);
        picture->setFrameShape(QFrame::Box);
        picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        picture->setBackgroundRole(QPalette::Base);
        picture->setAutoFillBackground(true);
        picture->setMinimumSize(TILE, TILE);
        // A picture that does not decode, or states a size beyond a library picture's, gets an empty
        // tile, still named and removable.
        QImage const decoded = msch_picture::library(data.buf);
        if (!decoded.isNull() && decoded.width() > 0 && decoded.height() > 0) {
            int const c = std::min(decoded.width(), TILE);
            int const h = int(c / (double(decoded.width()) / double(decoded.height())));
            picture->setPixmap(QPixmap::fromImage(decoded.scaled(c, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        }
        auto* name = new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromStdWString(images[i].name).toHtmlEscaped()),
                                ui->icons);
        name->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        auto* radio = new QRadioButton(ui->icons);
        connect(radio, &QRadioButton::clicked, this, &library_dlg::update_ctrls);
        int const row = int(i) / TILES_PER_ROW + 1;
        int const column = int(i) % TILES_PER_ROW + 1;
        grid->addWidget(picture, row, column);
        grid->addWidget(name, row, column);
        grid->addWidget(radio, row, column);
        pictures.append(picture);
        names.append(name);
        radios.append(radio);
        indices.push_back(i);
    }
    update_ctrls();
}

bool library_dlg::check_at(QPoint p)
{
    for (int k = 0; k < pictures.size(); ++k)
        if (pictures[k]->geometry().contains(p)) {
            radios[k]->setChecked(true);
            return true;
        }
    return false;
}

int library_dlg::checked_index() const
{
    for (int k = 0; k < radios.size(); ++k)
        if (radios[k]->isChecked())
            return int(indices[std::size_t(k)]);
    return -1;
}

void library_dlg::update_ctrls()
{
    bool const any_checked = checked_index() >= 0;
    bool const any = !schemes.images().empty();
    ui->rem->setEnabled(any_checked);
    ui->rem_all->setEnabled(any);
    ui->save->setEnabled(any);
}

void library_dlg::on_add()
{
    QString const filter = QString::fromStdWString(
        (boost::wformat(text_of("Image Files (%1%)")) % converter::supported_formats()).str());
    QStringList const files = pick_open_files(this, tr("Open Images"), QString(), filter);
    auto& images = schemes.images();
    for (QString const& path : files) {
        if (images.size() >= MAX_IMAGES) {
            tell(tr("Images max elements count exceeded."));
            break;
        }
        QString const file_name = QFileInfo(path).fileName();
        std::wstring const file = path.toStdWString();
        msch_image_data picture;
        // A file the converter cannot read (or reads as 0 pixels wide or high) has nothing to add.
        try {
            auto const [w, h] = converter::sizes(file);
            if (w <= 0 || h <= 0)
                throw std::range_error("no picture");
            auto const [w2, h2] = added_size(w, h);
            converter::to_scaled_png(file, w2, h2, picture.buf, true, WHITE);
            picture.x = unsigned(w2);
            picture.y = unsigned(h2);
        } catch (exception const& e) {
            // Refused from its header before it is decoded, or not read: the reason says more.
            tell(tr("Can't read image %1.").arg(file_name) + QLatin1Char('\n') + QString::fromStdWString(e.wide_what()));
            continue;
        } catch (std::exception const&) {
            tell(tr("Can't read image %1.").arg(file_name));
            continue;
        }
        std::wstring const name = file_name.toStdWString();
        if (picture.buf.size() >= MAX_BYTES) {
            tell(QString::fromStdWString(
                (boost::wformat(text_of("Image %s size exceed %d.")) % name % MAX_BYTES).str()));
        } else if (std::any_of(images.begin(), images.end(), [&](msch_list::img_type const& i) { return i.name == name; })) {
            tell(tr("File %1 already in list.").arg(file_name));
        } else {
            msch_list::img_type added;
            added.name = name;
            added.picture = std::move(picture);
            images.push_back(std::move(added));
        }
    }
    build_tiles();
}

bool library_dlg::remove(std::vector<std::size_t> const& indices, QString const& title, bool ask_always)
{
    std::vector<msch_picture_user> const users = library_removal_users(device, indices);
    if (users.empty() && ask_always) {
        if (confirm(this, tr("Remove all images from the library?").toStdWString(), title.toStdWString(), false,
                    on_yes::discards)
            != confirm_yes)
            return false;
    } else if (!users.empty()) {
        // A line per scheme or window: the box stays within the screen.
        QStringList named;
        msch const* scheme = nullptr;
        for (std::size_t i = 0; i < users.size() && i < MAX_NAMED; ++i) {
            QString const element = QString::fromStdWString(users[i].element->caption());
            if (users[i].scheme == scheme) {
                named.last() += QStringLiteral(", ") + element;
            } else {
                scheme = users[i].scheme;
                named << QString::fromStdWString(scheme->full_name()) + QStringLiteral(": ") + element;
            }
        }
        if (users.size() > MAX_NAMED)
            named << tr("and %1 more").arg(users.size() - MAX_NAMED);
        QString const list = named.join(QLatin1Char('\n'));
        QString const question
            = indices.size() == 1
                  ? tr("Image %1 is used by:\n%2\n\nRemove it? These elements will show no image.")
                        .arg(QString::fromStdWString(schemes.images()[indices.front()].name), list)
                  : tr("Images are used by:\n%1\n\nRemove them all? These elements will show no image.").arg(list);
        if (confirm(this, question.toStdWString(), title.toStdWString(), false, on_yes::discards) != confirm_yes)
            return false;
    }
    changed_elements = remove_library_pictures(device, indices) || changed_elements;
    return true;
}

void library_dlg::on_rem()
{
    int const index = checked_index();
    if (index >= 0 && remove({std::size_t(index)}, ui->rem->text()))
        build_tiles();
}

void library_dlg::on_rem_all()
{
    std::vector<std::size_t> all(schemes.images().size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    // The whole library at once: asked first, whether elements show its pictures or not.
    if (!all.empty() && remove(all, ui->rem_all->text(), true))
        build_tiles();
}

void library_dlg::on_save_all()
{
    auto const& images = schemes.images();
    if (images.empty())
        return;
    QString const folder = pick_folder(this, tr("Open Directory"), QStringLiteral("/home"));
    if (folder.isEmpty())
        return;
    QDir const dir(folder);
    QStringList written;
    QStringList failed;
    for (std::size_t i = 0; i < images.size(); ++i) {
        msch_image_data const& data = images[i].picture;
        if (data.buf.empty())
            continue;
        QImage const picture = msch_picture::library(data.buf);
        bool const decoded = !picture.isNull();
        // Only the name's last part counts: a name never leads out of the folder.
        QString const base = QFileInfo(QString::fromStdWString(images[i].name)).baseName();
        QString path = QDir::toNativeSeparators(dir.filePath(base + QStringLiteral(".png")));
        if (written.contains(path))
            path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("%1_dubl_%2.png").arg(base).arg(i)));
        if (!decoded || !picture.save(path))
            failed << QFileInfo(path).fileName();
        written << path;
    }
    if (!failed.isEmpty())
        tell(tr("Images not saved: %1.").arg(failed.join(QStringLiteral(", "))));
}

void library_dlg::on_ok()
{
    int const index = checked_index();
    if (index >= 0)
        chosen = QString::fromStdWString(schemes.images()[std::size_t(index)].name);
    accept();
}

void library_dlg::on_help()
{
}
