// The serial setup window "Rs232 setup:" (objectName "comsetup"): port,
// speed, scanner model and the extra delay for USB adapters; "Ok" stores
// them in com250.ini, "AutoDetect" finds the scanner by probing every port
// that opens at every speed with "SI".
//
// Controls carry the object names the tests and the help use: port options
// "option3d1_0" .. "option3d1_7" ("com1" .. "com8") and "option3d1_8"
// ("other:") with the number box "Text1", the baud list "Combo1", the USB box
// "Check1", the model options "Option1_0" .. "Option1_4" (BC250D, BC785D,
// BC296D, BC796D, UBC3300), the buttons "Command3" (AutoDetect), "Command2"
// (Cancel) and "Command1" (Ok), and "devicelabel", which names the device
// behind the chosen port.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "memory/scannermodel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kyv {

class ListCombo;
class SerialPort;

class ComSetup : public QDialog {
    Q_OBJECT
  public:
    explicit ComSetup(QWidget* parent = nullptr);
    ~ComSetup() override;

    // The handlers, also run by the buttons.
    void ok_clicked();
    void autodetect_clicked();

    // The port number the window's port choice stands for (0 when none).
    int chosen_port() const;

    // Cancel, Escape and the close box; refused while a detection runs.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void load();
    void select_port(int port);
    void select_model(int code);
    void select_baud(int baud);
    void port_chosen();
    void update_device_label();
    void set_detecting(bool on);

    std::array<QRadioButton*, 9> port_options_{};
    QLineEdit* text1_ = nullptr;
    ListCombo* combo1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    std::array<QRadioButton*, ScannerModel::kCount> model_options_{};
    QPushButton* detect_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QPushButton* ok_button_ = nullptr;
    QLabel* device_label_ = nullptr;
    bool loading_ = false;
    bool detecting_ = false;
};

}  // namespace kyv
