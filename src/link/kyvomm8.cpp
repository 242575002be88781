#include "link/kyvomm8.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "platform/twips.h"
#include "widgets/controls.h"
#include "widgets/layoutrule.h"
#include "widgets/windowkeys.h"

namespace kyv {

Kyvomm8::Kyvomm8(TransferEngine::Mode mode, QWidget* parent)
    : FormDialog(parent), engine_(std::make_unique<TransferEngine>(mode)) {
    setObjectName(QStringLiteral("kyvomm8"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    build();
    connect(engine_.get(), &TransferEngine::controls_changed, this, [this] { sync(); });
    engine_->on_unload = [this] { unload(QDialog::Accepted); };
    on_activate = [this] { engine_->activate(); };
    on_query_unload = [this] {
        if (!engine_->unloaded()) engine_->query_unload();
        return true;
    };
    on_unload = [this] { engine_->unload(); };
    engine_->load();
    fit_designed_size(*this, 7230, 5115, {}, false);
    sync();
}

Kyvomm8::~Kyvomm8() {
    // The engine goes after this window's own parts: it reaches them no more.
    disconnect(engine_.get(), nullptr, this, nullptr);
    engine_->on_unload = nullptr;
}

void Kyvomm8::build() {
    auto* main = new QVBoxLayout(this);

    frame3d6_ = named(new QGroupBox(QStringLiteral("Options:"), this), QStringLiteral("Frame3D6"));
    auto* options = new QGridLayout(frame3d6_);
    const char* const range_captions[] = {"All Banks", "Single Bank:", "Channel Range:"};
    for (int i = 0; i < 3; ++i) {
        option3d2_[i] = named(new OptionButton(QString::fromLatin1(range_captions[i]), frame3d6_),
                              indexed("Option3D2", i));
        option3d2_[i]->on_click = [this, i] { engine_->choose_range(i); };
        options->addWidget(option3d2_[i], i, 0);
    }
    combo1_ = named(new ListCombo(frame3d6_), QStringLiteral("Combo1"));
    combo1_->setMinimumContentsLength(22);
    combo1_->on_click = [this] {
        if (!syncing_) engine_->choose_bank(combo1_->list_index());
    };
    options->addWidget(combo1_, 1, 1, 1, 3);
    const char* const box_captions[] = {"Start:", "End:"};
    auto* boxes = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        boxes->addWidget(new QLabel(QString::fromLatin1(box_captions[i]), frame3d6_));
        text10_[i] = named(new TextBox(frame3d6_), indexed("Text10", i));
        text10_[i]->setMaxLength(4);
        text10_[i]->setFixedWidth(60);
        text10_[i]->char_filter = &TransferEngine::range_key_allowed;
        connect(text10_[i], &QLineEdit::textEdited, this,
                [this, i](const QString& t) { engine_->set_range_text(i, t); });
        boxes->addWidget(text10_[i]);
    }
    options->addLayout(boxes, 2, 1, 1, 3);

    auto* data =
        named(new QGroupBox(QStringLiteral("Data:"), frame3d6_), QStringLiteral("Frame3D4"));
    auto* data_layout = new QGridLayout(data);
    // A box per kind of the kinds table, by its box number.
    check3d3_.assign(engine_->controls().kinds.size(), nullptr);
    for (const DataKindRow& row : engine_->kinds()) {
        const int k = row.kind.box;
        auto* box = named(new QCheckBox(QString::fromLatin1(row.caption), data),
                          indexed("Check3D3", k));
        check3d3_[static_cast<std::size_t>(k)] = box;
        // The engine follows the box, whatever ticked it: a click, Space or
        // assistive technology's Toggle.
        connect(box, &QCheckBox::toggled, this, [this, kind = row.kind](bool on) {
            if (!syncing_) engine_->set_kind(kind, on);
        });
        data_layout->addWidget(box, k / 2, k % 2);
    }
    command22_ = named(new QPushButton(QStringLiteral("All"), data), QStringLiteral("Command22"));
    connect(command22_, &QPushButton::clicked, this, [this] { engine_->all_clicked(); });
    data_layout->addWidget(command22_, 0, 2);
    options->addWidget(data, 3, 0, 1, 4);

    check3d5_ =
        named(new QCheckBox(QStringLiteral("Merge Data"), frame3d6_), QStringLiteral("Check3D5"));
    connect(check3d5_, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_) engine_->set_merge(on);
    });
    options->addWidget(check3d5_, 4, 0);

