// The control panel window `lcd2`: the scanner's display, signal meter and
// keypad, and the tab pages of its tools. It draws what the engine holds and
// hands every click to the engine; the poll cycle and every rule live there.
//
// The History page and the Edit menu's Copy show the hit history; the
// Audio Setup and Audio Rec. pages and the red indicator under the display
// belong to the recorder. Both hear the engine's signals; the recorder
// plugs in its trigger.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "panel/engine.h"
#include "panel/history.h"
#include "panel/recorder.h"
#include "panel/states2.h"

class QAction;
class QCheckBox;
class QFont;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kyv {
class FlexGrid;
class Label;
class ListCombo;
class OptionButton;
class TabStrip;
}  // namespace kyv

namespace kyv::panel {

class Knob;
class LcdDisplay;
class PanelKey;
class SignalMeter;
class ToggleLabel;

class Lcd2 : public QMainWindow {
    Q_OBJECT
  public:
    explicit Lcd2(QWidget* parent = nullptr);
    ~Lcd2() override;

    // The start-up: settings, layout, port, identification, polling. False
    // when the panel was closed while it started.
    bool load();

    PanelEngine& engine() { return *engine_; }
    HitHistory& history() { return *history_; }
    Recorder& recorder() { return *recorder_; }

    // ---- controls, by their design names
    LcdDisplay* Picture22 = nullptr;
    Label* Label5 = nullptr;
    Label* Label22 = nullptr;  // status line
    Label* Label25 = nullptr;  // tag of the trunk ID
    Label* Label27 = nullptr;  // recording indicator
    Label* Label99 = nullptr;
    Label* Picture23 = nullptr;  // legend of the system option keys
    SignalMeter* Picture11 = nullptr;
    QWidget* Picture8 = nullptr;  // keypad
    std::array<PanelKey*, 12> Picture4{};
    std::array<PanelKey*, 12> Picture7{};
    std::array<PanelKey*, 10> Picture9{};
    Knob* Picture10 = nullptr;
    TabStrip* SSTab1 = nullptr;
    FlexGrid* loggrid = nullptr;
    QPushButton* Command1 = nullptr;   // "Save current history"
    QPushButton* Command13 = nullptr;  // "Clear History"
    QAction* mnucopy = nullptr;
    FlexGrid* sgrid = nullptr;
    QCheckBox* Check2 = nullptr;
    ListCombo* Combo1 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    std::array<QCheckBox*, 4> Check7to10{};
    Label* Label18 = nullptr;
    QPushButton* Command2 = nullptr;
    std::array<OptionButton*, 2> Option1{};  // "Low", "Medium"
    QScrollBar* HScroll1 = nullptr;          // post-busy delay
    Label* audiodel = nullptr;
    Label* Label33 = nullptr;  // folder of the recordings
    QPushButton* Command11 = nullptr;
    QGroupBox* Frame10 = nullptr;
    QCheckBox* Check11 = nullptr;
    QPushButton* Command4 = nullptr;  // "Start"
    QPushButton* Command5 = nullptr;  // "Stop"
    Label* no_input_note = nullptr;   // no sound input, recording off
    ListCombo* Combo2 = nullptr;
    ListCombo* Combo3 = nullptr;
    QCheckBox* Check5 = nullptr;
    QCheckBox* Check6 = nullptr;
    QGroupBox* font_frame = nullptr;
    QGroupBox* colour_frame = nullptr;
    std::array<QWidget*, 3> swatches{};  // Picture13, Picture15, Picture16
    std::array<QPushButton*, 5> Command6to10{};
    std::array<ToggleLabel*, kToggleLabels> linkb1{};
    std::array<QGroupBox*, 3> active_frames{};  // scan banks, search banks, scan lists
    QLineEdit* Text19 = nullptr;
    QPushButton* Command12 = nullptr;

    // The mini status window, when it exists.
    States2* states2() const { return states2_; }

    // The window's place in twips.
    WindowPlace place() const;

    // Brings the panel back from its minimised state (the mini window's
    // "X").
    void restore_panel();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void build();
    void build_keypad(QWidget* page);
    void build_pages();
    void build_menu();
    QWidget* page(int tab) const { return pages_[tab]; }
    void tab_click();
    void redraw(int parts);
    void draw_keys();
    void draw_status();
    void draw_meter();
    void draw_toggles();
    void draw_log_setup();
    void draw_history();
    void draw_recorder();
    void copy_history();
    void load_recording_settings();
    // The window in the colours last applied.
    void apply_window_colours();
    // The three swatches in the colours chosen (applied or not).
    void draw_swatches();
    // Changes one property of the display font, leaving the others.
    void change_display_font(const std::function<void(QFont&)>& change);
    void apply_display_font();
    void load_appearance();
    void fill_search_grid();
    void tune();
    void pick_colour(int swatch);
    void custom_click();
    void update_states2();
    void unload_states2();
    void place_window();
    // The check box of a setting, named and captioned by its row of vfo.ini;
    // a box that only sets its value is bound to it here.
    QCheckBox* setting_box(i16 PanelSettings::*member, QWidget* parent, const QRect& r);
    // Ticks the bound boxes from the settings.
    void tick_setting_boxes();

    std::unique_ptr<PanelEngine> engine_;
    // These two hang on the engine and go before it.
    std::unique_ptr<HitHistory> history_;
    std::unique_ptr<Recorder> recorder_;
    std::array<QWidget*, 8> pages_{};
    QPointer<States2> states2_;
    QPointer<States2> leaving_states2_;
    bool panel_unloading_ = false;
    struct SettingBox {
        QCheckBox* box;
        i16 PanelSettings::*member;
    };
    std::vector<SettingBox> setting_boxes_;
};

// Screen size in twips.
double screen_width_twips();
double screen_height_twips();

}  // namespace kyv::panel
