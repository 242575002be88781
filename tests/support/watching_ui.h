// A UI service for a test that looks at every message box as it comes up,
// while the files and tables stand as they do when the box shows: the
// test's `on_message` runs with the message and gives the answer, or none
// to let the scripted UI answer it from its script. Everything else goes
// to the scripted UI. Installed while it lives.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <optional>
#include <utility>

#include "platform/ui.h"
#include "support/scripted_ui.h"

namespace kyv::test {

class WatchingUi : public UiService {
  public:
    using OnMessage = std::function<std::optional<Answer>(const Message&)>;
    WatchingUi(ScriptedUi& inner, OnMessage on_message)
        : inner_(inner), on_message_(std::move(on_message)) {
        set_ui(this);
    }
    ~WatchingUi() override { set_ui(&inner_); }
    WatchingUi(const WatchingUi&) = delete;
    WatchingUi& operator=(const WatchingUi&) = delete;

    Answer message(const Message& m) override {
        if (const std::optional<Answer> a = on_message_(m)) return *a;
        return inner_.message(m);
    }
    std::optional<QString> input(const QString& p, const QString& t, const QString& d) override {
        return inner_.input(p, t, d);
    }
    FileDialogResult file_dialog(const FileDialogRequest& r) override {
        return inner_.file_dialog(r);
    }
    std::optional<QString> pick_folder(const QString& t, const QString& s) override {
        return inner_.pick_folder(t, s);
    }
    int show_modal(QDialog& d) override { return inner_.show_modal(d); }
    bool print_dialog(QPrinter& p) override { return inner_.print_dialog(p); }
    void beep() override { inner_.beep(); }
    void set_busy(bool b) override { inner_.set_busy(b); }

  private:
    ScriptedUi& inner_;
    OnMessage on_message_;
};

}  // namespace kyv::test