    command1_ = command_button(frame3d6_, QStringLiteral("Read Data"), QStringLiteral("command1"));
    command20_ =
        command_button(frame3d6_, QStringLiteral("&Send Data"), QStringLiteral("Command20"));
    command3_ =
        command_button(frame3d6_, QStringLiteral("&Delete Bank"), QStringLiteral("Command3"));
    connect(command1_, &QPushButton::clicked, this, [this] {
        started_by_ = command1_;
        engine_->read_data();
    });
    connect(command20_, &QPushButton::clicked, this, [this] {
        started_by_ = command20_;
        engine_->send_data();
    });
    connect(command3_, &QPushButton::clicked, this, [this] {
        started_by_ = command3_;
        engine_->delete_bank();
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {command1_, command20_, command3_}) buttons->addWidget(b);
    options->addLayout(buttons, 5, 0, 1, 4);
    main->addWidget(frame3d6_);

    frame3d2_ =
        named(new QGroupBox(QStringLiteral("Communication:"), this), QStringLiteral("Frame3D2"));
    auto* comm = new QGridLayout(frame3d2_);
    text3_ = named(new QLineEdit(frame3d2_), QStringLiteral("Text3"));
    text3_->setReadOnly(true);
    comm->addWidget(text3_, 0, 0, 1, 4);
    text4_ = named(new QLineEdit(frame3d2_), QStringLiteral("Text4"));
    text4_->setReadOnly(true);
    text4_->setFixedWidth(60);
    comm->addWidget(text4_, 1, 0);
    text5_ = named(new QLineEdit(frame3d2_), QStringLiteral("Text5"));
    text5_->setReadOnly(true);
    text5_->setFixedWidth(60);
    text5_->installEventFilter(this);
    comm->addWidget(text5_, 1, 1);
    // The boxes have no labels of their own: screen readers would call all
    // three by the frame's caption.
    text3_->setAccessibleName(QStringLiteral("Status"));
    text4_->setAccessibleName(QStringLiteral("Channel"));
    text5_->setAccessibleName(QStringLiteral("Communication state"));
    panel3d1_ = named(new ProgressBar(frame3d2_), QStringLiteral("panel3d1"));
    // The transfer pumps events in every pause: the bar is drawn there, never
    // in the step that sends the next command.
    panel3d1_->set_drawn_by_events(true);
    // Named after what it shows, not after the frame around it.
    panel3d1_->setAccessibleName(QStringLiteral("Transfer progress"));
    comm->addWidget(panel3d1_, 1, 2, 1, 2);
    label6_[0] = named(new QLabel(QStringLiteral("Delay:"), frame3d2_), QStringLiteral("Label6_0"));
    label6_[1] = named(new QLabel(QStringLiteral("mS."), frame3d2_), QStringLiteral("Label6_1"));
    text6_ = named(new QLineEdit(frame3d2_), QStringLiteral("Text6"));
    text6_->setReadOnly(true);
    text6_->setFixedWidth(50);
    text6_->setToolTip(QStringLiteral("Rs232 communication delay, default = 100. "));
    text6_->setAccessibleName(QStringLiteral("Delay in mS."));
    hscroll1_ = named(new QScrollBar(Qt::Horizontal, frame3d2_), QStringLiteral("HScroll1"));
    hscroll1_->setRange(25, 250);
    hscroll1_->setPageStep(5);
    hscroll1_->setValue(250);
    // Its label stands before the delay's box.
    hscroll1_->setAccessibleName(label6_[0]->text());
    hscroll1_->setFocusPolicy(Qt::StrongFocus);
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_) engine_->set_delay_bar(v);
    });
    command10_ = command_button(frame3d2_, QStringLiteral("Default"), QStringLiteral("Command10"));
    connect(command10_, &QPushButton::clicked, this, [this] { engine_->default_delay(); });
    text1_ = named(new QLineEdit(frame3d2_), QStringLiteral("Text1"));
    auto* delay = new QHBoxLayout;
    delay->addWidget(label6_[0]);
    delay->addWidget(text6_);
    delay->addWidget(label6_[1]);
    delay->addWidget(hscroll1_, 1);
    delay->addWidget(command10_);
    delay->addWidget(text1_);
    comm->addLayout(delay, 2, 0, 1, 4);
    for (QLabel* l : label6_) l->installEventFilter(this);
    main->addWidget(frame3d2_);

    // Alt+T: Alt+S is Send Data's.
    command3d1_ = command_button(this, QStringLiteral("S&TOP"), QStringLiteral("command3d1"));
    command3d1_->setStyleSheet(QStringLiteral("background: red; color: white; font-weight: bold;"));
    connect(command3d1_, &QPushButton::clicked, this, [this] { engine_->stop(); });
    main->addWidget(command3d1_);
    // While a transfer runs, the options (with the button that started it)
    // are locked: STOP is what the keyboard user wants next.
    set_focus_after_disable(this, command3d1_);
}

