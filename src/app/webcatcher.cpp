#include "app/webcatcher.h"

#include <QPushButton>
#include <algorithm>

#include "platform/fonts.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "widgets/controls.h"
#include "widgets/layoutrule.h"

namespace kyv {

namespace {
constexpr int kCatcherWidthTwips = 1995;
constexpr int kCatcherHeightTwips = 4560;
}  // namespace

Info2::Info2(QWidget* parent, std::function<void(QWidget*)> import_clipboard)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      import_clipboard_(std::move(import_clipboard)) {
    setObjectName(QStringLiteral("info2"));
    set_window_keys(this);
    setWindowTitle(QString());
    // Without a title the panel is named after the menu item that opens it.
    setAccessibleName(QStringLiteral("Web Frequency Catcher"));
    setModal(false);
    // Whatever asks it to change size, the panel keeps its own.
    fit_designed_size(*this, kCatcherWidthTwips, kCatcherHeightTwips);

    const int left = twips_to_px(120);
    const int width = twips_to_px(kCatcherWidthTwips - 240);
    int top = twips_to_px(120);
    auto label = [&](const char* name, const QString& text, const QFont& font, int height_twips) {
        auto* l = new Label(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(font);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(left, top, width, twips_to_px(height_twips));
        top += twips_to_px(height_twips + 60);
        return l;
    };
    const QFont arial = design_font(QStringLiteral("Arial"), 8.25);
    Label* title = label("Label2", QStringLiteral("Webcatcher Info:"),
                         design_font(QStringLiteral("MS Sans Serif"), 9.75), 300);
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    title->setPalette(pal);
    label("Label1(5)", QStringLiteral("Read frequency data directly from any website."), arial,
          660);
    label("Label1(0)",
          QStringLiteral("1: Use your browser to locate a website that shows frequencies."), arial,
          900);
    label("Label1(1)", QStringLiteral("2: In your browser type CTRL A."), arial, 450);
    label("Label1(2)", QStringLiteral("3: In your browser type CTRL C."), arial, 450);

    command1_ = new QPushButton(QStringLiteral("Press To Import"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(left, twips_to_px(3240), width, twips_to_px(420));
    command1_->setEnabled(static_cast<bool>(import_clipboard_));
    connect(command1_, &QPushButton::clicked, this, [this] { command1_click(); });

    command2_ = new QPushButton(QStringLiteral("Close"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setGeometry(left, twips_to_px(3780), width, twips_to_px(375));
    connect(command2_, &QPushButton::clicked, this, [this] { close(); });

    // A desktop font larger than the design's needs more room for the
    // buttons' captions: the panel and the controls across it grow by as
    // much as the wider caption lacks.
    const int extra = std::max(text_width(*command1_), text_width(*command2_)) - width;
    if (extra > 0) {
        for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            c->resize(c->width() + extra, c->height());
        setFixedWidth(this->width() + extra);
    }
}

Info2::~Info2() = default;

void Info2::show_panel() {
    if (!isVisible()) {
        move_to_screen_centre(*this);
        show();
    }
    raise();
    activateWindow();
}

void Info2::command1_click() {
    // The import window opens (or comes forward) and takes the copied text.
    if (import_clipboard_) import_clipboard_(parentWidget());
}

}  // namespace kyv
