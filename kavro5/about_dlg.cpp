/*
 * Builds a fixed-size modal dialog in code and fills in what is known only at run time. The
 * constructor first has build_form() create the child widgets and layouts, then puts the icon and
 * the version over their placeholder texts and connects the maker's link. A click on that link
 * goes through on_open_url() to the desktop's own browser, while the button box closes the dialog
 * through accept() or reject().
 */
#include "kavro5/about_dlg.hpp"

#include "uishared/filters.hpp"

#include "common/file_version.hpp"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

QString const about_dlg::SITE_URL = QStringLiteral("https://lumetra.example.org/");

about_dlg::about_dlg(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    // Must come first: until it has run, the widget pointers used below are null.
    build_form();
    icon_->setPixmap(QPixmap(QStringLiteral(":/about_icon")));
    version_->setText(tr("Version %1").arg(QString::fromStdWString(file::version().file_version())));
    // QLabel does not open external links by default but emits this signal, so without the
    // connection a click would do nothing.
    connect(maker_, &QLabel::linkActivated, this, &about_dlg::on_open_url);
    install_filter(this);
}

about_dlg::~about_dlg() = default;

void about_dlg::build_form()
{
    setObjectName(QStringLiteral("about_dlg"));
    resize(411, 122);
    setSizeGripEnabled(false);
    setModal(true);
    setWindowTitle(tr("About"));

    icon_ = new QLabel(tr("Icon"), this);
    icon_->setObjectName(QStringLiteral("icon"));

    head_ = new QLabel(this);
    head_->setObjectName(QStringLiteral("head"));
    head_->setTextFormat(Qt::RichText);
    head_->setScaledContents(false);
    head_->setAlignment(Qt::AlignCenter);
    head_->setWordWrap(true);
    // The misspelling is the program's own text, kept as the translations know it.
    head_->setText(tr("Programm for ORVEN-5 configuration"));

    version_ = new QLabel(tr("Version"), this);
    version_->setObjectName(QStringLiteral("version"));
    version_->setAlignment(Qt::AlignCenter);

    maker_ = new QLabel(this);
    maker_->setObjectName(QStringLiteral("maker"));
    maker_->setTextFormat(Qt::AutoText);
    maker_->setScaledContents(false);
    maker_->setAlignment(Qt::AlignCenter);
    // AutoText recognises the tags and shows this as rich text. The single arg() call replaces
    // both %1 marks, so the link's target and its visible text stay the same.
    maker_->setText(
        tr("<html><head/><body style=\"font-family:'MS Shell Dlg 2'; font-size:8pt;\">"
           "<p>© 2024-2026 IC Lumetra</p>"
           "<p><a href=\"%1\">%1</a></p></body></html>")
            .arg(SITE_URL));

    button_box_ = new QDialogButtonBox(Qt::Horizontal, this);
    button_box_->setObjectName(QStringLiteral("buttonBox"));
    button_box_->setStandardButtons(QDialogButtonBox::Ok);
    button_box_->setCenterButtons(true);
    connect(button_box_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(button_box_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The rows are made without a parent; addLayout() below hands them to the dialog's layout,
    // which then owns them.
    auto* first_row = new QHBoxLayout();
    first_row->setObjectName(QStringLiteral("horizontalLayout"));
    first_row->setSpacing(7);
    first_row->addWidget(icon_, 1);
    first_row->addWidget(head_, 9);

    auto* last_row = new QHBoxLayout();
    last_row->setObjectName(QStringLiteral("horizontalLayout_2"));
    last_row->setSpacing(7);
    last_row->setSizeConstraint(QLayout::SetMaximumSize);
    last_row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    last_row->addWidget(button_box_);
    // The spacer's stretch of 20 against 1 pushes the button to the right edge.
    last_row->setStretch(0, 20);
    last_row->setStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(7);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->addLayout(first_row);
    layout->addWidget(version_);
    layout->addWidget(maker_);
    layout->addLayout(last_row);
}

void about_dlg::on_open_url(QString const& url)
{
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}