void Kyvomm8::sync() {
    if (syncing_) return;
    syncing_ = true;
    const TransferControls& c = engine_->controls();
    const TransferControls& was = shown_;
    // What only the engine changes is compared with what was shown last;
    // the controls the user works are compared with what they show now, so
    // that a click the engine refused is put back. Nothing that stayed the
    // same is set again (a style sheet or a caption costs a new layout).
    const bool all = !shown_once_;
    const auto changed = [all](const auto& now, const auto& before) {
        return all || now != before;
    };
    if (changed(c.caption, was.caption)) setWindowTitle(c.caption);
    // Escape presses STOP while a transfer runs, and closes the window
    // otherwise.
    if (changed(c.running, was.running)) set_cancel_button(this, c.running ? command3d1_ : nullptr);
    enable_options(c, all);
    for (int i = 0; i < 3; ++i)
        if (option3d2_[i]->isChecked() != (c.range_option == i))
            option3d2_[i]->setChecked(c.range_option == i);
    if (changed(c.combo_items, was.combo_items)) {
        combo1_->clear_list();
        combo1_->add_items(c.combo_items);
    }
    if (combo1_->currentIndex() != c.combo_index) combo1_->setCurrentIndex(c.combo_index);
    for (int i = 0; i < 2; ++i)
        if (text10_[i]->text() != c.range_text[i]) text10_[i]->setText(c.range_text[i]);
    for (std::size_t k = 0; k < check3d3_.size(); ++k)
        if (check3d3_[k] && check3d3_[k]->isChecked() != c.kinds[k])
            check3d3_[k]->setChecked(c.kinds[k]);
    if (check3d5_->isChecked() != c.merge) check3d5_->setChecked(c.merge);
    if (changed(c.merge_visible, was.merge_visible)) check3d5_->setVisible(c.merge_visible);
    if (changed(c.frame_caption, was.frame_caption)) frame3d2_->setTitle(c.frame_caption);
    if (changed(c.status, was.status)) text3_->setText(c.status);
    if (changed(c.status_visible, was.status_visible)) text3_->setVisible(c.status_visible);
    if (changed(c.channel, was.channel)) text4_->setText(c.channel);
    if (changed(c.state_text, was.state_text)) text5_->setText(c.state_text);
    panel3d1_->set_value(c.progress);
    if (changed(c.delay_visible, was.delay_visible)) {
        for (QLabel* l : label6_) l->setVisible(c.delay_visible);
        text6_->setVisible(c.delay_visible);
        hscroll1_->setVisible(c.delay_visible);
    }
    if (changed(c.default_visible, was.default_visible)) command10_->setVisible(c.default_visible);
    if (changed(c.spare_visible, was.spare_visible)) text1_->setVisible(c.spare_visible);
    if (hscroll1_->value() != c.delay_bar) hscroll1_->setValue(c.delay_bar);
    if (changed(c.delay_text, was.delay_text)) text6_->setText(c.delay_text);
    if (changed(c.delay_green, was.delay_green))
        text6_->setStyleSheet(c.delay_green ? QStringLiteral("color: rgb(0, 255, 0);")
                                            : QStringLiteral("color: red;"));
    // A transfer has ended with the window open: the focus that waited on
    // STOP goes on, in one move, to the button that started the transfer
    // (or the chosen range), where the user goes on. It moves once the
    // events run: a message about the end shown meanwhile has the focus
    // then, and gives it back to that button alone.
    if (!all && was.running && !c.running && focusWidget() == command3d1_)
        QMetaObject::invokeMethod(this, [this] { hand_focus_on(0); }, Qt::QueuedConnection);
    shown_ = c;
    shown_once_ = true;
    syncing_ = false;
}

void Kyvomm8::enable_options(const TransferControls& c, bool all) {
    // While the opening read runs (the options were never usable yet), the
    // range options are: the window opens with the focus where it stays.
    const bool opening = !options_offered_ && !c.options_enabled;
    std::vector<std::pair<QWidget*, bool>> states = {
        {frame3d6_, c.options_enabled || opening},
        {command1_, c.read_enabled && !opening},
        {command20_, c.send_enabled && !opening},
        {command3_, c.delete_enabled && !opening},
        {combo1_, c.combo_enabled && !opening},
        {text10_[0], !opening},
        {text10_[1], !opening},
        {command22_, !opening},
        {check3d5_, !opening},
    };
    for (std::size_t k = 0; k < check3d3_.size(); ++k)
        if (check3d3_[k]) states.emplace_back(check3d3_[k], c.kinds_enabled[k] && !opening);
    // The focus leaves what goes off before it does (STOP, while a transfer
    // runs): assistive technology hears of that one move.
    std::vector<QWidget*> going;
    for (const auto& [w, on] : states)
        if (!on && w->isEnabled()) going.push_back(w);
    if (!going.empty()) leave_before_disable(this, going);
    // Each control's own state is set when it changes (a frame's state is
    // the frame's, not what its own frame makes of it).
    for (const auto& [w, on] : states)
        if (all || w->testAttribute(Qt::WA_ForceDisabled) == on) w->setEnabled(on);
    if (c.options_enabled) opening_focus(c);
}

void Kyvomm8::hand_focus_on(int tries) {
    if (engine_->controls().running || focusWidget() != command3d1_) return;
    // A message box is on its way up over the window: the move waits until
    // it has the focus, so that the window's focus changes without a word
    // and comes back, where the user goes on, when the box closes.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && isActiveWindow() && tries < kFocusTries) {
        QTimer::singleShot(0, this, [this, tries] { hand_focus_on(tries + 1); });
        return;
    }
    QWidget* next = started_by_ && started_by_->isEnabled() && started_by_->isVisible()
                        ? static_cast<QWidget*>(started_by_)
                        : chosen_range();
    if (next->isEnabled()) next->setFocus(Qt::OtherFocusReason);
}

OptionButton* Kyvomm8::chosen_range() const {
    for (OptionButton* o : option3d2_)
        if (o->isChecked()) return o;
    return option3d2_[0];
}

void Kyvomm8::opening_focus(const TransferControls&) {
    if (options_offered_) return;
    // The user starts with the range, where the focus is unless the user
    // moved it meanwhile (or it never came: the window was not shown yet).
    options_offered_ = true;
    const QWidget* f = focusWidget();
    if (f && f != command3d1_ && f != text3_ && f != text4_ && f != text5_) return;
    if (!isVisible()) return;
    chosen_range()->setFocus(Qt::OtherFocusReason);
}

bool Kyvomm8::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == text5_) engine_->status_double_click();
        if (watched == label6_[0] || watched == label6_[1]) engine_->delay_label_double_click();
    }
    return FormDialog::eventFilter(watched, event);
}

}  // namespace kyv
